/*
 * Draws a clickable button on a plane entity and turns pointer, key and control messages into its
 * look, sounds and click message. What the button shows sits in m_st: setters change it, Refresh
 * repaints the plane from it, and OnMessage moves its state bits. Hover and press messages change
 * the entity's alpha without a repaint. Create or CreateEx has to bind the entity before a caption
 * can be fitted or a picture drawn. The popup variant runs the same handling, then deletes its
 * parent box or itself.
 */
#include "engine/AdvancedButton.h"

#include "engine/EngineSupport.h"
#include "engine/GameWorld.h"
#include "engine/InputState.h"
#include "engine/MarkupTextFit.h"
#include "engine/SoundPlayer.h"
#include "engine/SpriteRenderer.h"

#include <algorithm>
#include <cstring>

namespace {
const int kRoutedEvents[] = { INPUT_ENTER, INPUT_LEAVE, INPUT_LBUTTON_DOWN, INPUT_LBUTTON_UP, INPUT_CLICK };
}

// m_nLook starts at 0, which matches neither look, so Refresh paints just background, border and
// caption until a fill colour or a picture is set.
CAdvancedButton::CAdvancedButton() : m_st()
{
    m_st.m_nBackColor = COLOR_NONE;
    m_st.m_nFillColor = COLOR_NONE;
    m_st.m_nBorderColor = COLOR_NONE;
    m_st.m_dImageAlpha = 1.0;
    m_st.m_nState = BUTTON_OVER | BUTTON_NORMAL;
}

void CAdvancedButton::OnDestroy()
{
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(m_buffer);
}

// The size written back can exceed what was copied. With 4 bytes stored, a block of size 2 gets 2
// bytes and m_nSize 4, so the caller learns how much room to bring. Size 0 or a null pointer just
// asks for the size.
void CAdvancedButton::CopyBufferOut(ButtonBuffer& block) const
{
    const int nCopy = std::min(std::max(block.m_nSize, 0), GetBufferSize());
    if (nCopy > 0 && block.m_pBytes)
        memcpy(block.m_pBytes, m_buffer.data(), static_cast<size_t>(nCopy));
    block.m_nSize = GetBufferSize();
}

void CAdvancedButton::CopyBufferIn(const ButtonBuffer& block)
{
    // Null bytes with size 0 pass this test and empty the buffer; a rejected block leaves the old
    // contents in place.
    if (block.m_nSize < 0 || (block.m_nSize > 0 && !block.m_pBytes)) {
        WriteGameLog("按钮缓冲区错误,长度%d", block.m_nSize);
        return;
    }
    const auto* pBytes = static_cast<const uint8_t*>(block.m_pBytes);
    m_buffer.assign(pBytes, pBytes + block.m_nSize);
}

void CAdvancedButton::OnAttach()
{
    // Each event is sent to this control under its own number, so OnMessage needs a case of the
    // same value for it.
    for (int nEvent : kRoutedEvents)
        m_pControl->SetHandler(nEvent, nEvent, GetControlId(), nullptr);
}

void CAdvancedButton::Create(int nMessage, int x, int y, int nWidth, int nHeight, int bVisible)
{
    if (!m_pWorld)
        return;
    CEntity* pEntity = m_pWorld->CreateEntity(PAYLOAD_PLANE, "高级按钮", x, y, nWidth, nHeight, 0.0, 1, bVisible, 1.0);
    CPlaneEntity plane(pEntity);
    plane.Create(nWidth, nHeight, 0, COLOR_NONE);
    if (!pEntity || !pEntity->AttachToRenderer(m_pWorld->GetRenderer(), RENDER_TOP_LAYER))
        return;
    plane.SetBackColor(m_st.m_nBackColor);
    BindEntity(pEntity);
    ShowNormal();
    m_st.m_click = { nMessage, nullptr, 0 };
}

// Unlike Create, this lets the click go to a chosen target with a data pointer. The pointer is
// stored as given and sent again with each click, so it has to stay valid as long as the button
// can be clicked.
void CAdvancedButton::CreateEx(UINT nTarget, int nMessage, void* pData, int x, int y, int nWidth, int nHeight,
                               int bVisible)
{
    CEntity* pEntity = CreatePlaneEntity(RENDER_TOP_LAYER, x, y, nWidth, nHeight, COLOR_NONE, "");
    if (!pEntity)
        return;
    CPlaneEntity(pEntity).SetBackColor(m_st.m_nBackColor);
    if (bVisible)
        pEntity->Show();
    pEntity->Update();
    BindEntity(pEntity);
    ShowNormal();
    m_st.m_click = { nMessage, pData, nTarget };
}

void CAdvancedButton::ShowNormal()
{
    SetStateAlpha(0.8);
}

void CAdvancedButton::SetStateAlpha(double dAlpha)
{
    if (CEntity* pEntity = GetEntity()) {
        pEntity->SetAlpha(dAlpha);
        pEntity->Update();
    }
}

void CAdvancedButton::SetText(const char* pszText, int nInnerX, int nInnerY, int bRefresh, int nFixedSize)
{
    const char* p = pszText ? pszText : "";
    // The cut falls between characters, so a double-byte GBK character is never split at the end
    // of the caption array.
    CString strCaption(p, static_cast<int>(GbkFitLength(p, sizeof(m_st.m_szCaption))));
    CEntity* pEntity = GetEntity();
    CPlaneEntity plane(pEntity);
    if (PlaneRecord* pRecord = plane.Record()) {
        // Fitting comes before the copy into m_szCaption because it may shorten strCaption.
        // Without a plane record the caption is stored unfitted and the old position stays.
        const CPoint at = FitTextInBox(pRecord->m_nWidth, pRecord->m_nHeight, strCaption, pRecord->m_font, nInnerX,
                                       nInnerY, nFixedSize);
        m_st.m_nCaptionX = at.x;
        m_st.m_nCaptionY = at.y;
    }
    snprintf(m_st.m_szCaption, sizeof(m_st.m_szCaption), "%s", static_cast<const char*>(strCaption));
    if (bRefresh)
        Refresh();
}

void CAdvancedButton::SetFillColor(UINT nColor, int bRefresh)
{
    m_st.m_nFillColor = nColor;
    m_st.m_nLook = BUTTON_LOOK_FILL;
    if (bRefresh)
        Refresh();
}

void CAdvancedButton::SetBorderColor(UINT nColor, int bRefresh)
{
    m_st.m_nBorderColor = nColor;
    if (bRefresh)
        Refresh();
}

void CAdvancedButton::SetImageFrames(const ImageFrameRef& frame, double dRotation, double dImageAlpha, int bRefresh)
{
    m_st.m_image = frame;
    m_st.m_dRotation = dRotation;
    m_st.m_dImageAlpha = dImageAlpha;
    m_st.m_nLook = BUTTON_LOOK_IMAGE;
    if (bRefresh)
        Refresh();
}

void CAdvancedButton::SetSounds(int nDown, int nOver, int nLeave)
{
    m_st.m_nDownSound = nDown;
    m_st.m_nOverSound = nOver;
    m_st.m_nLeaveSound = nLeave;
}

// Repaints in layers: background, picture or fill, border, then caption, so that later layers
// cover earlier ones. Does nothing while no plane is bound.
void CAdvancedButton::Refresh()
{
    CEntity* pEntity = GetEntity();
    CPlaneEntity plane(pEntity);
    if (!plane.Record())
        return;
    plane.SetBackColor(m_st.m_nBackColor);
    plane.Fill();
    if (m_st.m_nLook == BUTTON_LOOK_FILL)
        plane.SetFillColor(m_st.m_nFillColor);
    else if (m_st.m_nLook == BUTTON_LOOK_IMAGE)
        plane.BlitImage(0, 0, m_st.m_image, m_st.m_image.m_nWidth, m_st.m_image.m_nHeight, m_st.m_dRotation,
                        m_st.m_dImageAlpha, COLOR_NONE);
    if (m_st.m_nBorderColor != COLOR_NONE)
        plane.DrawBorder(m_st.m_nBorderColor);
    double dAlpha;
    if (!pEntity->IsVisible()) {
        // A hidden button forgets hover and press, so it comes back in its normal state; its alpha
        // then depends on whether it can be clicked.
        m_st.m_nState = BUTTON_NORMAL;
        dAlpha = IsClickable() ? 0.8 : 0.3;
    } else if (m_st.m_nState & BUTTON_PRESSED) {
        dAlpha = 0.3;
    } else if (m_st.m_nState & BUTTON_OVER) {
        dAlpha = 1.0;
    } else {
        dAlpha = 0.8;
    }
    pEntity->SetAlpha(dAlpha);
    plane.DrawText(m_st.m_nCaptionX, m_st.m_nCaptionY, m_st.m_szCaption);
    pEntity->Update();
}

void CAdvancedButton::PlaySound(int nId)
{
    if (nId != 0 && m_pWorld && m_pWorld->GetSoundPlayer())
        m_pWorld->GetSoundPlayer()->PlayResource(nId, "sound");
}

void CAdvancedButton::Click()
{
    // A copy is sent, so m_st.m_click stays unchanged for the next click.
    MessageRecord click = m_st.m_click;
    SendEngineMessageRec(&click, 0);
}

// The result decides who owns the message data: 1 lets it be freed, 0 leaves it with the caller. A
// new case that receives a caller's own block must return 0.
int CAdvancedButton::OnMessage(MessageRecord* pRecord)
{
    const InputState* pState = static_cast<const InputState*>(pRecord->m_pData);
    switch (pRecord->m_nMessage) {
    case EMSG_POINTER_ENTER:
        // OVER and NORMAL swap places while a PRESSED bit survives: 2 becomes 1, and 6 becomes 5.
        m_st.m_nState = (m_st.m_nState | BUTTON_OVER) & ~BUTTON_NORMAL;
        PlaySound(m_st.m_nOverSound);
        SetStateAlpha(1.0);
        return 1;
    case EMSG_POINTER_LEAVE:
        m_st.m_nState = (m_st.m_nState | BUTTON_NORMAL) & ~BUTTON_OVER;
        PlaySound(m_st.m_nLeaveSound);
        SetStateAlpha(0.8);
        return 1;
    case EMSG_LBUTTON_DOWN:
        m_st.m_nState |= BUTTON_PRESSED;
        PlaySound(m_st.m_nDownSound);
        SetStateAlpha(0.3);
        return 1;
    case EMSG_LBUTTON_UP:
        m_st.m_nState = BUTTON_NORMAL;
        SetStateAlpha(1.0);
        return 1;
    case EMSG_CLICK:
        Click();
        return 1;
    case EMSG_DRAG:
        // An entity's position is its centre, so dragging puts the button's centre under the
        // pointer.
        if (pState)
            MoveTo(pState->m_nX, pState->m_nY);
        return 1;
    case EMSG_REFRESH:
        Refresh();
        return 1;
    case EMSG_KEY_DOWN:
        // A shortcut obeys the same limits as the pointer: a disabled or hidden button ignores its
        // key.
        if (pState && pState->m_nLastKeyDown == m_st.m_nShortcutKey && IsClickable() && IsEntityVisible()) {
            PlaySound(m_st.m_nDownSound);
            Click();
        }
        return 1;
    case EMSG_DISABLED:
        // Disabled shares the PRESSED bit, so a later Refresh of a visible button keeps alpha 0.3:
        // state 2 becomes 6, and enabling takes it back to 2.
        m_st.m_nState |= BUTTON_PRESSED;
        SetStateAlpha(0.3);
        return 1;
    case EMSG_ENABLED:
        m_st.m_nState &= ~BUTTON_PRESSED;
        SetStateAlpha(0.8);
        return 1;
    // The caller's data blocks stay with it: a CString cannot be freed as
    // message data, and the others are the caller's own buffers.
    case EMSG_SET_CAPTION:
        if (pRecord->m_pData)
            SetText(*static_cast<const CString*>(pRecord->m_pData), 0, 0, 1, 0);
        return 0;
    case EMSG_STATE_OUT:
        // The caller's block must hold a whole AdvancedButtonState. Pointers inside it, such as
        // the click data, are copied as pointers.
        if (pRecord->m_pData)
            memcpy(pRecord->m_pData, &m_st, sizeof(m_st));
        return 0;
    case EMSG_STATE_IN:
        if (pRecord->m_pData)
            memcpy(&m_st, pRecord->m_pData, sizeof(m_st));
        return 0;
    case EMSG_BUFFER_OUT:
        if (pRecord->m_pData)
            CopyBufferOut(*static_cast<ButtonBuffer*>(pRecord->m_pData));
        return 0;
    case EMSG_BUFFER_IN:
        if (pRecord->m_pData)
            CopyBufferIn(*static_cast<const ButtonBuffer*>(pRecord->m_pData));
        return 0;
    default:
        return 1;
    }
}

int CPopupButton::OnMessage(MessageRecord* pRecord)
{
    // The base class goes first, so the click is sent while the button still exists. The result is
    // kept in a local because no member may be read after the deletion.
    const int nResult = CAdvancedButton::OnMessage(pRecord);
    if (pRecord->m_nMessage != EMSG_CLICK || !m_pWorld)
        return nResult;
    // Deleting the entity deletes this button with it: nothing may follow.
    CEntity* pEntity = GetEntity();
    // A linked button without a parent has no box to delete and falls back to deleting its own
    // entity.
    CEntity* pBox = pEntity && m_bLinked ? pEntity->GetParent() : nullptr;
    if (pBox)
        m_pWorld->DeleteEntity(pBox->GetId());
    else if (pEntity)
        m_pWorld->DeleteEntity(pEntity->GetId());
    return nResult;
}
