// The table scene's side of playing: the dispatch of its game messages, the
// operation bar and the claims, and every request the player's operations
// send through the game connection.

#include "game/table/TableScene.h"

#include "game/table/TableSceneRules.h"
#include "game/table/TableText.h"
#include "support/Log.h"

namespace {

// Written with %d into the colour tags of the chat lines, where it appears as 16711680.
const UINT SYSTEM_LINE_COLOR = 0xff0000;
const int AUTO_CLAIM_DELAY_MS = 2000;
const int CHI_FACE_X = 28;       // cells of "过吃碰杠胡消"
// The strip's cells are 28 wide, so 140 / 28 = 5 picks the sixth cell, as 28 picks the second.
const int CANCEL_FACE_X = 140;
const int OPERATE_BUTTON_WIDTH = 28;
const int OPERATE_BUTTON_HEIGHT = 51;

}  // namespace

// ---- dispatch ---------------------------------------------------------------

int CTableScene::OnGameMessage(int nMessage, void* pData, UINT)
{
    // Routes a message by its number range to one of three handlers. What pData points to depends
    // on the message, so each case casts it to its own type. A number outside the ranges does
    // nothing and returns 1.
    if (nMessage >= TMSG_FIRST_BUTTON && nMessage <= TMSG_LAST_BUTTON)
        return OnButtonEvent(nMessage, pData);
    if (nMessage >= TMSG_FIRST_WIDGET && nMessage <= TMSG_LAST_WIDGET)
        return OnWidgetMessage(nMessage, pData);
    if (nMessage >= TMSG_FIRST_SCENE && nMessage <= TMSG_LAST_SCENE)
        return OnSceneMessage(nMessage, pData);
    return 1;
}

int CTableScene::OnButtonEvent(int nMessage, void* pData)
{
    switch (nMessage) {
    case TMSG_START: OnStartButton(); break;
    case TMSG_SEE_CARDS: RequestSeeCards(); break;
    case TMSG_PASS:
        // A pass counts only while the bar is visible, so one that arrives after a claim has
        // hidden the bar is dropped.
        if (m_pOperateBar && m_pOperateBar->IsEntityVisible())
            DoPass();
        break;
    case TMSG_CHI: OnChiButton(); break;
    case TMSG_PENG: OnPengButton(); break;
    case TMSG_GANG: OnGangButton(); break;
    case TMSG_HU: DoHu(); break;
    case TMSG_SORT:
        // Sorting by button is ignored while no step is pending, which is the state StopCountdown
        // leaves behind.
        if (m_nPending != PENDING_NONE && IsOwnVisibleChair(m_nOwnChair))
            ToggleSort();
        break;
    case TMSG_NEXT_MUSIC: NextMusic(); break;
    case TMSG_AUTO_PLAY: ToggleAutoPlay(); break;
    case TMSG_KEY_DOWN: OnKeyDownMessage(static_cast<const InputState*>(pData)); break;
    case TMSG_SCREENSHOT: SaveScreenshot(); break;
    case TMSG_VOICE_TOGGLE: OnVoiceToggle(); break;
    case TMSG_IDLE_BUTTONS: ToggleIdleButtons(); break;
    default: break;
    }
    return 1;
}

int CTableScene::OnWidgetMessage(int nMessage, void* pData)
{
    switch (nMessage) {
    // Four message numbers in a row lead to the same handler. AnimateDeal sends the first of them.
    case TMSG_DEAL_CARD:
    case TMSG_DEAL_CARD + 1:
    case TMSG_DEAL_CARD + 2:
    case TMSG_DEAL_CARD + 3:
        OnDealtCard(static_cast<CCardSprite*>(pData));
        return 0;
    case TMSG_CURSOR: UpdateCursor(); return 1;
    case TMSG_RESULT_DRAG: MoveResultBox(static_cast<const InputState*>(pData)); return 1;
    default: return 1;
    }
}

int CTableScene::OnSceneMessage(int nMessage, void* pData)
{
    switch (nMessage) {
    case TMSG_PLAY_MUSIC: PlayMusic(); return 1;
    case TMSG_DEAL_END: OnDealEnd(); return 1;
    case TMSG_RESTORE_SEATS: RestoreSeats(); return 1;
    case TMSG_CARD_TURNED: OnCardTurnShown(); return 1;
    // Passes control back to the application so that it can release its next notification.
    case TMSG_RELEASE_NEXT:
        if (m_pApp)
            m_pApp->ReleaseNextNotification();
        return 1;
    case TMSG_MELD_SOUND: PlayTableSound(TABLE_SOUND_MELD); return 1;
    // A click and the automatic discard share one handler. The second argument decides whether a
    // discard blocked by moving cards is dropped or tried again.
    case TMSG_DISCARD_CLICK: OnCardDiscarded(static_cast<CCardSprite*>(pData), 0); return 0;
    case TMSG_AUTO_DISCARD: OnCardDiscarded(static_cast<CCardSprite*>(pData), 1); return 0;
    case TMSG_MAIN_ACTION: OnMainAction(); return 1;
    case TMSG_WINDOW_OVER: SendReq229000(); return 1;
    case TMSG_CHI_CLICK: OnChiSelected(static_cast<CCardSprite*>(pData)); return 0;
    case TMSG_SETTLEMENT: ShowSettlement(); return 1;
    case TMSG_RESET_IF_IDLE: ResetSeatsIfIdle(); return 1;
    case TMSG_STALL: SendGameDataKind(GAME_DATA_STALL); return 1;
    case TMSG_ONLINE_LIST: SendGameDataKind(GAME_DATA_ONLINE_LIST); return 1;
    case TMSG_REVEAL_HANDS: RevealHands(); return 1;
    case TMSG_RESULT_CLOSE: CloseResultBox(); return 1;
    case TMSG_DISCARD_RETRY: RetryAutoDiscard(); return 1;
    // PlaceCardsAtOnce and EndCardMotions post these two layout messages after cancelling the
    // cards' movements.
    case TMSG_LAYOUT_NOW: LayoutTableNow(); return 1;
    case TMSG_RELAYOUT: RelayoutTable(); return 1;
    case TMSG_BRING_TO_FRONT: BringToFront(); return 1;
    default: return 1;
    }
}

// ---- chat lines -------------------------------------------------------------

void CTableScene::ShowChat(const CString& strLine)
{
    if (m_pApp)
        m_pApp->ShowChatText(strLine);
}

void CTableScene::ShowSystemLine(const char* pszText)
{
    CString strLine;
    // The text is filled in through %s and is not the format itself, so a percent sign in it does
    // no harm to the line.
    strLine.Format("<c=255>[系统]：<c=%d>%s\r\n", SYSTEM_LINE_COLOR, pszText);
    ShowChat(strLine);
}

// The format must take two integers and then a string. The name is escaped so that markup signs in
// it show as text, and the cast is needed because a variable argument list does not convert the
// string object by itself.
void CTableScene::ShowPlayerLine(const char* pszFormat, int nChair)
{
    CString strLine;
    strLine.Format(pszFormat, 255, SYSTEM_LINE_COLOR, static_cast<const char*>(EscapeMarkup(GetPlayerName(nChair))));
    ShowChat(strLine);
}

void CTableScene::ReportOperateFailed()
{
    ShowSystemLine("游戏操作失败，游戏重启动！");
}

// ---- operation bar ----------------------------------------------------------

int CTableScene::IsOperateButtonOn(int nButton) const
{
    if (nButton < 0 || nButton >= OP_BUTTON_COUNT || !m_apOperateButtons[nButton])
        return 0;
    const CControlRecord* pRecord = m_apOperateButtons[nButton]->GetControlRecord();
    return pRecord && pRecord->IsEnabled() && m_pOperateBar && m_pOperateBar->IsEntityVisible() ? 1 : 0;
}

void CTableScene::EnableOperateButton(int nButton)
{
    if (nButton < 0 || nButton >= OP_BUTTON_COUNT || !m_apOperateButtons[nButton])
        return;
    // The first button enabled brings up the bar. If no bit is set, nothing calls this and the bar
    // stays as it was.
    if (m_pOperateBar && !m_pOperateBar->IsEntityVisible())
        m_pOperateBar->Show();
    m_apOperateButtons[nButton]->Enable(1);
}

void CTableScene::SetChiFace(int nFaceX)
{
    CAdvancedButton* pChi = m_apOperateButtons[OP_BUTTON_CHI];
    if (!pChi)
        return;
    // The face is stored before the picture is fetched because OnChiButton reads it to tell
    // whether the options are open. It must be right even when the picture is missing.
    m_nChiFace = nFaceX;
    ImageFrameRef frame = GetImageFrame("过吃碰杠胡消", 0);
    if (!frame.m_nImageId)
        return;
    // Cuts one button out of the strip: a face of 140 moves the source 140 to the right and takes
    // an area of 28 by 51.
    frame.m_nSrcX += nFaceX;
    frame.m_nWidth = OPERATE_BUTTON_WIDTH;
    frame.m_nHeight = OPERATE_BUTTON_HEIGHT;
    pChi->SetImageFrames(frame, 0, 1.0, 1);
}

void CTableScene::ShowOperateButtons(int nBits)
{
    if (m_bWatcher)
        return;
    // Bit i of the mask stands for button i, so a mask of 5 enables buttons 0 and 2.
    const int nMask = OperateButtonMask(nBits);
    for (int i = 0; i < OP_BUTTON_COUNT; ++i) {
        if (nMask & (1 << i))
            EnableOperateButton(i);
    }
    const AutoClaims claims = AutoClaimsFor(nBits, m_pApp ? m_pApp->GetRoomFlags() : 0);
    // For an automatic claim the buttons just enabled are hidden again, so the player cannot
    // answer as well. After two seconds the message acts like a press of the button, and unlike a
    // pass it does not ask for a visible bar.
    if (claims.bPeng) {
        HideOperateButtons();
        ApplyDelay(AUTO_CLAIM_DELAY_MS, TMSG_PENG, nullptr, 0, 0);
    }
    if (claims.bGang) {
        HideOperateButtons();
        ApplyDelay(AUTO_CLAIM_DELAY_MS, TMSG_GANG, nullptr, 0, 0);
    }
}

// Also sets the chi button back to its first face and hides the wait sign. Whoever wants the wait
// sign shown must therefore call this before AcceptRequest, as DoChi and DoGang do.
void CTableScene::HideOperateButtons()
{
    SetChiFace(CHI_FACE_X);
    for (CAdvancedButton* pButton : m_apOperateButtons) {
        if (pButton)
            pButton->Enable(0);
    }
    if (m_pOperateBar)
        m_pOperateBar->Hide();
    if (m_pWaitIndicator)
        ShowEntity(m_pWaitIndicator, 0);
}

void CTableScene::ShowWaitIndicator()
{
    if (!m_pWaitIndicator)
        return;
    m_pWaitIndicator->SetZ(Z_WAIT);
    ShowEntity(m_pWaitIndicator, 1);
}

// Records that the server took the request and which answer is awaited. The flag is set before
// UpdateCursor, which picks the cursor by it, and it keeps OnMainAction from asking for a card
// twice.
void CTableScene::AcceptRequest(int nPending)
{
    m_bRequestAccepted = 1;
    m_nPending = nPending;
    ShowWaitIndicator();
    UpdateCursor();
}

// Closes the chi options only if the own seat is really showing them, so it may be called at any
// time.
void CTableScene::LeaveChiMode()
{
    CSeatArea* pOwn = GetOwnSeat();
    if (!m_bWatcher && pOwn && pOwn->m_nMode == SEAT_MODE_CHI)
        pOwn->HideChiOptions();
}

// ---- claims -----------------------------------------------------------------

int CTableScene::CollectOwnCopies(int nCard, int* pIds, int nMax) const
{
    int nCount = 0;
    const int nCode = GetCardCode(nCard);
    for (const CCardSprite* pCard : m_apCards) {
        if (pCard && pCard->m_nState == CARD_HELD && pCard->m_nOwner == m_nOwnChair && pCard->m_nCard != nCard &&
            IsValidCard(pCard->m_nCard) && GetCardCode(pCard->m_nCard) == nCode) {
            if (nCount < nMax)
                pIds[nCount] = pCard->m_nCard;
            ++nCount;
        }
    }
    return nCount;
}

void CTableScene::OnChiButton()
{
    if (m_bWatcher)
        return;
    if (!GetClaimCard()) {
        ShowSystemLine("吃牌失败,没有可操作牌!");
        return;
    }
    CSeatArea* pOwn = GetOwnSeat();
    // The button works as a switch and its face is the state: on the chi face a press opens the
    // options and turns it into cancel, and on the cancel face a press closes them.
    if (m_nChiFace == CHI_FACE_X) {
        SetChiFace(CANCEL_FACE_X);
        if (pOwn)
            pOwn->ShowChiOptions();
    } else {
        SetChiFace(CHI_FACE_X);
        if (pOwn)
            pOwn->HideChiOptions();
    }
}

void CTableScene::OnChiSelected(CCardSprite* pCard)
{
    CSeatArea* pOwn = GetOwnSeat();
    // The clicked sprite is checked before its id is read. A card that belongs to no option is
    // ignored and the options stay open.
    if (!GetClaimCard() || !pOwn || !IsKnownSprite(pCard))
        return;
    if (const MELD* pMeld = pOwn->FindChiOption(pCard->m_nCard))
        DoChi(*pMeld);
}

void CTableScene::DoChi(const MELD& meld)
{
    CCardSprite* pOpen = GetClaimCard();
    // The first card of the meld must be the card open now, so an option made for an earlier card
    // is not sent.
    if (!pOpen || meld.card0 != pOpen->m_nCard)
        return;
    if (!IsChiMeldSendable(meld, pOpen->m_nCard)) {
        // Acts as another press of the button: with the options open it closes them and restores
        // the chi face.
        OnChiButton();
        return;
    }
    CString strError;
    // Starts as a failure, so a request that ends without setting a reply code is reported as
    // failed.
    uint32_t nCode = REPLY_SEND_FAILED;
    // A pair has no third card and sends 0 in its place.
    const int nThird = meld.type == MELD_CHI_PAIR ? 0 : meld.card2;
    m_pApp->GetRequests().ReqChi(strError, pOpen->m_nOwner, pOpen->m_nCard, meld.card1, nThird, meld.type, nCode);
    // There are three outcomes: an accepted claim waits for its answer, REPLY_SUCCESS changes
    // nothing here, and any other code hides the bar and tells the player.
    if (nCode == REPLY_CLAIM_ACCEPTED) {
        HideOperateButtons();
        AcceptRequest(PENDING_CHI);
        if (CSeatArea* pOwn = GetOwnSeat())
            pOwn->ClearMovable();
        // The chosen meld is kept because PENDING_CHI says only what kind of claim is waiting, not
        // which cards it used.
        m_savedChi = meld;
    } else if (nCode != REPLY_SUCCESS) {
        HideOperateButtons();
        ShowSystemLine("吃牌失败!");
    }
}

void CTableScene::OnPengButton()
{
    // The voice comes first and the bar is hidden before the request. Hiding it afterwards would
    // take away the wait sign that an accepted claim puts up.
    SpeakOwnClaim(MELD_VOICE_PENG);
    HideOperateButtons();
    DoPeng();
}

void CTableScene::OnGangButton()
{
    SpeakOwnClaim(MELD_VOICE_GANG);
    HideOperateButtons();
    DoGang();
}

void CTableScene::DoPeng()
{
    CCardSprite* pOpen = GetClaimCard();
    if (!pOpen || !m_pApp)
        return;
    int anOwn[3] = { kNoCard, kNoCard, kNoCard };
    const int nHeld = CollectOwnCopies(pOpen->m_nCard, anOwn, 3);
    // Exactly two matching cards let the claim go out. Three end with the failure line, and none
    // or one ends without a word.
    if (nHeld == 3) {
        ReportOperateFailed();
        return;
    }
    if (nHeld != 2)
        return;
    CString strError;
    uint32_t nCode = REPLY_SEND_FAILED;
    m_pApp->GetRequests().ReqPeng(strError, pOpen->m_nOwner, pOpen->m_nCard, anOwn[0], anOwn[1], nCode);
    if (nCode == REPLY_CLAIM_ACCEPTED)
        AcceptRequest(PENDING_PENG);
    else if (nCode != REPLY_SUCCESS)
        ShowSystemLine("碰牌失败!");
}

void CTableScene::DoGang()
{
    CCardSprite* pOpen = GetClaimCard();
    if (!pOpen || !m_pApp) {
        ZkmLog("gang: no card open to claims");
        return;
    }
    int anOwn[3];
    // Only the number of own copies counts here: it selects the kind of request, and 0 means that
    // no gang is possible. The ids sent come from GangOtherCopies, which derives them from the
    // open card.
    const uint32_t nRequest = GangRequestFor(CollectOwnCopies(pOpen->m_nCard, anOwn, 3));
    int anOthers[3];
    if (nRequest == 0 || !GangOtherCopies(pOpen->m_nCard, anOthers)) {
        ReportOperateFailed();
        return;
    }
    CString strError;
    uint32_t nCode = REPLY_SEND_FAILED;
    m_pApp->GetRequests().ReqGang(strError, nRequest, pOpen->m_nOwner, pOpen->m_nCard, anOthers, nCode);
    if (nCode == REPLY_CLAIM_ACCEPTED) {
        HideOperateButtons();
        AcceptRequest(PENDING_GANG);
    } else if (nCode != REPLY_SUCCESS) {
        ShowSystemLine("杠牌失败!");
    }
}

void CTableScene::DoHu()
{
    CCardSprite* pOpen = GetClaimCard();
    if (!pOpen || !m_pApp)
        return;
    // The bar goes away before the request is sent, so the same claim cannot be pressed a second
    // time. A return of 0 from ReqHu counts as a failure.
    HideOperateButtons();
    CString strError;
    if (m_pApp->GetRequests().ReqHu(strError, pOpen->m_nOwner, pOpen->m_nCard) == 0)
        ReportOperateFailed();
}

void CTableScene::DoPass()
{
    // Hidden before the checks, so the bar disappears even when there is no card left to pass on.
    HideOperateButtons();
    CCardSprite* pOpen = GetClaimCard();
    if (!pOpen || !m_pApp) {
        ShowSystemLine("过牌失败,没有可操作牌!");
        return;
    }
    LeaveChiMode();
    CString strError;
    m_pApp->GetRequests().ReqPass(strError, pOpen->m_nOwner, pOpen->m_nCard);
}

// OnMainAction calls this when it is the own chair's turn and no request has been accepted yet.
// Acceptance sets the flag that stops a second call.
void CTableScene::DoRequestCard()
{
    CCardSprite* pOpen = GetClaimCard();
    if (!pOpen || !m_pApp)
        return;
    CString strError;
    uint32_t nCode = REPLY_SEND_FAILED;
    m_pApp->GetRequests().ReqCard(strError, pOpen->m_nCard, nCode);
    if (nCode == REPLY_CLAIM_ACCEPTED) {
        AcceptRequest(PENDING_ASK_CARD);
        ShowSystemLine("要牌等待中!");
    } else if (nCode != REPLY_SUCCESS) {
        ShowSystemLine("要牌失败!");
    }
}

void CTableScene::SendReq229000()
{
    if (!m_pApp)
        return;
    CString strError;
    m_pApp->GetRequests().Req229000(strError);
}

// ---- discard ----------------------------------------------------------------

int CTableScene::AnyCardMoving() const
{
    const CGameWorld* pWorld = GetWorld();
    if (!pWorld)
        return 0;
    for (const CCardSprite* pCard : m_apCards) {
        if (pCard && pCard->m_pPicture && pWorld->HasApplyForEntity(pCard->m_pPicture->GetId()))
            return 1;
    }
    return 0;
}

int CTableScene::AnyEffectPlaying() const
{
    const CGameWorld* pWorld = GetWorld();
    // The list may still hold ids of effects that have finished, so each one is checked for a
    // running step.
    for (UINT nId : m_effects) {
        if (pWorld && pWorld->HasApplyForEntity(nId))
            return 1;
    }
    return 0;
}

void CTableScene::OnCardDiscarded(CCardSprite* pCard, int bAutomatic)
{
    CGameInfo* pInfo = GetGameInfo();
    if (!pInfo || !m_pApp || !IsKnownSprite(pCard))
        return;
    // The card must still be held by the chair whose turn it is. This drops a second click on a
    // card already discarded, since the first success sets PENDING_CLAIMS.
    if (pCard->m_nOwner != pInfo->GetCurrentChair() || m_nPending != PENDING_DISCARD || pCard->m_nState != CARD_HELD)
        return;
    // While cards move, a click is simply dropped. An automatic discard has no player to repeat
    // it, so it comes back through RetryAutoDiscard.
    if (AnyCardMoving()) {
        if (bAutomatic)
            ApplyDelay(DISCARD_RETRY_MS, TMSG_DISCARD_RETRY, nullptr, 0, 0);
        return;
    }
    CString strError;
    const int nCard = pCard->m_nCard;
    // The request goes out before anything on the table changes, so a refused discard leaves the
    // hand and the turn as they were.
    if (m_pApp->GetRequests().ReqDiscard(strError, &nCard, 1) != REPLY_SUCCESS)
        return;
    CSeatArea* pOwner = GetSeat(pCard->m_nOwner);
    EndCardMotions();
    if (!m_bWatcher && GetOwnSeat())
        GetOwnSeat()->LeaveDiscardMode();
    // Earlier open cards are settled before this one is released from the hand, so that it is not
    // settled along with them.
    SettleAllOpenCards();
    if (pOwner)
        pOwner->ReleaseOpenCard(pCard);
    PlayTableSound(TABLE_SOUND_DISCARDED);
    SpeakCard(pCard->m_nOwner, nCard);
    if (pOwner) {
        const SeatPoint spot = pOwner->GetClaimSpot();
        pCard->SetRotation(ClaimRotation(pOwner->m_nSeat));
        pCard->MoveCardTo(spot.x, spot.y, CARD_MOVE_AT_ONCE, 0);
    }
    // The countdown moves to the next chair in turn, which also becomes the current chair.
    // OnMainAction relies on this when it asks whether the chair before the current one in that
    // order is the own chair.
    RestartCountdown(PrevChair(pCard->m_nOwner));
    m_nPending = PENDING_CLAIMS;
}

// The second try of an automatic discard. If the cards are still moving there is no third: it is
// reported as a network error. Otherwise the seat chooses its card afresh.
void CTableScene::RetryAutoDiscard()
{
    if (AnyCardMoving()) {
        if (m_pApp)
            m_pApp->OnNetworkError(1);
        return;
    }
    if (CSeatArea* pOwn = GetOwnSeat())
        pOwn->AutoDiscard();
}

// RestartCountdown makes nChair the current chair and PENDING_DISCARD opens the turn.
// OnCardDiscarded asks for both, so a discard is refused until this has run.
void CTableScene::BeginDiscardTurn(int nChair)
{
    RestartCountdown(nChair);
    m_nPending = PENDING_DISCARD;
    if (nChair == m_nOwnChair && !m_bWatcher && GetOwnSeat())
        GetOwnSeat()->EnterDiscardMode();
}

// ---- countdown place and cursor -----------------------------------------------

void CTableScene::MoveCountdownTo(int nChair)
{
    CSeatArea* pSeat = GetSeat(nChair);
    if (!pSeat || !m_pCountdown)
        return;
    const SeatPoint spot = pSeat->GetCountdownSpot();
    m_pCountdown->MoveTo(spot.x, spot.y);
    if (CGameInfo* pInfo = GetGameInfo())
        pInfo->SetCurrentChair(nChair);
    UpdateCursor();
}

// The full time is set before the countdown moves, so the new chair starts with its whole
// allowance.
void CTableScene::RestartCountdown(int nChair)
{
    m_bCountdownVoice = 1;
    if (m_pCountdown && GetGameInfo())
        m_pCountdown->SetValue(static_cast<UINT>(GetGameInfo()->GetActionTimeout()));
    MoveCountdownTo(nChair);
}

void CTableScene::UpdateCursor()
{
    SetCursorResource(m_bRequestAccepted ? "出牌" : "标准");
}

// Besides the clock it clears the pending step, so that a later OnMainAction finds nothing to do,
// and it takes away the bar and the wait sign.
void CTableScene::StopCountdown()
{
    KillCountdownTimer();
    if (m_pCountdown)
        m_pCountdown->Hide();
    m_nPending = PENDING_NONE;
    HideOperateButtons();
}

// ---- the automatic action ---------------------------------------------------------

void CTableScene::OnMainAction()
{
    CGameInfo* pInfo = GetGameInfo();
    if (m_bWatcher || !pInfo)
        return;
    // Tested before the bar is hidden, because IsOperateButtonOn needs a visible bar. In the other
    // order a possible win would be missed.
    if (IsOperateButtonOn(OP_BUTTON_HU)) {
        DoHu();
        return;
    }
    HideOperateButtons();
    const int nCurrent = pInfo->GetCurrentChair();
    switch (m_nPending) {
    case PENDING_ASK_CARD:
        if (!m_bRequestAccepted && nCurrent == m_nOwnChair)
            DoRequestCard();
        break;
    case PENDING_DISCARD:
        if (nCurrent == m_nOwnChair && GetOwnSeat())
            GetOwnSeat()->AutoDiscard();
        break;
    // After a discard the current chair is already the next one, so the test is against PrevChair
    // of the current chair and not the current chair itself.
    case PENDING_CLAIMS:
        if (PrevChair(nCurrent) == m_nOwnChair)
            SendReq229000();
        break;
    case PENDING_CHI:
    case PENDING_PENG:
    case PENDING_GANG:
        // The claim was accepted and its answer is on the way: asking again
        // would put a second claim on the same card.
        if (m_bRequestAccepted)
            ZkmLog("claim %d still awaits its answer", m_nPending);
        break;
    default:
        break;
    }
}

// Plays for the player with the first action that fits: a win, then a chi, then a pass, then a
// discard. A peng or gang is not taken here, so with only those and a pass on offer it passes.
void CTableScene::AutoAct()
{
    CSeatArea* pOwn = GetOwnSeat();
    if (IsOperateButtonOn(OP_BUTTON_HU)) {
        DoHu();
    } else if (IsOperateButtonOn(OP_BUTTON_CHI)) {
        CCardSprite* pOpen = GetClaimCard();
        if (!pOpen || !pOwn)
            return;
        int anHeld[kMaxHandCards];
        const int nHeld = pOwn->GetHeldIds(anHeld, kMaxHandCards);
        ChiOptions options;
        CollectChiOptions(pOpen->m_nCard, pOpen->m_nOwner, anHeld, nHeld, options);
        for (int i = 0; i < options.nCount; ++i) {
            // Takes the first run, or the sole option whatever its type. With a pair listed first
            // and a run second, the pair is skipped and the run is sent. The break keeps it to one
            // claim.
            if (options.aOptions[i].type == MELD_CHI_RUN || options.nCount == 1) {
                DoChi(options.aOptions[i]);
                break;
            }
        }
    } else if (IsOperateButtonOn(OP_BUTTON_PASS)) {
        DoPass();
    } else if (m_nPending == PENDING_DISCARD && GetGameInfo() && GetGameInfo()->GetCurrentChair() == m_nOwnChair &&
               pOwn) {
        pOwn->AutoDiscard();
    }
}
