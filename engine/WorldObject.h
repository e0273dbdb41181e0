#pragma once
// The root classes of every engine object. CMessageTarget receives messages;
// CWorldObject adds the operations that only need the owner world, so the
// engine core, the script host, the input dispatcher and every widget call
// them on themselves.

#include "engine/MessageRecord.h"

class CControlRecord;
class CGameWorld;

class CMessageTarget
{
public:
    virtual ~CMessageTarget() = default;
    // Releases owned data before the object is deleted.
    virtual void OnDestroy() {}
    // Nonzero: the message is consumed and its data may be freed.
    virtual int OnMessage(MessageRecord*) { return 1; }
    // Called once after registration, when the control record exists.
    virtual void OnAttach() {}

    void SetOwner(CGameWorld* pWorld) { m_pWorld = pWorld; }
    CGameWorld* GetWorld() const { return m_pWorld; }
    CControlRecord* GetControlRecord() const { return m_pControl; }
    void SetControlRecord(CControlRecord* pControl) { m_pControl = pControl; }

protected:
    CGameWorld* m_pWorld = nullptr;
    CControlRecord* m_pControl = nullptr;
};

class CWorldObject : public CMessageTarget
{
public:
    // Deletes the object through its control (which also deletes an owned
    // entity), or as a registered widget. The object is gone afterwards.
    virtual void Destroy();

    UINT GetControlId() const;
    // Id of the entity bound to the object's control record; 0 without one.
    UINT GetEntityId() const;
    // The widget of the world's input dispatcher control.
    CMessageTarget* GetInputDispatcher() const;

    int SendToParent(int nMessage, void* pData);
    int SendEngineMessage(int nMessage, void* pData, UINT nTarget, int nMode);
    int SendEngineMessageRec(MessageRecord* pRecord, int nMode);
};
