#pragma once
// BUTTONFRAME: a bar of button slots over a framed background (left cap, one
// middle piece per slot, right cap). Buttons put into slots are linked under
// the frame and placed over their middle piece; with flag 1 the frame fades
// in while the pointer is over it and out, disabling its buttons, when it
// leaves; with flag 2 the buttons are enabled again when a fade in ends.

#include "engine/Control.h"
#include "engine/InputState.h"
#include "engine/PlaneEntity.h"

#include <vector>

enum ButtonFrameFlag : int {
    FRAME_FADE_ON_HOVER = 1,
    FRAME_ENABLE_AFTER_FADE = 2,
};

// The three pieces of a frame: left cap, right cap, middle piece.
struct ButtonFrameLayout
{
    ImageFrameRef m_leftCap;
    ImageFrameRef m_rightCap;
    ImageFrameRef m_middle;
};

struct ButtonSlot
{
    int m_nOffsetX;     // from the frame's centre
    int m_nOffsetY;
    int m_nWidth;       // 0: the button keeps its size
    int m_nHeight;
    UINT m_nControlId;  // 0: empty
};

class BUTTONFRAME : public CControl
{
public:
    int OnMessage(MessageRecord* pRecord) override;

    // A null layout builds no pieces. Returns 1.
    int Create(int nSlots, const ButtonFrameLayout* pLayout, int nFlags);
    virtual void BuildFrame();
    virtual void Layout();
    // Places each slot's button; the number of buttons.
    virtual int RefreshButtons();
    // The slot's previous button (the same record when it is there already);
    // null out of range.
    virtual CControlRecord* OnButton(int nSlot, CControlRecord* pButton);
    virtual CControlRecord* OffButton(int nSlot);
    // Null out of range or when the slot's control no longer exists.
    CControlRecord* GetButton(int nSlot);
    void EnableButtons(int bEnable);
    void Fade(double dStep, double dTarget);
    int OnPointerEnter(const InputState* pState);
    int OnPointerLeave(const InputState* pState);

    int GetSlotCount() const { return static_cast<int>(m_slots.size()); }
    const ButtonSlot& GetSlot(int nSlot) const { return m_slots[nSlot]; }
    CEntity* GetPart(int nPart) const { return m_parts[nPart]; }
    int IsShown() const { return m_bShown; }

private:
    bool IsSlot(int nSlot) const { return nSlot >= 0 && nSlot < GetSlotCount(); }
    // The buttons of the slots that are pictures or planes.
    std::vector<CControlRecord*> DrawnButtons();

    std::vector<ButtonSlot> m_slots;
    std::vector<CEntity*> m_parts;
    int m_bBuilt = 0;
    int m_nFlags = 0;
    int m_bHasLayout = 0;
    ButtonFrameLayout m_layout = {};
    int m_bShown = 0;
};
