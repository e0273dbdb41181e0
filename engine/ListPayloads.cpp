/*
 * Builds and frees two kinds of entity payload. Create hands a heap record to the entity, and the
 * matching Free function releases what the record owns before the record itself.
 */
#include "engine/ListPayloads.h"

#include "engine/MemPool.h"

#include <cstdlib>

void FreePointSetRecord(void* pRecord, int nSize)
{
    auto* pPoints = static_cast<PointSetRecord*>(pRecord);
    if (!pPoints || nSize == 0)
        return;
    delete pPoints->m_pPool;   // frees every block
    free(pPoints);
}

void CPointSetEntity::Create()
{
    if (!m_pEntity)
        return;
    // calloc pairs with the free in FreePointSetRecord; the pool needs its own delete.
    auto* pRecord = static_cast<PointSetRecord*>(calloc(1, sizeof(PointSetRecord)));
    pRecord->m_pPool = new CMemPool(16, 32);
    m_pEntity->SetPayload(NewPayload(PAYLOAD_POINT_SET, 0, POINT_SET_RECORD_SIZE, 0, 0, pRecord, 2));
}

void FreeItemList(void* pRecord, int nSize)
{
    auto* pList = static_cast<ItemListRecord*>(pRecord);
    if (!pList)
        return;
    for (ListItem& item : *pList)
        if (item.m_pfnRelease)
            item.m_pfnRelease(item.m_pData);
    // With nSize 0 the vector object stays alive, but empty and without its items.
    pList->clear();
    pList->shrink_to_fit();
    if (nSize != 0)
        delete pList;
}

void CItemListEntity::Create(ListItem* pItems, int nCount, int bTake)
{
    if (!m_pEntity)
        return;
    auto* pList = new ItemListRecord;
    if (pItems && nCount > 0)
        pList->assign(pItems, pItems + nCount);
    if (bTake)
        free(pItems);
    m_pEntity->SetPayload(NewPayload(PAYLOAD_ITEM_LIST, 0, ITEM_LIST_RECORD_SIZE, 0, 0, pList, 2));
}
