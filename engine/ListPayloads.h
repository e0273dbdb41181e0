#pragma once
// Point set payload (kind 256): points the rasteriser plots, kept in a block
// pool. Item list payload (kind 512): opaque items with release functions;
// the renderer does not draw them. Nothing in the engine adds points or
// items after creation; a creator uses these layouts.

#include "engine/PayloadView.h"

#include <cstdint>
#include <vector>

class CMemPool;

struct PointItem
{
    int m_nX;
    int m_nY;
    uint8_t m_nBlue;
    uint8_t m_nGreen;
    uint8_t m_nRed;
    uint8_t m_nAlpha;
    PointItem* m_pNext;
};

struct PointSetRecord
{
    CMemPool* m_pPool;     // 16-byte items, 32 per block
    PointItem* m_pFirst;
    int m_nReserved[7];
};
const int POINT_SET_RECORD_SIZE = 36;

void FreePointSetRecord(void* pRecord, int nSize);

class CPointSetEntity : public CPayloadView<PointSetRecord, PAYLOAD_POINT_SET>
{
public:
    using CPayloadView::CPayloadView;
    // A new empty record (an old one is freed).
    void Create();
};

typedef void (*ListItemRelease)(void* pData);

struct ListItem
{
    int m_nWord;
    void* m_pData;
    int m_nWord2;
    ListItemRelease m_pfnRelease;   // called with the data when the list is freed
};
typedef std::vector<ListItem> ItemListRecord;
const int ITEM_LIST_RECORD_SIZE = 4;

void FreeItemList(void* pRecord, int nSize);

class CItemListEntity : public CPayloadView<ItemListRecord, PAYLOAD_ITEM_LIST>
{
public:
    using CPayloadView::CPayloadView;
    // Copies nCount items; bTake frees the given array (malloc'd) afterwards.
    void Create(ListItem* pItems, int nCount, int bTake);
};
