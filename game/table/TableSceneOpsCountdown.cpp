// The table scene's countdown and what runs on it: the idle checks, the
// automatic action on time-out and auto-play; and the player's other
// controls: the space key, sorting, the voice toggle, the screenshot, the
// start button, the watcher's see-cards request and the online check.

#include "game/table/TableScene.h"

#include "game/core/ScreenshotName.h"
#include "game/table/TableSceneRules.h"
#include "game/table/TableText.h"
#include "support/Log.h"

namespace {

const int PING_FOLLOW_UP_MS = 2000;
const int SEE_CARDS_AGAIN_MS = 15000;
const int SCREENSHOT_QUALITY = 75;
const int SPACE_KEY = 32;
const int TIMEOUTS_TO_AUTO_PLAY = 3;

}  // namespace

int CTableScene::IsCountdownShown() const
{
    return m_pCountdown && m_pCountdown->IsEntityVisible();
}

// MoveCountdownTo writes the current chair, so the turn follows the seat the countdown stands at.
int CTableScene::IsOwnTurn() const
{
    const CGameInfo* pInfo = GetGameInfo();
    return pInfo && pInfo->GetCurrentChair() == m_nOwnChair;
}

int CTableScene::AnySeatDisconnected() const
{
    for (const CSeatArea* pSeat : m_apSeats) {
        if (pSeat && pSeat->m_pDisconnected && pSeat->m_pDisconnected->IsVisible())
            return 1;
    }
    return 0;
}

void CTableScene::SendGameDataKind(int nKind)
{
    if (!m_pApp)
        return;
    CString strError;
    m_pApp->GetRequests().SendGameData(strError, nKind, 0, nullptr, 0);
}

// Above 0 a tick counts down, and only the step from 1 to 0 runs OnCountdownOut, so the time-out
// action happens once. Later ticks find 0 and count idle time, until a positive value clears
// m_nIdleTicks. While the countdown is hidden neither count moves.
void CTableScene::OnTimer(UINT nTimerId)
{
    CGameInfo* pInfo = GetGameInfo();
    if (nTimerId != COUNTDOWN_TIMER_ID || !IsCountdownShown() || !pInfo)
        return;
    const int nValue = static_cast<int>(m_pCountdown->GetValue());
    if (nValue > 0) {
        m_nIdleTicks = 0;
        const int nNew = nValue - 1;
        m_pCountdown->SetValue(static_cast<UINT>(nNew));
        if (m_bCountdownVoice && nNew < 6)
            PlayCountdownVoice(nNew);
        if (nNew == 0 && !m_bWatcher)
            OnCountdownOut();
        else if (m_bAutoPlay && !m_bRequestAccepted)
            AutoPlayTick();
        return;
    }
    if (pInfo->GetStateBit0() && !m_bWatcher)
        OnIdleTick(++m_nIdleTicks);
}

// A time-out counts only when the player had something to do: his own discard, or a claim or ask
// with the operate bar up. The third one turns auto-play on and sets m_bAutoAutoPlay. While that
// flag stands, the next counted time-out after he has ended auto-play turns it on again at once.
void CTableScene::OnCountdownOut()
{
    int bTimedOut = 0;
    if (!m_bAutoPlay) {
        const int bBar = m_pOperateBar && m_pOperateBar->IsEntityVisible();
        if ((m_nPending == PENDING_DISCARD && IsOwnTurn()) ||
            ((m_nPending == PENDING_CLAIMS || m_nPending == PENDING_ASK_CARD) && bBar)) {
            bTimedOut = 1;
            ++m_nTimeoutCount;
            if (m_bAutoAutoPlay)
                ToggleAutoPlay();
        }
    }
    // The main action runs whether or not the time-out counted. Testing m_bAutoPlay after it keeps
    // a toggle made above from being undone by a second one.
    OnMainAction();
    if (bTimedOut && m_nTimeoutCount >= TIMEOUTS_TO_AUTO_PLAY && !m_bAutoPlay) {
        m_bAutoAutoPlay = 1;
        ToggleAutoPlay();
    }
}

// CountdownIdleAction matches exact tick counts, so a step runs once per stretch of zeros. A card
// still moving at the ping step is reported as a network error at once, and no ping is sent.
void CTableScene::OnIdleTick(int nIdleTicks)
{
    switch (CountdownIdleAction(nIdleTicks, m_nOwnChair)) {
    case IDLE_PING:
        if (AnyCardMoving()) {
            ShowSystemLine("移牌卡死中！！");
            if (m_pApp)
                m_pApp->OnNetworkError(1);
        } else {
            SendGameDataKind(GAME_DATA_PING);
            ApplyDelay(PING_FOLLOW_UP_MS, TMSG_STALL, nullptr, 0, 0);
        }
        break;
    case IDLE_NETWORK_ERROR:
        if (!AnySeatDisconnected() && m_pApp)
            m_pApp->OnNetworkError(1);
        break;
    case IDLE_CONNECTION_LOST:
        SendGameDataKind(GAME_DATA_CONNECTION_LOST);
        break;
    default:
        break;
    }
}

// The value tested is the one OnTimer has just lowered. With an action timeout of 15 and a
// countdown starting there, 14, 13 and 12 are passed over and 11 is the first that can act.
void CTableScene::AutoPlayTick()
{
    const CGameInfo* pInfo = GetGameInfo();
    if (m_bWatcher || m_bRequestAccepted || !pInfo || !m_pCountdown)
        return;
    if (IsAutoPlayQuietTick(static_cast<int>(m_pCountdown->GetValue()), pInfo->GetActionTimeout()))
        return;
    if (m_nPending == PENDING_DISCARD && !IsOwnTurn())
        return;
    AutoAct();
}

// While auto-play is on, a left release or right press at the input dispatcher sends
// TMSG_AUTO_PLAY. The button's own click handler is cleared meanwhile, so that one click on it
// doesn't send the message twice.
void CTableScene::SetAutoPlayClicks(int bOn)
{
    CMessageTarget* pDispatcher = GetInputDispatcher();
    if (CControlRecord* pRecord = pDispatcher ? pDispatcher->GetControlRecord() : nullptr) {
        pRecord->SetHandler(INPUT_LBUTTON_UP, bOn ? TMSG_AUTO_PLAY : 0, 0, nullptr);
        pRecord->SetHandler(INPUT_RBUTTON_DOWN, bOn ? TMSG_AUTO_PLAY : 0, 0, nullptr);
    }
    if (CControlRecord* pButton = m_pAutoPlayButton ? m_pAutoPlayButton->GetControlRecord() : nullptr)
        pButton->SetHandler(INPUT_CLICK, bOn ? 0 : TMSG_AUTO_PLAY, 0, nullptr);
}

void CTableScene::ToggleAutoPlay()
{
    if (m_bWatcher)
        return;
    m_bAutoPlay = !m_bAutoPlay;
    SetAutoPlayClicks(m_bAutoPlay);
    CString strLine;
    if (m_bAutoPlay) {
        if (m_pAutoPlayLabel) {
            m_pAutoPlayLabel->SetZ(Z_AUTO_PLAY_LABEL);
            ShowEntity(m_pAutoPlayLabel, 1);
        }
        strLine.Format("<c=%d>[系统]：<c=%d>游戏已进入托管状态，点击鼠标结束托管!\r\n", 255, 0xff0000);
        ShowChat(strLine);
        // A visible start button means the start is still to be sent, so auto-play sends it for
        // the player.
        if (m_pStartButton && m_pStartButton->IsEntityVisible())
            SendEngineMessage(TMSG_START, nullptr, 0, 0);
    } else {
        if (m_pAutoPlayLabel)
            ShowEntity(m_pAutoPlayLabel, 0);
        strLine.Format("<c=%d>[系统]：<c=%d>系统托管终止!\r\n", 255, 0xff0000);
        ShowChat(strLine);
    }
}

// Replays a whole mouse click by control id, so a key takes the same path as the mouse. pButton
// must not be null.
void CTableScene::PressButton(CControl* pButton)
{
    const UINT nId = pButton->GetControlId();
    SendEngineMessage(EMSG_LBUTTON_DOWN, nullptr, nId, 0);
    SendEngineMessage(EMSG_LBUTTON_UP, nullptr, nId, 0);
    SendEngineMessage(EMSG_CLICK, nullptr, nId, 0);
}

void CTableScene::OnKeyDownMessage(const InputState* pState)
{
    if (!pState || pState->m_nLastKeyDown != SPACE_KEY)
        return;
    if (m_pStartButton && m_pStartButton->IsEntityVisible())
        PressButton(m_pStartButton);
    else if (IsOperateButtonOn(OP_BUTTON_PASS))
        PressButton(m_apOperateButtons[OP_BUTTON_PASS]);
}

// The flag flips before any test, so the choice holds even where the hand isn't laid out again
// now.
void CTableScene::ToggleSort()
{
    m_bSort = !m_bSort;
    if (m_nPending == PENDING_CHI && m_bRequestAccepted)
        return;
    CSeatArea* pOwn = GetOwnSeat();
    if (m_nPending != PENDING_NONE && m_nPending != PENDING_ROUND_OVER && pOwn) {
        pOwn->SortHand();
        pOwn->LayoutCards();
    }
}

void CTableScene::OnVoiceToggle()
{
    if (m_nPending != PENDING_NONE)
        ToggleVoiceLanguage();
}

void CTableScene::SaveScreenshot()
{
    if (!m_pApp || !m_pPlayHost)
        return;
    CString strPath;
    if (!MakeScreenshotPath(m_pApp->GetProgramFolder(), m_pPlayHost->GetAppName(), m_pApp->GetUserID(),
                            m_pPlayHost->GetLocalTime(), strPath))
        return;
    if (!m_pPlayHost->SaveScreenToJpeg(strPath, SCREENSHOT_QUALITY)) {
        ZkmLog("screenshot %s was not written", static_cast<const char*>(strPath));
        ShowSystemLine("游戏截图保存失败。");
        return;
    }
    CString strLine;
    strLine.Format("<c=255>[系统]：<c=%d>游戏截图已保存到 %s。\r\n", 0xff0000, static_cast<const char*>(strPath));
    ShowChat(strLine);
}

// The seats are reset before the start is sent, so the own ready mark lands on the fresh table. A
// refused start shows its error and closes the main window, without hiding the button or marking
// the chair.
void CTableScene::OnStartButton()
{
    if (m_bWatcher || !m_pPlayHost)
        return;
    ResetSeatsIfIdle();
    CString strError;
    if (!m_pPlayHost->SendStart(strError)) {
        m_pPlayHost->ShowInfoBox(strError);
        m_pPlayHost->PostCloseMainWindow();
        return;
    }
    if (m_pStartButton)
        m_pStartButton->Hide();
    MarkReady(m_nOwnChair);
}

// Acts only between rounds. The ready flags are copied before ResetTable and set again through
// MarkReady, so players who got ready earlier keep their marks.
void CTableScene::ResetSeatsIfIdle()
{
    if (!m_pPlayHost || m_pPlayHost->IsGamePlaying())
        return;
    if (m_nPending != PENDING_NONE && m_nPending != PENDING_ROUND_OVER)
        return;
    FlushEntityDeletes();
    int abReady[kChairCount];
    for (int i = 0; i < kChairCount; ++i)
        abReady[i] = m_abReady[i];
    ResetTable();
    for (int i = 0; i < kChairCount; ++i) {
        if (abReady[i])
            MarkReady(i);
    }
}

// For a watcher m_nOwnChair is the chair he looks at, so the line names that player. The button is
// hidden and comes back after 15 seconds, which spaces out the requests.
void CTableScene::RequestSeeCards()
{
    CGameInfo* pInfo = GetGameInfo();
    if (!m_bWatcher || !pInfo || !pInfo->GetStateBit0() || !m_pApp || !m_pPlayHost)
        return;
    m_pApp->PlayGameSound(TABLE_SOUND_DOWN, 0);
    if (m_pSeeCardsButton) {
        m_pSeeCardsButton->Hide();
        ApplyShow(m_pSeeCardsButton->GetEntity(), 1, 0, SEE_CARDS_AGAIN_MS, 0, nullptr, 0);
    }
    CString strError;
    m_pApp->GetRequests().ReqSeeCards(strError);
    CString strLine;
    strLine.Format("<c=255>[系统]：<c=%d>请求%s给我看牌\r\n", 0xff0000,
                   static_cast<const char*>(EscapeMarkup(m_pPlayHost->GetPlayerFullName(m_nOwnChair))));
    ShowChat(strLine);
}

int CTableScene::IsSeeCardsOffered() const
{
    return m_bWatcher && m_pSeeCardsButton && m_pSeeCardsButton->IsVisible();
}

// Sends the same ping as the idle check, but follows it with the online list message instead of
// TMSG_STALL.
void CTableScene::CheckOnline()
{
    SendGameDataKind(GAME_DATA_PING);
    ApplyDelay(PING_FOLLOW_UP_MS, TMSG_ONLINE_LIST, nullptr, 0, 0);
}
