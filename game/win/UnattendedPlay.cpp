#include "game/win/UnattendedPlay.h"

#include "game/table/CardSprite.h"
#include "game/table/SeatArea.h"
#include "game/win/MainApp.h"
#include "game/win/MainFrame.h"
#include "game/win/TableView.h"
#include "platform/mfc/win/TextConv.h"
#include "support/Log.h"

#include <string>

namespace {

const wchar_t kSection[] = L"UNATTENDED";
const UINT kWatchMs = 100;
// The settlement of the last round stays this long before the window closes.
const DWORD kLastSettlementMs = 1500;

CUnattendedPlay* g_pRunning = nullptr;   // the timer's receiver

int ReadKey(const std::wstring& file, const wchar_t* pszKey)
{
    const UINT n = ::GetPrivateProfileIntW(kSection, pszKey, 0, file.c_str());
    return n > 0x7fffffff ? 0 : static_cast<int>(n);
}

}  // namespace

CUnattendedPlay::~CUnattendedPlay()
{
    Stop();
}

UnattendedSettings CUnattendedPlay::Load(const char* pszIniFile)
{
    const std::wstring file = GbkToWide(pszIniFile);
    UnattendedSettings settings;
    settings.bAutoPlay = ReadKey(file, L"AutoPlay") ? 1 : 0;
    settings.nRounds = ReadKey(file, L"Rounds");
    settings.bScreenshot = ReadKey(file, L"Screenshot") ? 1 : 0;
    settings.nTickMs = static_cast<UINT>(ReadKey(file, L"TickMs"));
    settings.nBoxSeconds = ReadKey(file, L"BoxSeconds");
    settings.nReplySeconds = ReadKey(file, L"ReplySeconds");
    return settings;
}

void CUnattendedPlay::Apply(const UnattendedSettings& settings)
{
    m_settings = settings;
    m_app.GetTableScene().SetCountdownTickMs(settings.nTickMs);
    m_app.SetBoxSecondsLimit(settings.nBoxSeconds);
    m_app.GetGameConnect().SetTimeoutLimit(settings.nReplySeconds);
}

void CUnattendedPlay::Start()
{
    if (!m_settings.IsActive() || m_nTimer)
        return;
    ZkmLog("unattended: auto-play %d, rounds %d, screenshot %d, tick %u ms, boxes %d s, replies %d s",
           m_settings.bAutoPlay, m_settings.nRounds, m_settings.bScreenshot, m_settings.nTickMs,
           m_settings.nBoxSeconds, m_settings.nReplySeconds);
    g_pRunning = this;
    m_nTimer = ::SetTimer(nullptr, 0, kWatchMs, &CUnattendedPlay::OnTimer);
}

void CUnattendedPlay::Stop()
{
    if (m_nTimer)
        ::KillTimer(nullptr, m_nTimer);
    m_nTimer = 0;
    if (g_pRunning == this)
        g_pRunning = nullptr;
}

void CUnattendedPlay::OnRoundEnded()
{
    ++m_nRoundsEnded;
    m_dwLastRoundEnd = ::GetTickCount();
    if (m_nTimer)
        ZkmLog("unattended: round %d of %d ended", m_nRoundsEnded, m_settings.nRounds);
}

void CALLBACK CUnattendedPlay::OnTimer(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_pRunning)
        g_pRunning->Tick();
}

void CUnattendedPlay::Tick()
{
    CTableScene& scene = m_app.GetTableScene();
    CGameInfo* pInfo = scene.GetGameInfo();
    if (m_bClosing || !pInfo || !scene.GetOwnSeat())
        return;
    if (m_settings.nRounds > 0 && m_nRoundsEnded >= m_settings.nRounds) {
        if (::GetTickCount() - m_dwLastRoundEnd >= kLastSettlementMs) {
            m_bClosing = 1;
            ZkmLog("unattended: %d rounds played, closing", m_nRoundsEnded);
            m_app.CloseMainWnd();
        }
        return;
    }
    // The deal may end at once (the server plays on during it): the table
    // must stand still for a whole tick, so that the view has painted it.
    const int bSettled = m_settings.bScreenshot && scene.IsCountdownShown() && !scene.AnyCardMoving() &&
                         pInfo->GetRoundCounter() != m_nShotRound;
    if (bSettled && m_bSettled) {
        m_nShotRound = pInfo->GetRoundCounter();
        TakeScreenshot();
    }
    m_bSettled = bSettled;
    if (m_settings.bAutoPlay && !m_app.IsLookOn() && !scene.IsAutoPlay())
        scene.ToggleAutoPlay();
}

// The own held cards as they are on the screen, then the scene's screenshot
// of that screen.
void CUnattendedPlay::TakeScreenshot()
{
    CMainFrame* pFrame = m_app.GetMainFrame();
    CTableView* pView = pFrame ? pFrame->GetTablePane() : nullptr;
    CSeatArea* pOwn = m_app.GetTableScene().GetOwnSeat();
    if (!pView || !pOwn)
        return;
    POINT origin = { 0, 0 };
    ::ClientToScreen(pView->GetSafeHwnd(), &origin);
    CString strCards;
    for (int i = 0; i < pOwn->GetCardCount(); ++i) {
        const CCardSprite* pCard = pOwn->GetCard(i);
        if (!pCard || pCard->m_nState != CARD_HELD || !pCard->m_pPicture)
            continue;
        const CEntity& picture = *pCard->m_pPicture;
        CString strCard;
        strCard.Format(" %d:%d,%d,%d,%d", pCard->m_nCard, static_cast<int>(origin.x) + picture.GetLeft(),
                       static_cast<int>(origin.y) + picture.GetTop(),
                       picture.GetWidth(), picture.GetHeight());
        strCards += strCard;
    }
    ZkmLog("unattended: screenshot of round %d, own cards%s", m_nShotRound, static_cast<const char*>(strCards));
    m_app.GetTableScene().SaveScreenshot();
}
