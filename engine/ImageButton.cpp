/*
 * Turns input messages into picture frames, sounds and a stored click message. Create builds the
 * picture with a linked text plane and records what a click sends. OnMessage then picks the frame:
 * 0 at rest, 1 under the pointer, 2 pressed, 3 disabled. A click and the shortcut key both end in
 * Click.
 */
#include "engine/ImageButton.h"

#include "engine/GameWorld.h"
#include "engine/InputState.h"
#include "engine/PictureEntity.h"
#include "engine/PlaneEntity.h"
#include "engine/SoundPlayer.h"
#include "engine/SpriteRenderer.h"

namespace {
const int kOffScreen = -100000;
const int kTextPlaneLinks = 0x1C06F;
}

void CImageButton::Create(const char* pszImageName, int nMessage, void* pData, UINT nTarget)
{
    // Placed far off screen until the button is moved. If no picture is created, nothing is bound
    // and the click message is not stored.
    CEntity* pPicture = CreatePictureEntity(RENDER_TOP_LAYER, kOffScreen, kOffScreen, GetImageFrame(pszImageName, 0),
                                            "", COLOR_NONE);
    if (!pPicture)
        return;
    BindEntity(pPicture);
    m_pTextPlane = CreatePlaneEntity(RENDER_TOP_LAYER, pPicture->GetX(), pPicture->GetY(), pPicture->GetWidth(),
                                     pPicture->GetHeight(), COLOR_NONE, "");
    // The text plane is optional: without it the button still gets its click message.
    if (m_pTextPlane)
        pPicture->LinkChild(m_pTextPlane, kTextPlaneLinks);
    m_click = { nMessage, pData, nTarget };
}

void CImageButton::SetFrame(int n)
{
    CPictureEntity(GetEntity()).SetFrame(n);
}

void CImageButton::SetSounds(const CVariant& down, const CVariant& over, const CVariant& leave)
{
    m_downSound = down;
    m_overSound = over;
    m_leaveSound = leave;
}

void CImageButton::PlaySound(const CVariant& sound)
{
    CSoundPlayer* pPlayer = m_pWorld ? m_pWorld->GetSoundPlayer() : nullptr;
    if (!pPlayer || sound.GetString().IsEmpty())
        return;
    // Copied because GuessType may change the type and the caller's value is const. An integer
    // plays as a resource id, with 0 playing nothing; other values are taken as a file name.
    CVariant typed = sound;
    typed.GuessType();
    if (typed.GetType() == CVariant::typeInt) {
        if (const int nId = typed.ToInt())
            pPlayer->PlayResource(nId, "sound");
    } else {
        pPlayer->PlayFile(typed.GetString());
    }
}

void CImageButton::Click()
{
    // A copy is sent, so the stored message stays unchanged for the next click.
    MessageRecord click = m_click;
    SendEngineMessageRec(&click, 0);
}

int CImageButton::OnMessage(MessageRecord* pRecord)
{
    // Read as input state only for dragging and key presses, which both check it for null first.
    const InputState* pState = static_cast<const InputState*>(pRecord->m_pData);
    switch (pRecord->m_nMessage) {
    case EMSG_POINTER_ENTER: PlaySound(m_overSound); SetFrame(1); break;
    case EMSG_POINTER_LEAVE: PlaySound(m_leaveSound); SetFrame(0); break;
    case EMSG_LBUTTON_DOWN: PlaySound(m_downSound); SetFrame(2); break;
    case EMSG_LBUTTON_UP: SetFrame(1); break;
    case EMSG_CLICK: Click(); break;
    case EMSG_DRAG:
        if (pState)
            MoveTo(pState->m_nX, pState->m_nY);
        break;
    case EMSG_KEY_DOWN:
        // The shortcut works only while the button is clickable and visible. It plays the press
        // sound and sends the click but leaves the frame alone.
        if (pState && pState->m_nLastKeyDown == m_nShortcutKey && IsClickable() && IsEntityVisible()) {
            PlaySound(m_downSound);
            Click();
        }
        break;
    case EMSG_DISABLED: SetFrame(3); break;
    case EMSG_ENABLED: SetFrame(0); break;
    default: break;
    }
    return 1;
}
