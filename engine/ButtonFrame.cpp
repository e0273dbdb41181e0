/*
 * Lays out a row of buttons over a picture frame and fades the frame with the pointer. Create
 * binds an invisible frame entity, BuildFrame makes the pieces, Layout places them and records
 * each slot's offset, and RefreshButtons moves the buttons to those offsets. Slots refer to
 * buttons by control id and look them up at each use. On hover m_bShown is switched before the
 * fade starts, and EnableButtons obeys it, so a late message cannot wake the buttons of a frame
 * that is fading out.
 */
#include "engine/ButtonFrame.h"

#include "engine/EngineSupport.h"
#include "engine/GameWorld.h"
#include "engine/PictureEntity.h"
#include "engine/SpriteRenderer.h"

namespace {
const int kPartLinks = 0x1806F;
}

// Without a world just the flags and the layout are stored, and the result is still 1. A negative
// slot count gives an empty frame.
int BUTTONFRAME::Create(int nSlots, const ButtonFrameLayout* pLayout, int nFlags)
{
    m_nFlags = nFlags;
    m_bHasLayout = pLayout != nullptr;
    if (pLayout)
        m_layout = *pLayout;
    if (!m_pWorld)
        return 1;
    CEntity* pFrame = m_pWorld->CreateEntity(PAYLOAD_NONE, "某平面", 0, 0, 0, 0, 0.0, 1, 0, 1.0);
    // Binding has to come before BuildFrame, which reaches the frame through GetEntity.
    if (pFrame && pFrame->AttachToRenderer(m_pWorld->GetRenderer(), RENDER_TOP_LAYER))
        BindEntity(pFrame);
    m_bBuilt = 1;
    m_slots.assign(nSlots > 0 ? nSlots : 0, ButtonSlot{});
    if (m_bHasLayout)
        BuildFrame();
    return 1;
}

void BUTTONFRAME::BuildFrame()
{
    CEntity* pFrame = GetEntity();
    if (!pFrame || !m_bHasLayout)
        return;
    const int n = GetSlotCount();
    // Both caps plus one middle piece per slot: caps of 10 and three middles of 40 give a width of
    // 140. The height is the left cap's.
    pFrame->SetSize(m_layout.m_leftCap.m_nWidth + m_layout.m_rightCap.m_nWidth + n * m_layout.m_middle.m_nWidth,
                    m_layout.m_leftCap.m_nHeight);
    for (CEntity* pPart : m_parts)
        if (pPart)
            m_pWorld->DeleteEntity(pPart->GetId());
    m_parts.clear();
    // Part 0 is the left cap, part 1 the right cap, and part i + 2 the middle of slot i. Layout
    // relies on this order.
    for (int i = 0; i < n + 2; ++i) {
        const ImageFrameRef& piece = i == 0 ? m_layout.m_leftCap : i == 1 ? m_layout.m_rightCap : m_layout.m_middle;
        CEntity* pPart = CreatePictureEntity(RENDER_TOP_LAYER, 0, 0, piece, "框体位图", COLOR_NONE);
        if (pPart) {
            pPart->SetZ(pFrame->GetZ() + 1);
            pFrame->LinkChild(pPart, kPartLinks);
        }
        // A failed piece is stored as null too, so the indexes of the parts after it stay right.
        m_parts.push_back(pPart);
    }
    Layout();
}

void BUTTONFRAME::Layout()
{
    CEntity* pFrame = GetEntity();
    if (!m_bBuilt || !pFrame)
        return;
    const int y = pFrame->GetY();
    int nLeft = pFrame->GetLeft();
    // Puts a piece with its left edge at nLeft, advances nLeft by its width and returns its
    // centre. From 0, a cap of 10 lands at x 5 and the next middle of 40 at 30. A null piece takes
    // no room.
    auto place = [&](CEntity* pPart) {
        const int nWidth = pPart ? pPart->GetWidth() : 0;
        const int x = nLeft + (nWidth + 1) / 2;
        if (pPart) {
            pPart->MoveTo(x, y);
            pPart->Update();
        }
        nLeft += nWidth;
        return x;
    };
    // Without pieces the sizes differ and the offsets keep their old values, at first 0, which
    // puts the buttons on the frame's centre.
    if (m_parts.size() == m_slots.size() + 2) {
        place(m_parts[0]);
        for (size_t i = 0; i < m_slots.size(); ++i) {
            // Stored relative to the frame, so RefreshButtons stays right after the frame moves.
            // With the frame's centre at 70, middles at 30, 70 and 110 give -40, 0 and 40.
            m_slots[i].m_nOffsetX = place(m_parts[i + 2]) - pFrame->GetX();
            m_slots[i].m_nOffsetY = 0;
        }
        place(m_parts[1]);
    }
    RefreshButtons();
}

int BUTTONFRAME::RefreshButtons()
{
    CEntity* pFrame = GetEntity();
    int nButtons = 0;
    for (size_t i = 0; pFrame && i < m_slots.size(); ++i) {
        CControlRecord* pButton = GetButton(static_cast<int>(i));
        if (!pButton || !pButton->m_pEntity)
            continue;
        const ButtonSlot& slot = m_slots[i];
        CEntity* pEntity = pButton->m_pEntity;
        pEntity->MoveTo(pFrame->GetX() + slot.m_nOffsetX, pFrame->GetY() + slot.m_nOffsetY);
        // A slot size of 0 by 0 leaves the button's own size alone; otherwise SetSize is called
        // just when something differs.
        if ((slot.m_nWidth != 0 || slot.m_nHeight != 0)
            && (slot.m_nWidth != pEntity->GetWidth() || slot.m_nHeight != pEntity->GetHeight()))
            pEntity->SetSize(slot.m_nWidth, slot.m_nHeight);
        pEntity->Update();
        pButton->SendToWidget(EMSG_REFRESH, nullptr);
        ++nButtons;
    }
    return nButtons;
}

CControlRecord* BUTTONFRAME::OnButton(int nSlot, CControlRecord* pButton)
{
    if (!IsSlot(nSlot)) {
        WriteGameLog("BUTTONFRAME::OnButton()错误,一个越界的请求");
        return nullptr;
    }
    CControlRecord* pPrevious = GetButton(nSlot);
    // Putting a button where it already is changes nothing, not even its link or position.
    if (pButton && pPrevious == pButton)
        return pButton;
    m_slots[nSlot].m_nControlId = pButton ? pButton->m_nControlId : 0;
    CEntity* pFrame = GetEntity();
    if (pButton && pButton->m_pEntity && pFrame) {
        // Frame pieces lie at the frame's z + 1, so + 2 puts buttons above them.
        pButton->m_pEntity->SetZ(pFrame->GetZ() + 2);
        pFrame->LinkChild(pButton->m_pEntity, kPartLinks);
    }
    RefreshButtons();
    return pPrevious;
}

// Empties the slot and hands the button back alive: it is unlinked from the frame, not deleted. An
// empty slot gives null.
CControlRecord* BUTTONFRAME::OffButton(int nSlot)
{
    if (!IsSlot(nSlot)) {
        WriteGameLog("BUTTONFRAME::OffButton()错误,一个越界的请求");
        return nullptr;
    }
    CControlRecord* pButton = GetButton(nSlot);
    if (!pButton)
        return nullptr;
    if (CEntity* pFrame = GetEntity())
        pFrame->UnlinkChild(pButton->m_nEntityId);
    m_slots[nSlot].m_nControlId = 0;
    RefreshButtons();
    return pButton;
}

CControlRecord* BUTTONFRAME::GetButton(int nSlot)
{
    if (!IsSlot(nSlot)) {
        WriteGameLog("BUTTONFRAME::GetButton错误,一个越界的请求");
        return nullptr;
    }
    // The lookup by id makes a control that was deleted elsewhere read as null instead of leaving
    // a stale pointer in the slot.
    return m_pWorld ? m_pWorld->GetControl(m_slots[nSlot].m_nControlId) : nullptr;
}

int BUTTONFRAME::OnMessage(MessageRecord* pRecord)
{
    const InputState* pState = static_cast<const InputState*>(pRecord->m_pData);
    switch (pRecord->m_nMessage) {
    case EMSG_POINTER_ENTER:
        return (m_nFlags & FRAME_FADE_ON_HOVER) ? OnPointerEnter(pState) : 0;
    case EMSG_POINTER_LEAVE:
        return (m_nFlags & FRAME_FADE_ON_HOVER) ? OnPointerLeave(pState) : 0;
    case EMSG_REFRESH:   // consumed, so the fade's data block is freed
        if (m_nFlags & FRAME_ENABLE_AFTER_FADE)
            EnableButtons(1);
        return 1;
    default:
        return 0;
    }
}

int BUTTONFRAME::OnPointerEnter(const InputState* pState)
{
    CEntity* pFrame = GetEntity();
    // An enter while the frame is already shown must not start the fade again, for instance when
    // the pointer moves between the buttons.
    if (pFrame && pState && IsPointInEntity(*pFrame, pState->m_nX, pState->m_nY) && !m_bShown) {
        m_bShown = 1;
        Fade(0.1, 1.0);
    }
    return 1;
}

int BUTTONFRAME::OnPointerLeave(const InputState* pState)
{
    CEntity* pFrame = GetEntity();
    // A leave with the pointer still inside the frame's box is ignored, so moving from the frame
    // onto one of its buttons does not hide it.
    if (pFrame && pState && !IsPointInEntity(*pFrame, pState->m_nX, pState->m_nY) && m_bShown) {
        // Must be cleared before EnableButtons(0), which refuses to disable while the frame counts
        // as shown.
        m_bShown = 0;
        EnableButtons(0);
        Fade(-0.1, 0.0);
    }
    return 1;
}

std::vector<CControlRecord*> BUTTONFRAME::DrawnButtons()
{
    std::vector<CControlRecord*> buttons;
    for (int i = 0; i < GetSlotCount(); ++i) {
        CControlRecord* pButton = GetButton(i);
        // -1 stands for an empty slot or a button without an entity, so callers may use m_pEntity
        // unchecked.
        const int nKind = pButton && pButton->m_pEntity ? pButton->m_pEntity->GetKind() : -1;
        if (nKind == PAYLOAD_PICTURE || nKind == PAYLOAD_PLANE)
            buttons.push_back(pButton);
    }
    return buttons;
}

// The sign of dStep picks the direction. Fading in from 0 by 0.1 takes ten steps and then sends
// EMSG_REFRESH to this control, where the buttons may be enabled. Fading out disables them at the
// start, so they cannot be clicked while they vanish.
void BUTTONFRAME::Fade(double dStep, double dTarget)
{
    CEntity* pFrame = GetEntity();
    if (!m_pControl || !pFrame)
        return;
    // Cancelling comes before ApplyFade; in the reverse order it could remove the new fade as
    // well.
    CancelEntityApplies(pFrame->GetId(), 3, 1);
    int nMessage = 0;
    void* pData = nullptr;
    if (dStep > 0) {
        // The end of a fade in tells the frame itself.
        nMessage = EMSG_REFRESH;
        pData = NewMessageData(GetControlId());
    } else {
        for (CControlRecord* pButton : DrawnButtons()) {
            if (pButton->m_pEntity->GetKind() == PAYLOAD_PICTURE)
                CPictureEntity(pButton->m_pEntity).SetBackColor(COLOR_NONE);
            else
                CPlaneEntity(pButton->m_pEntity).SetBackColor(COLOR_NONE);
            pButton->m_pEntity->Update();
            pButton->Enable(0);
        }
    }
    ApplyFade(pFrame, dStep, dTarget, 0, 0, nMessage, pData, 0, GetControlId());
}

void BUTTONFRAME::EnableButtons(int bEnable)
{
    // Buttons wake only on a shown frame and sleep only on a hidden one.
    if ((bEnable != 0) != (m_bShown != 0))
        return;
    for (CControlRecord* pButton : DrawnButtons()) {
        pButton->Enable(bEnable);
        pButton->SendToWidget(EMSG_REFRESH, nullptr);
    }
}
