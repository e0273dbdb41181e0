/*
 * Drives one card's picture and its answers to the pointer. The seat sets the card, seat and state
 * fields and then calls Refresh, which picks face or back, routes the pointer events and rewrites
 * the picture in place. Pointer and move-end messages arrive in OnMessage; the card changes its
 * own flags there but leaves its placing to the seat, which it reaches through its parent control.
 * OnAttach has to run first, since Refresh and MoveCardTo do nothing without a picture.
 */
#include "game/table/CardSprite.h"

#include "engine/ControlRecord.h"
#include "engine/GameWorld.h"
#include "engine/InputState.h"
#include "engine/PictureEntity.h"
#include "engine/SoundPlayer.h"
#include "game/core/VoiceNames.h"
#include "rules/FourColorCards.h"

namespace {
const int kBindFlags = 144;
const int kGameCursorMessage = 210022;
const int kGameChiClick = 210036;
const int kGameDiscardClick = 210032;
// The events Refresh clears. INPUT_CLICK is cleared but not set again there: the seat's
// StyleHeldCard gives it its handler, so a layout has to follow a Refresh before the card can be
// clicked.
const int kRoutedEvents[] = { INPUT_ENTER, INPUT_LEAVE, INPUT_RIGHT_DRAG, INPUT_RBUTTON_UP, INPUT_CLICK };

// Points the picture at another rectangle in place: the renderer keeps the
// entity's payload descriptor, so the payload is never replaced.
void SetPictureFrame(CEntity* pPicture, const ImageFrameRef& frame)
{
    PictureRecord* pRecord = CPictureEntity(pPicture).Record();
    if (!pRecord)
        return;
    // The image id and size are kept in the picture's record and in its payload descriptor, and
    // the size in the entity as well, so they are changed together.
    pRecord->m_nImageId = frame.m_nImageId;
    pRecord->m_nSrcX = frame.m_nSrcX;
    pRecord->m_nSrcY = frame.m_nSrcY;
    pRecord->m_nWidth = frame.m_nWidth;
    pRecord->m_nHeight = frame.m_nHeight;
    pRecord->m_nFrame = 0;
    pRecord->m_pImage = FindPictureImage(frame.m_nImageId);
    PayloadDescriptor* pPayload = pPicture->GetPayload();
    pPayload->m_nSourceId = frame.m_nImageId;
    pPayload->m_nWidth = frame.m_nWidth;
    pPayload->m_nHeight = frame.m_nHeight;
    pPicture->SetSize(frame.m_nWidth, frame.m_nHeight);
}
}

int GetCardAtlasCell(int nCode)
{
    if (nCode < 0 || nCode >= kCodeCount)
        return -1;
    // Kind 2 with shape 3 gives cell 2 * 7 + 3 - 1 = 16. Shape 0 is no card and ends as -1.
    const int nKind = nCode / kValuesPerSuit, nShape = nCode % kValuesPerSuit;
    const int nLastShape = nKind == kExtraKind ? 5 : 7;
    if (nShape < 1 || nShape > nLastShape)
        return -1;
    return nKind * 7 + nShape - 1;
}

// The seat's LayoutCard gives these cards a rotation of 0, so the atlas chosen here and the
// rotation there have to change together.
int UsesVerticalAtlas(int nSeat, int nState)
{
    return (nSeat == 0 && (nState == CARD_IN_MELD || nState == CARD_REVEALED))
        || (nSeat == 1 && nState == CARD_PASSED);
}

void CCardSprite::OnAttach()
{
    if (!m_pWorld)
        return;
    m_pPicture = CreatePictureEntity(CARD_RENDER_LAYER, -100, -100, GetImageFrame("牌背", 0), "主牌体", COLOR_NONE);
    if (m_pPicture)
        m_pWorld->BindControl(m_pControl, m_pPicture, kBindFlags);
    m_nEventId = AllocEventId();
}

void CCardSprite::Show()
{
    if (m_pPicture)
        CControl::Show();
}

void CCardSprite::Hide()
{
    if (m_pPicture)
        CControl::Hide();
}

// Resets the fields only: the picture keeps its face until the next Refresh, and m_nIndex and the
// back colour stay as they are.
void CCardSprite::Clear()
{
    m_nCard = m_nOwner = m_nSeat = -1;
    m_nState = CARD_IN_WALL;
    m_bFaceUp = m_bHovered = m_bMovable = m_bDragging = 0;
    m_nColumn = m_nRow = 0;
    m_bClaimed = m_bChiCandidate = m_bSelectable = 0;
}

int CCardSprite::IsPlayable() const
{
    return m_bMovable && m_bFaceUp && m_nState == CARD_HELD && m_nSeat == 3;
}

ImageFrameRef CCardSprite::GetFaceFrame() const
{
    // An id that is no card gives -1 and so the back, even with m_bFaceUp set.
    const int nCell = IsValidCard(m_nCard) ? GetCardAtlasCell(GetCardCode(m_nCard)) : -1;
    if (!m_bFaceUp || nCell < 0)
        return const_cast<CCardSprite*>(this)->GetImageFrame("牌背", 0);
    if (UsesVerticalAtlas(m_nSeat, m_nState)) {
        ImageFrameRef frame = const_cast<CCardSprite*>(this)->GetImageFrame("牌面竖", 0);
        // Cell 16 starts 26 * 16 = 416 pixels into the atlas and is 25 long, which leaves out the
        // pixel between two cells. This atlas runs down, the other one across.
        frame.m_nSrcY += CARD_ATLAS_PITCH * nCell;
        frame.m_nHeight = CARD_ATLAS_CELL;
        return frame;
    }
    ImageFrameRef frame = const_cast<CCardSprite*>(this)->GetImageFrame("长牌牌面", 0);
    frame.m_nSrcX += CARD_ATLAS_PITCH * nCell;
    frame.m_nWidth = CARD_ATLAS_CELL;
    return frame;
}

void CCardSprite::Refresh()
{
    if (!m_pControl || !m_pPicture)
        return;
    for (int nEvent : kRoutedEvents)
        m_pControl->SetHandler(nEvent, 0, 0, nullptr);
    // The event number doubles as the message number and the card's own control is the receiver,
    // so these events come back to OnMessage as INPUT_ENTER and so on.
    if (m_nState == CARD_HELD && m_nSeat == 3)
        for (int nEvent : { INPUT_ENTER, INPUT_LEAVE, INPUT_RIGHT_DRAG, INPUT_RBUTTON_UP })
            m_pControl->SetHandler(nEvent, nEvent, m_pControl->m_nControlId, nullptr);
    const ImageFrameRef frame = GetFaceFrame();
    if (frame.m_nImageId)
        SetPictureFrame(m_pPicture, frame);
    m_pPicture->Update();
}

void CCardSprite::SetBackColor(UINT nColor)
{
    m_nBackColor = nColor;
    if (m_pPicture) {
        CPictureEntity(m_pPicture).SetBackColor(nColor);
        m_pPicture->Update();
    }
}

void CCardSprite::MoveCardTo(int x, int y, int nKind, int nSpeed)
{
    if (!m_pPicture)
        return;
    // The card goes where it was sent last: a move still under way, or one
    // queued earlier in this frame, ends first (its end message still comes).
    // Two glides to different places would pull the card to and fro for ever.
    CancelEntityApplies(m_pPicture->GetId(), APPLY_LEVEL_DEFAULT, 0);
    // Tested after the cancel, because a card that is already at its goal may still have had a
    // glide to another place under way.
    if (m_pPicture->GetX() == x && m_pPicture->GetY() == y)
        return;
    int nEndMessage = CARD_MSG_REFRESH;
    switch (nKind) {
    case CARD_MOVE_AT_ONCE:
        MoveTo(x, y);
        return;
    case CARD_MOVE_FACE_UP: nEndMessage = CARD_MSG_FACE_UP; break;
    case CARD_MOVE_FACE_DOWN: nEndMessage = CARD_MSG_FACE_DOWN; break;
    default: break;
    }
    // The end message goes to this card's own control, so OnMessage turns the face when the glide
    // is over and not at its start.
    ApplyMoveTo(m_pPicture, 0, x, y, nSpeed, 0, nEndMessage, nullptr, GetControlId());
}

int CCardSprite::SendToSeat(int nMessage, void* pData)
{
    // A card without a parent belongs to no seat, so there is nobody to tell.
    if (!m_pControl || !m_pControl->m_nParentId)
        return 0;
    return SendEngineMessage(nMessage, pData, m_pControl->m_nParentId, 0);
}

void CCardSprite::PlayTouchSound()
{
    if (CSoundPlayer* pPlayer = m_pWorld ? m_pWorld->GetSoundPlayer() : nullptr)
        pPlayer->PlayFile(GetTableSoundFile(TABLE_SOUND_CARD_TOUCHED));
}

int CCardSprite::OnMessage(MessageRecord* pRecord)
{
    switch (pRecord->m_nMessage) {
    case INPUT_ENTER:
        // Tested again in each pointer case: the handlers date from the last Refresh, while the
        // seat changes m_bMovable without one.
        if (IsPlayable()) {
            PlayTouchSound();
            m_bHovered = 1;
            SendToSeat(CARD_MSG_LAYOUT, nullptr);
        }
        return 1;
    case INPUT_LEAVE:
        if (IsPlayable()) {
            // Leaving also ends a drag. The layout skips dragged cards, so the flag has to be 0
            // before the seat is told to take the card back to its slot.
            m_bDragging = m_bHovered = 0;
            SendToSeat(CARD_MSG_LAYOUT, nullptr);
        }
        return 1;
    case INPUT_RBUTTON_UP:
        if (IsPlayable()) {
            // Cleared before the drop for the same reason: the seat's layout after the drop would
            // pass over a card still marked as dragged.
            m_bDragging = 0;
            SendEngineMessage(kGameCursorMessage, nullptr, 0, 0);
            SendToSeat(CARD_MSG_DROP, this);
        }
        return 0;
    case INPUT_RIGHT_DRAG:
        if (IsPlayable()) {
            m_bDragging = 1;
            SetCursorResource("移牌");
            // The seat reads the pointer's state at once and keeps nothing.
            SendToSeat(CARD_MSG_DRAG, pRecord->m_pData);
        }
        return 0;
    // The number 31 has two meanings: a card that receives it turns face up, a seat that receives
    // it drags a card.
    case CARD_MSG_FACE_UP: m_bFaceUp = 1; Refresh(); return 1;
    case CARD_MSG_FACE_DOWN: m_bFaceUp = 0; Refresh(); return 1;
    case CARD_MSG_REFRESH: Refresh(); return 1;
    case CARD_MSG_CHI_CLICK:
        if (m_bMovable && m_bFaceUp && m_nState == CARD_HELD)
            SendEngineMessage(kGameChiClick, this, 0, 0);
        return 0;
    case CARD_MSG_DISCARD_CLICK:
        if (m_bMovable && m_bFaceUp && m_nState == CARD_HELD)
            SendEngineMessage(kGameDiscardClick, this, 0, 0);
        return 0;
    default:
        SendToSeat(CARD_MSG_LAYOUT, nullptr);
        return 1;
    }
}
