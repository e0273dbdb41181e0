#pragma once
// CControl: the base of the engine's widgets. A widget owns one control
// record and reaches its entity (its look) through it; the operations below
// forward to that entity, update it, and re-test the hover where a change
// may have brought the entity under the pointer or taken it away.

#include "engine/WorldObject.h"
#include "platform/mfc/core/Types.h"

class CControl : public CWorldObject
{
public:
    virtual void BindEntity(CEntity* pEntity);
    virtual void MoveBy(int dx, int dy);
    virtual void MoveTo(int x, int y);
    virtual void SetZ(int nZ);
    virtual void SetSize(int nWidth, int nHeight);
    virtual void Scale(double fx, double fy);
    virtual void SetAlpha(double dAlpha);
    virtual void SetDrawFlags(int nFlags);
    virtual void SetClipRect(const RECT& rc);
    virtual void RotateBy(double dDegrees);
    virtual void SetRotation(double dDegrees);
    virtual void RotateAround(int x, int y, double dDegrees);
    virtual void Show();
    virtual void Hide();
    virtual void Enable(int bEnable);
    virtual void PushModal();
    virtual void PopModal();
    // The previous capture control's id.
    virtual UINT SetCapture();
    virtual void ReleaseCapture();
    // This control becomes the child.
    virtual void SetParentById(UINT nParentId);
    virtual void SetParentControl(CControlRecord* pParent);
    // Message 0 routes the event to the message of its own number.
    virtual void SetEventHandler(int nEvent, int nMessage, void* pData);
    // Queues a hover re-test when the entity's box and the hovered entity disagree.
    virtual void CheckHover();

    int IsEntityVisible() const;
    int IsClickable() const;
    CEntity* GetEntity() const;

private:
    // Runs fn on the entity, updates it and re-tests the hover when asked.
    template <class Fn> void Forward(Fn fn, bool bCheckHover);
};

// Whether a view point lies inside the entity's box, turned with the entity.
int IsPointInEntity(const CEntity& entity, int x, int y);
