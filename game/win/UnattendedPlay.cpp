/*
 * Drives the client from a thread timer that runs Tick every 100 ms. Each tick looks at the scene
 * afresh and presses whatever is due: closing after the last round, the see-cards and exit steps,
 * the screenshot, then auto-play. Fields remember the round or window already dealt with, so that
 * a press is not repeated at the next tick. Apply must come before Start, because Start reads the
 * applied settings to decide whether to run at all. The static timer callback reaches the object
 * through g_pRunning, so one instance is driven at a time.
 */
#include "game/win/UnattendedPlay.h"

#include "framework/win/FrameworkResources.h"
#include "game/ExitRequestDlg.h"
#include "game/table/CardSprite.h"
#include "game/table/SeatArea.h"
#include "game/win/MainApp.h"
#include "game/win/MainFrame.h"
#include "game/win/TableView.h"
#include "platform/mfc/win/TextConv.h"
#include "support/Log.h"

#include <cwchar>
#include <string>

namespace {

const wchar_t kSection[] = L"UNATTENDED";
const UINT kWatchMs = 100;
// The settlement of the last round stays this long before the window closes.
const DWORD kLastSettlementMs = 1500;
const char kExitReason[] = "有事先走";
const int kTableSettleTicks = 2;
const int kHandSettleTicks = 3;

CUnattendedPlay* g_pRunning = nullptr;   // the timer's receiver

int ReadKey(const std::wstring& file, const wchar_t* pszKey)
{
    const UINT n = ::GetPrivateProfileIntW(kSection, pszKey, 0, file.c_str());
    // Values above the int range become 0, for example 0xFFFFFFFF, so no setting is ever negative
    // and the casts to UINT in Load lose nothing.
    return n > 0x7fffffff ? 0 : static_cast<int>(n);
}

// The shown dialog of this thread (a notice or a modal box) that holds the
// control, other than hSkip; null for none.
struct DialogSearch {
    int nControlId;
    HWND hSkip;
    HWND hFound;
};

// Called for each top-level window of the thread: TRUE goes on to the next one, FALSE ends the
// search with hFound set.
BOOL CALLBACK MatchDialog(HWND hWnd, LPARAM lParam)
{
    auto* pSearch = reinterpret_cast<DialogSearch*>(lParam);
    // "#32770" is the system's dialog class. Its six characters and the terminator fit here, and a
    // longer class name is cut to seven characters, so it cannot match by accident.
    wchar_t szClass[8] = {};
    ::GetClassNameW(hWnd, szClass, 8);
    if (hWnd == pSearch->hSkip || !::IsWindowVisible(hWnd) || std::wcscmp(szClass, L"#32770") != 0 ||
        !::GetDlgItem(hWnd, pSearch->nControlId))
        return TRUE;
    pSearch->hFound = hWnd;
    return FALSE;
}

HWND FindShownDialog(int nControlId, HWND hSkip)
{
    // Only the calling thread's windows are searched, so this has to run on the thread that owns
    // the dialogs, as the timer callback does.
    DialogSearch search = { nControlId, hSkip, nullptr };
    ::EnumThreadWindows(::GetCurrentThreadId(), MatchDialog, reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

CString ControlText(HWND hDialog, int nControlId)
{
    // At most 63 characters are read; a longer text is cut.
    wchar_t szText[64] = {};
    ::GetDlgItemTextW(hDialog, nControlId, szText, 64);
    return WideToGbk(szText);
}

}  // namespace

CUnattendedPlay::~CUnattendedPlay()
{
    // The timer must not reach the object after its end.
    Stop();
}

UnattendedSettings CUnattendedPlay::Load(const char* pszIniFile)
{
    // The profile functions look for a bare file name in the Windows directory, so the path should
    // be a full one.
    const std::wstring file = GbkToWide(pszIniFile);
    UnattendedSettings settings;
    settings.bAutoPlay = ReadKey(file, L"AutoPlay") ? 1 : 0;
    settings.nRounds = ReadKey(file, L"Rounds");
    settings.bScreenshot = ReadKey(file, L"Screenshot") ? 1 : 0;
    settings.nTickMs = static_cast<UINT>(ReadKey(file, L"TickMs"));
    settings.nBoxSeconds = ReadKey(file, L"BoxSeconds");
    settings.nReplySeconds = ReadKey(file, L"ReplySeconds");
    settings.bSeeCards = ReadKey(file, L"SeeCards") ? 1 : 0;
    settings.bExitRequest = ReadKey(file, L"ExitRequest") ? 1 : 0;
    settings.nFetchPauseMs = static_cast<UINT>(ReadKey(file, L"FetchPauseMs"));
    return settings;
}

void CUnattendedPlay::Apply(const UnattendedSettings& settings)
{
    m_settings = settings;
    // The limits are handed on even when they are 0, which is also what a missing key gives.
    m_app.GetTableScene().SetCountdownTickMs(settings.nTickMs);
    m_app.SetBoxSecondsLimit(settings.nBoxSeconds);
    m_app.GetGameConnect().SetTimeoutLimit(settings.nReplySeconds);
    m_app.SetFetchPauseLimit(settings.nFetchPauseMs);
}

void CUnattendedPlay::Start()
{
    // A second Start while the timer runs changes nothing.
    if (!m_settings.IsActive() || m_nTimer)
        return;
    ZkmLog("unattended: auto-play %d, rounds %d, screenshot %d, tick %u ms, boxes %d s, replies %d s, "
           "see cards %d, exit request %d, fetch pause %u ms",
           m_settings.bAutoPlay, m_settings.nRounds, m_settings.bScreenshot, m_settings.nTickMs,
           m_settings.nBoxSeconds, m_settings.nReplySeconds, m_settings.bSeeCards, m_settings.bExitRequest,
           m_settings.nFetchPauseMs);
    g_pRunning = this;
    // Without a window the system chooses the timer id, which must be kept for KillTimer. The
    // callback runs from the thread's message dispatch, including the loop of a modal dialog,
    // which is how a dialog can be pressed while it is open.
    m_nTimer = ::SetTimer(nullptr, 0, kWatchMs, &CUnattendedPlay::OnTimer);
}

void CUnattendedPlay::Stop()
{
    if (m_nTimer)
        ::KillTimer(nullptr, m_nTimer);
    m_nTimer = 0;
    // Another instance that has registered itself since then stays registered.
    if (g_pRunning == this)
        g_pRunning = nullptr;
}

void CUnattendedPlay::OnRoundEnded()
{
    ++m_nRoundsEnded;
    // Tick measures the settlement's showing time from here. Rounds are counted even when no timer
    // runs.
    m_dwLastRoundEnd = ::GetTickCount();
    if (m_nTimer)
        ZkmLog("unattended: round %d of %d ended", m_nRoundsEnded, m_settings.nRounds);
}

void CALLBACK CUnattendedPlay::OnTimer(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_pRunning && !g_pRunning->m_bInTick) {
        g_pRunning->m_bInTick = 1;
        g_pRunning->Tick();
        g_pRunning->m_bInTick = 0;
    }
}

void CUnattendedPlay::Tick()
{
    CTableScene& scene = m_app.GetTableScene();
    CGameInfo* pInfo = scene.GetGameInfo();
    // Past this test pInfo is not null, which the two Drive methods rely on.
    if (m_bClosing || !pInfo || !scene.GetOwnSeat())
        return;
    if (m_settings.nRounds > 0 && m_nRoundsEnded >= m_settings.nRounds) {
        // The unsigned difference stays right when the tick count wraps: an end at 0xFFFFFF00 and
        // a present count of 0x500 give 0x600, or 1536 ms, which is enough.
        if (::GetTickCount() - m_dwLastRoundEnd >= kLastSettlementMs) {
            // Set before the close, so that later ticks do not ask for it again.
            m_bClosing = 1;
            ZkmLog("unattended: %d rounds played, closing", m_nRoundsEnded);
            m_app.CloseMainWnd();
        }
        // While the settlement is showing nothing else is pressed; auto-play in particular is not
        // switched on again, which would start another round.
        return;
    }
    if (m_settings.bSeeCards)
        DriveSeeCards();
    if (m_settings.bExitRequest && !m_app.IsLookOn())
        DriveExitRequest();
    // The table must stand still for a few ticks before its screenshot, so
    // that the view has painted it: the deal may end at once (the server
    // plays on during it), a watcher's cards turn up when the see-cards
    // answer comes, a raised window repaints, and a claim's effect passes
    // over the hand.
    const int bWatchHand = m_settings.bSeeCards && m_app.IsLookOn();
    // BringHandToTop stands last because it can raise the window: it runs only when the other
    // conditions already allow a shot. When it does raise the window it answers 0, and the count
    // starts over.
    const int bStill = m_settings.bScreenshot && scene.IsCountdownShown() && !scene.AnyCardMoving() &&
                       !scene.AnyEffectPlaying() &&
                       pInfo->GetRoundCounter() != m_nShotRound && (!bWatchHand || IsWatchedHandShown()) &&
                       BringHandToTop();
    // One unsettled tick loses the whole streak: still, moving, still, still counts 1, 0, 1, 2,
    // and the table's shot falls on the last.
    m_nStillTicks = bStill ? m_nStillTicks + 1 : 0;
    if (m_nStillTicks >= (bWatchHand ? kHandSettleTicks : kTableSettleTicks)) {
        // Once the round is noted, bStill is 0 for the rest of it, which limits the screenshots to
        // one a round.
        m_nShotRound = pInfo->GetRoundCounter();
        TakeScreenshot();
    }
    // The scene offers only a toggle, so it is pressed only while auto-play is off; otherwise it
    // would switch it off.
    if (m_settings.bAutoPlay && !m_app.IsLookOn() && !scene.IsAutoPlay())
        scene.ToggleAutoPlay();
}

std::vector<CUnattendedPlay::HeldCard> CUnattendedPlay::HeldCardsOnScreen() const
{
    std::vector<HeldCard> cards;
    CMainFrame* pFrame = m_app.GetMainFrame();
    CTableView* pView = pFrame ? pFrame->GetTablePane() : nullptr;
    const CSeatArea* pOwn = m_app.GetTableScene().GetOwnSeat();
    if (!pView || !pOwn)
        return cards;
    // The pictures' places are relative to the view's client area; adding its origin turns them
    // into screen coordinates.
    POINT origin = { 0, 0 };
    ::ClientToScreen(pView->GetSafeHwnd(), &origin);
    for (int i = 0; i < pOwn->GetCardCount(); ++i) {
        const CCardSprite* pCard = pOwn->GetCard(i);
        // Cards that have left the hand and cards without a picture have no place to report.
        if (!pCard || pCard->m_nState != CARD_HELD || !pCard->m_pPicture)
            continue;
        const CEntity& picture = *pCard->m_pPicture;
        const LONG nLeft = origin.x + picture.GetLeft();
        const LONG nTop = origin.y + picture.GetTop();
        cards.push_back({ pCard->m_nCard, { nLeft, nTop, nLeft + picture.GetWidth(), nTop + picture.GetHeight() } });
    }
    return cards;
}

int CUnattendedPlay::BringHandToTop() const
{
    CMainFrame* pFrame = m_app.GetMainFrame();
    CTableView* pView = pFrame ? pFrame->GetTablePane() : nullptr;
    if (!pView)
        return 0;
    for (const HeldCard& card : HeldCardsOnScreen()) {
        const POINT centre = { (card.place.left + card.place.right) / 2, (card.place.top + card.place.bottom) / 2 };
        // Only the centre of each card is tested, and the first covered one is enough to raise the
        // frame.
        if (::WindowFromPoint(centre) != pView->GetSafeHwnd()) {
            ::SetWindowPos(pFrame->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            ::SetForegroundWindow(pFrame->GetSafeHwnd());
            // Answering 0 makes the caller wait through new still ticks, in which the raised
            // window can repaint.
            return 0;
        }
    }
    // Also the answer when no held card was found.
    return 1;
}

// The own held cards as they are on the screen, then the scene's screenshot
// of that screen.
void CUnattendedPlay::TakeScreenshot()
{
    CString strCards;
    for (const HeldCard& card : HeldCardsOnScreen()) {
        CString strCard;
        // The rectangle is written as left, top, width and height: card 12 from (300,500) to
        // (340,560) gives " 12:300,500,40,60".
        strCard.Format(" %d:%d,%d,%d,%d", card.nCard, static_cast<int>(card.place.left),
                       static_cast<int>(card.place.top), static_cast<int>(card.place.right - card.place.left),
                       static_cast<int>(card.place.bottom - card.place.top));
        strCards += strCard;
    }
    ZkmLog("unattended: screenshot of round %d, own cards%s", m_nShotRound, static_cast<const char*>(strCards));
    m_app.GetTableScene().SaveScreenshot();
}

void CUnattendedPlay::DriveSeeCards()
{
    CTableScene& scene = m_app.GetTableScene();
    CGameInfo* pInfo = scene.GetGameInfo();
    if (m_app.IsLookOn()) {
        // Asks at most once a round, so a refusal or a missing answer is not followed by another
        // request until the round counter changes.
        if (!scene.IsSeeCardsOffered() || pInfo->GetSeeCardsGranted() || pInfo->GetRoundCounter() == m_nSeeCardsRound)
            return;
        m_nSeeCardsRound = pInfo->GetRoundCounter();
        ZkmLog("unattended: asking to see the cards of chair %d in round %d", m_app.GetChairNO(), m_nSeeCardsRound);
        scene.RequestSeeCards();
        return;
    }
    // The notice's "同意" link, clicked: its notification to the notice.
    const HWND hNotice = FindShownDialog(IDC_SEECARDS_ALLOW, m_hAnsweredNotice);
    if (!hNotice)
        return;
    // The notice may stay visible after the click; its handle is remembered so that the next tick
    // skips it.
    m_hAnsweredNotice = hNotice;
    const CString strAsker = ControlText(hNotice, IDC_SEECARDS_NAME);
    ZkmLog("unattended: allowing %s to see the cards", static_cast<const char*>(strAsker));
    ::SendMessageW(hNotice, WM_COMMAND, MAKEWPARAM(IDC_SEECARDS_ALLOW, STN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hNotice, IDC_SEECARDS_ALLOW)));
}

int CUnattendedPlay::IsWatchedHandShown() const
{
    const CSeatArea* pSeat = m_app.GetTableScene().GetOwnSeat();
    int nShown = 0;
    for (int i = 0; pSeat && i < pSeat->GetCardCount(); ++i) {
        const CCardSprite* pCard = pSeat->GetCard(i);
        if (!pCard || pCard->m_nState != CARD_HELD)
            continue;
        // One hidden or unknown held card is enough to hold the screenshot back.
        if (!pCard->m_bFaceUp || pCard->m_nCard < 0)
            return 0;
        ++nShown;
    }
    // A hand without held cards counts as not shown, so the wait goes on until cards are there.
    return nShown > 0;
}

void CUnattendedPlay::DriveExitRequest()
{
    CTableScene& scene = m_app.GetTableScene();
    CGameInfo* pInfo = scene.GetGameInfo();
    CMainFrame* pFrame = m_app.GetMainFrame();
    // The steps only move forward and are not reset at a new round, so leave is asked for once in
    // the object's life.
    if (m_nExitStep == EXIT_NOT_YET) {
        if (!pFrame || !pInfo->GetStateBit0() || !scene.IsCountdownShown() || scene.AnyCardMoving())
            return;
        m_nExitStep = EXIT_CLOSE_PRESSED;
        ZkmLog("unattended: closing the window in round %d", pInfo->GetRoundCounter());
        // Posted, so that this tick ends before the close is handled. If it were sent, a modal
        // dialog would run inside the tick, and m_bInTick would block the later ticks that have to
        // find and fill it.
        pFrame->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        return;
    }
    const HWND hDialog = m_nExitStep == EXIT_CLOSE_PRESSED ? FindShownDialog(CExitRequestDlg::IDC_ASK_LEAVE, nullptr)
                                                           : nullptr;
    if (!hDialog)
        return;
    // The step is advanced before the click, which can run further message handling.
    m_nExitStep = EXIT_ASKED;
    ::SetDlgItemTextW(hDialog, CExitRequestDlg::IDC_REASON, GbkToWide(kExitReason).c_str());
    ZkmLog("unattended: asking for leave");
    ::SendDlgItemMessageW(hDialog, CExitRequestDlg::IDC_ASK_LEAVE, BM_CLICK, 0, 0);
}
