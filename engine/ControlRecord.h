#pragma once
// CControlRecord: binds one entity to the widget that receives its messages
// and turns input events into messages through a table of 30 handlers.
// Records live by value in the world's control map and are made only by it.

#include "engine/MessageRecord.h"

#include <memory>

class CEntity;
class CMessageTarget;

enum ControlFlag : int {
    CONTROL_OWNS_ENTITY = 0x10,   // deleting the control deletes its bound entity
    CONTROL_OWNS_DATA = 0x20,     // the data block is freed with the record
    CONTROL_DIES_WITH_ENTITY = 0x80,
    CONTROL_WIDGET_FLAGS = 0x90,
};

const int CONTROL_HANDLER_COUNT = 30;

class CControlRecord
{
public:
    CControlRecord() = default;
    ~CControlRecord() { FreeBuffer(); }
    CControlRecord(const CControlRecord&) = delete;
    CControlRecord& operator=(const CControlRecord&) = delete;

    // The previous message of the entry; 0, changing nothing, for an event
    // outside 0..29. Entry 0 serves to switch the entity's hit test off once
    // no entry holds a message; any other entry switches it on.
    int SetHandler(int nEvent, int nMessage, UINT nTarget, void* pData);
    int SetSystemHandler(int nEvent, int nBase, UINT nTarget, void* pData);
    // The entry when enabled and it holds a message, else null.
    MessageRecord* GetHandler(int nEvent);
    int HasAnyHandler() const;
    int IsHitTestOn() const;
    int IsClickable();
    // Sets the flag and tells the widget (70 enabled, 69 disabled).
    int Enable(int bEnable);
    int IsEnabled() const { return m_bEnabled; }

    // The widget's OnMessage result; 0 without a widget.
    int SendToWidget(int nMessage, void* pData);
    int DeliverToWidget(MessageRecord* pRecord);

    // Forgets ids, entity, flags and owned data; keeps the enabled flag and handlers.
    void Reset();
    void FreeBuffer();

    int m_nFlags = 0;
    UINT m_nParentId = 0;
    UINT m_nControlId = 0;
    UINT m_nEntityId = 0;
    CEntity* m_pEntity = nullptr;
    CMessageTarget* m_pWidget = nullptr;   // not owned
    void* m_pData = nullptr;               // owned with CONTROL_OWNS_DATA

private:
    int m_bEnabled = 1;
    std::unique_ptr<MessageRecord[]> m_pHandlers;   // allocated on first use
};
