/*
 * Runs the game client's application object from start-up to exit. InitInstance loads the skin,
 * reads the hall's command line into m_line, starts the relay thread and then connects to the
 * server. Later calls take the user, table, chair and hall window from m_line, and names and other
 * user data from m_records. Status texts are posted to the relay thread by its id, so they appear
 * only while that thread runs. ExitInstance takes things down in a fixed order, with the
 * connection closed before the thread. CAppViewLink at the end passes the views' requests on to
 * the application and its connection.
 */
#include "framework/win/GameApp.h"

#include "framework/FrameworkMessages.h"
#include "framework/SkinManager.h"
#include "framework/win/GameCommThread.h"
#include "framework/win/GameFrameWnd.h"
#include "framework/win/GameConnection.h"
#include "framework/win/HallLink.h"
#include "framework/win/FrameworkResources.h"
#include "framework/win/TimedMsgBox.h"
#include "net/win/SocketEvent.h"
#include "platform/mfc/win/AsyncSocket.h"
#include "platform/mfc/win/Controls.h"
#include "platform/mfc/win/TextConv.h"
#include "support/FileUtil.h"
#include "support/Log.h"
#include "support/win/MachineId.h"

#include <cstring>

#include <shellapi.h>
#include <vector>

namespace {

const char kLaunchHallQuestion[] = "该程序必须从游戏大厅中启动,是否启动游戏大厅？";
const char kBadCommandLine[] = "游戏启动参数%s不正确，请从游戏大厅重新进入。";
const char kSocketInitFailed[] = "Windows通信端口初始化失败。";
const char kCommThreadFailed[] = "通讯线程创建失败。";
const char kConnecting[] = "正在连接游戏服务器......";
const char kProxyFailed[] = "无法连接代理服务器【%s】，请检查设置是否正确。";
const char kServerFailed[] = "无法连接游戏服务器，请稍后再试。";

const int kLogFlags = 0xA001D;
const DWORD kVersionFailedPauseMs = 3000;
const DWORD kConnectFailedPauseMs = 2000;
const DWORD kCommThreadStopMs = 1000;
const int kSmallScreenHeight = 600;
const UINT kDefaultPortraitIcon = 151;
// Pixels of this colour in a portrait bitmap become transparent when LoadPortraits adds it to the
// image list.
const COLORREF kPortraitMask = RGB(0, 128, 128);
const char kOpening[] = "正在打开%s...";
const int kOpeningSeconds = 20;
const char kDefaultWebBase[] = "http://127.0.0.1/";
const UINT IDD_TIMED_MSGBOX_VARIANT = 149;

// A text field of a hall record up to its first NUL or its end.
template <size_t N>
CString FieldText(const char (&field)[N])
{
    // strnlen stops at N, so a field filled to its last byte without a NUL is still read within
    // its array.
    return CString(field, static_cast<int>(strnlen(field, N)));
}

// Paths travel in MAX_PATH buffers: a longer one is refused.
CString FitPath(const CString& strPath)
{
    // The terminator needs a place too: 259 characters pass and 260 are refused. A refused path
    // comes back empty, which callers can test for.
    if (strPath.GetLength() < MAX_PATH)
        return strPath;
    ZkmLog("path too long: %.64s...", static_cast<const char*>(strPath));
    return CString();
}

}  // namespace

CGameApp::CGameApp(const char* pszAppName, int nDefaultPort, int nVersionMajor, int nVersionMinor)
    : CWinApp(pszAppName),
      m_nVersionMajor(nVersionMajor),
      m_nVersionMinor(nVersionMinor),
      m_nDefaultPort(nDefaultPort),
      m_strAppName(pszAppName)
{
    // A screen exactly 600 pixels high still counts as small.
    m_bSmallScreen = GetSystemMetrics(SM_CYSCREEN) <= kSmallScreenHeight ? 1 : 0;
    m_portraits32.Create(32, 32, ILC_COLORDDB | ILC_MASK, 4, 1);
    m_portraits16.Create(16, 16, ILC_COLORDDB | ILC_MASK, 4, 1);
}

CGameApp::~CGameApp()
{
    // After ExitInstance this finds no handle and returns at once.
    StopCommThread();
}

// [SECTION] start-up and end

BOOL CGameApp::InitInstance()
{
    // The log opens first, because the steps below write to it when they fail.
    ZkmLogInit("Game", kLogFlags);
    LoadSkin();
    if (!ParseCommandLine())
        return FALSE;
    RegisterSocketWindowClass();
    if (!AfxSocketInit()) {
        ShowMessageBox(kSocketInitFailed, MB_ICONERROR);
        return FALSE;
    }
    AfxInitRichEdit();
    // The thread has to run before ConnectServer, which posts its status texts to it and gives its
    // id to the connection as the notify thread.
    if (!StartCommThread()) {
        ShowMessageBox(kCommThreadFailed, MB_ICONERROR);
        return FALSE;
    }
    return ConnectServer();
}

// The connection closes before the relay thread ends, so its worker posts
// nothing to a thread that is going away.
int CGameApp::ExitInstance()
{
    UnloadSkin();
    CloseConnection();
    UnregisterSocketWindowClass();
    StopCommThread();
    // The log closes after StopCommThread, which may still have to report a thread that did not
    // end in time.
    ZkmLogTerm();
    return CWinApp::ExitInstance();
}

BOOL CGameApp::ParseCommandLine()
{
    CString strField;
    // On success m_line holds the parsed fields that the rest of the class works from. For a bad
    // field, strField receives the field named in the message. Either kind of refusal returns
    // FALSE and so ends InitInstance before any socket or thread is set up.
    const int nResult = ParseGameCommandLine(m_lpCmdLine, m_nDefaultPort, &m_line, &strField);
    if (nResult == COMMAND_LINE_NOT_FROM_HALL) {
        ZkmLog("started without the hall's command line");
        if (ShowMessageBox(kLaunchHallQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES)
            LaunchHall();
        return FALSE;
    }
    if (nResult == COMMAND_LINE_BAD_FIELD) {
        ZkmLog("command line refused: field %s", static_cast<const char*>(strField));
        CString strText;
        strText.Format(kBadCommandLine, static_cast<const char*>(strField));
        ShowMessageBox(strText, MB_ICONERROR);
        return FALSE;
    }
    m_bResuming = 0;
    return TRUE;
}

// The thread starts suspended so that its handle can be duplicated before it
// could end and delete its object; it is ready once its queue takes a message.
BOOL CGameApp::StartCommThread()
{
    CWinThread* pThread = AfxBeginThread(RUNTIME_CLASS(CGameCommThread), THREAD_PRIORITY_NORMAL, 0,
                                         CREATE_SUSPENDED);
    if (!pThread)
        return FALSE;
    // The duplicate is this object's own handle. It stays valid for waiting even after the thread
    // object has closed its handle and been deleted.
    HANDLE hThread = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), pThread->m_hThread, GetCurrentProcess(), &hThread, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
        ZkmLog("relay thread: its handle was not duplicated (%lu)", GetLastError());
        TerminateThread(pThread->m_hThread, 1);  // it never ran
        delete pThread;
        return FALSE;
    }
    // The id is read before ResumeThread, because from then on the thread may end and delete
    // pThread at any moment.
    const DWORD dwThreadId = pThread->m_nThreadID;
    pThread->ResumeThread();
    // Posting fails until the new thread has a message queue. Each failure waits up to 10 ms on
    // the thread's handle; any answer but a timeout means that the thread has ended or cannot be
    // waited for, and the start is given up.
    while (!::PostThreadMessageW(dwThreadId, WM_NULL, 0, 0)) {
        if (WaitForSingleObject(hThread, 10) != WAIT_TIMEOUT) {
            CloseHandle(hThread);
            return FALSE;
        }
    }
    // Id and handle are set together and only on success, so the rest of the class sees either a
    // ready thread or none.
    m_dwCommThreadId = dwThreadId;
    m_hCommThread = hThread;
    return TRUE;
}

void CGameApp::StopCommThread()
{
    // No handle means the thread never started or was stopped before, which makes repeated calls
    // harmless.
    if (!m_hCommThread)
        return;
    ::PostThreadMessageW(m_dwCommThreadId, WM_COMM_QUIT, 0, 0);
    // A thread that does not end in time is left to the end of the process:
    // ending it from outside could leave a lock or the heap half changed.
    if (WaitForSingleObject(m_hCommThread, kCommThreadStopMs) != WAIT_OBJECT_0)
        ZkmLog("relay thread did not end within %lu ms", kCommThreadStopMs);
    CloseHandle(m_hCommThread);
    m_hCommThread = nullptr;
    // With the id at 0 the status text methods post nothing more.
    m_dwCommThreadId = 0;
}

BOOL CGameApp::ConnectServer()
{
    ShowStatusText(kConnecting, 1);
    CGameConnection* pConnection = GetConnection();
    // Only Connect can set this flag, so wherever it is nonzero below, pConnection is not null.
    int bProxyFailed = 0;
    BOOL bConnected = FALSE;
    DeploymentKeys keys;
    // Without a connection object or the keys no attempt is made, and the general server message
    // is shown. The proxy settings, cipher key and notify thread are all handed over before
    // Connect.
    if (pConnection && ReadDeploymentKeys(&keys)) {
        pConnection->ReadProxySettings(GetHallIniFileName());
        pConnection->SetCipherKey(keys.abGameKey);
        pConnection->SetNotifyThread(m_dwCommThreadId);
        bConnected = pConnection->Connect(GetAppName(), m_line.szServer, m_line.nPort, &bProxyFailed);
    }
    // The key is wiped as soon as Connect is done with it, whether or not it succeeded.
    // SecureZeroMemory is used because a plain memset of a variable that is not read again may be
    // optimised away.
    SecureZeroMemory(&keys, sizeof keys);
    if (bConnected) {
        CString strText;
        // A connection alone is not enough: TRUE is returned only when the version check passes
        // too. The check also fills in the server's version numbers, which ReportToHall sends on,
        // and strText holds its message on failure.
        if (pConnection->CheckVersion(strText, &m_nServerMajor, &m_nServerMinor)) {
            ShowStatusText(nullptr, 0);
            return TRUE;
        }
        ZkmLog("the server's version check failed: %s", static_cast<const char*>(strText));
        ShowStatusText(strText, 1);
        // The pause leaves the text on screen for three seconds before the start is abandoned; a
        // failed connection gets two.
        Pause(kVersionFailedPauseMs);
    } else {
        CString strText = kServerFailed;
        if (bProxyFailed)
            strText.Format(kProxyFailed, static_cast<const char*>(pConnection->GetProxyHost()));
        ShowStatusText(strText, 1);
        Pause(kConnectFailedPauseMs);
    }
    // Both kinds of failure end here, with a null window in the report because there is no main
    // window to name.
    ReportToHall(nullptr);
    return FALSE;
}

void CGameApp::CloseConnection()
{
    if (CGameConnection* pConnection = GetConnection())
        pConnection->Disconnect();
}

// [SECTION] status texts and chat

void CGameApp::ShowStatusText(const char* pszText, int bShow)
{
    // Hiding is done by posting a null text, so pszText is ignored when bShow is 0.
    if (m_dwCommThreadId)
        PostWaitText(m_dwCommThreadId, bShow ? pszText : nullptr, 0);
}

void CGameApp::ShowStatusTextEx(const char* pszText, int nSeconds)
{
    if (m_dwCommThreadId)
        PostWaitText(m_dwCommThreadId, pszText, nSeconds);
}

void CGameApp::ShowChatText(const char* pszMarkup)
{
    // SendMessageW returns only after the chat window has handled the message, so pszMarkup need
    // not outlive this call. Without a chat window the text is dropped.
    if (HWND hChat = GetChatViewWnd())
        SendMessageW(hChat, WM_CHAT_APPEND, reinterpret_cast<WPARAM>(pszMarkup), 0);
}

namespace {

void ConfigureBox(CTimedMsgBox& box, const char* pszText, const char* pszOK, const char* pszCancel, int nSeconds,
                  int nStyle, BOOL bFocusOK, BOOL bSingleButton, int nExtraHeight)
{
    box.SetText(pszText);
    box.SetButtonText(pszOK, pszCancel);
    box.SetCountdown(nSeconds);
    box.SetStyle(nStyle);
    box.SetFocusOK(bFocusOK);
    box.SetSingleButton(bSingleButton);
    box.SetExtraHeight(nExtraHeight);
}

}  // namespace

int CGameApp::ShowMessageDlg(const char* pszText, const char* pszOK, const char* pszCancel, int& nSeconds,
                             int nStyle, BOOL bFocusOK, BOOL bSingleButton, int nExtraHeight, int nVariant)
{
    CTimedMsgBox box(nVariant ? IDD_TIMED_MSGBOX_VARIANT : IDD_TIMED_MSGBOX, m_pMainWnd);
    ConfigureBox(box, pszText, pszOK, pszCancel, LimitBoxSeconds(nSeconds), nStyle, bFocusOK, bSingleButton,
                 nExtraHeight);
    const int nResult = static_cast<int>(box.DoModal());
    // nSeconds works both ways: it brings in the countdown, limited by LimitBoxSeconds, and takes
    // back the box's countdown value after it closes.
    nSeconds = box.GetCountdown();
    return nResult;
}

void CGameApp::ShowMessageDlgModeless(const char* pszText, const char* pszOK, const char* pszCancel, int nSeconds,
                                      int nStyle, BOOL bFocusOK, BOOL bSingleButton, int nExtraHeight)
{
    // The box is made on the heap because its window stays open after this method returns.
    auto* pBox = new CTimedMsgBox2;
    ConfigureBox(*pBox, pszText, pszOK, pszCancel, LimitBoxSeconds(nSeconds), nStyle, bFocusOK, bSingleButton,
                 nExtraHeight);
    pBox->CreateAndShow();
}

// [SECTION] the hall

BOOL CGameApp::SetEnterGameData(const void* pData, size_t nLength)
{
    return m_records.SetEnterGameData(pData, nLength, m_line.nUserId, m_line.nChair, m_line.bLookOn);
}

void CGameApp::NotifyMainWnd(HWND hMainWnd)
{
    ::NotifyMainWnd(m_dwCommThreadId, GetHallWnd(), hMainWnd, m_line.nTableNo);
}

void CGameApp::ReportToHall(HWND hWnd)
{
    HallReport report{};
    // Window handles have only 32 significant bits on 64-bit Windows as well, so the narrowing to
    // the record's uint32_t loses nothing. GetHallWnd widens the hall's handle in the opposite
    // direction.
    report.dwMainWnd = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hWnd));
    report.nUserId = m_line.nUserId;
    report.nTableNo = m_line.nTableNo;
    report.nChair = m_line.nChair;
    report.nServerMajor = m_nServerMajor;
    report.bLookOn = m_line.bLookOn;
    report.bDisconnectedInPlay = m_bDisconnectedInPlay;
    report.nGameId = m_line.nGameId;
    report.nServerMinor = m_nServerMinor;
    SendHallReport(GetHallWnd(), hWnd, report);
}

HWND CGameApp::GetHallWnd() const
{
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(m_line.dwHallWnd));
}

// [SECTION] restarts and the hall's program

BOOL CGameApp::StartProgram(const CString& strPath, const CString& strArgs, int nShow)
{
    CString strCommandLine;
    // The quotes keep a path with spaces together as the first argument. With the arguments 1 2,
    // the line for C:\My Games\x.exe becomes "C:\My Games\x.exe" 1 2.
    strCommandLine.Format("\"%s\"", static_cast<const char*>(strPath));
    if (!strArgs.IsEmpty())
        strCommandLine.AppendFormat(" %s", static_cast<const char*>(strArgs));
    // CreateProcessW may write into its command line, so it gets a modifiable buffer and not a
    // constant string.
    std::wstring commandLine = GbkToWide(strCommandLine);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // Without this flag Windows ignores wShowWindow.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(nShow);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(GbkToWide(strPath).c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        ZkmLog("could not start %s (%lu)", static_cast<const char*>(strPath), GetLastError());
        return FALSE;
    }
    // Closing the two handles does not end the new program; it only gives up this process's hold
    // on them.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return TRUE;
}

void CGameApp::LaunchHall()
{
    const CString strHall = GetPlatformExePath();
    if (!strHall.IsEmpty())
        StartProgram(strHall, CString(), SW_SHOWNORMAL);
}

BOOL CGameApp::RestartSelf()
{
    m_bResuming = 1;
    // The flag has to be cleared before the command line is built from m_line in the next
    // statement.
    m_line.bLookOn = 0;
    return RelaunchWithArgs(BuildRestartCommandLine(m_line));
}

BOOL CGameApp::RelaunchWithArgs(const char* pszArgs)
{
    wchar_t path[MAX_PATH] = {};
    const DWORD nLength = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A path that does not fit is cut and reported with the full buffer size, so a length of
    // MAX_PATH is treated as a failure, like 0.
    if (nLength == 0 || nLength >= MAX_PATH)
        return FALSE;
    return StartProgram(WideToGbk(path), pszArgs, SW_SHOWMAXIMIZED);
}

BOOL CGameApp::LeaveAndClose()
{
    CGameConnection* pConnection = GetConnection();
    if (!pConnection)
        return FALSE;
    CString strError;
    // The order matters: leaving the table needs the open connection, then the views end the
    // table, and only then is the connection closed. It is closed even if leaving failed; the
    // result tells the caller which it was.
    const BOOL bLeft = pConnection->LeaveTable(strError, m_line.nUserId, m_line.nChair);
    if (IFrameworkViews* pViews = GetFrameworkViews())
        pViews->EndTable();
    CloseConnection();
    return bLeft;
}

BOOL CGameApp::ListSoundPacks(CStringArray& first, CStringArray& second)
{
    const CString strPattern = FitPath(GetExeDir() + "Sound\\*.*");
    if (strPattern.IsEmpty())
        return FALSE;
    WIN32_FIND_DATAW entry;
    HANDLE hFind = FindFirstFileW(GbkToWide(strPattern).c_str(), &entry);
    if (hFind == INVALID_HANDLE_VALUE)
        return FALSE;
    do {
        // Only folders count as packs, sorted by their first character: "0abc" goes to first and
        // "1abc" to second. Other names, including the "." and ".." entries, are passed over.
        // Names are appended, so earlier contents of the arrays remain, and TRUE may come with
        // nothing added.
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        const CString strName = WideToGbk(entry.cFileName);
        if (strName[0] == '0')
            first.Add(strName);
        else if (strName[0] == '1')
            second.Add(strName);
    } while (FindNextFileW(hFind, &entry));
    FindClose(hFind);
    return TRUE;
}

// [SECTION] users and the room

int CGameApp::IsFriend(int nUserId) const
{
    // An unknown user is answered with 0, the same as a known user who is no friend. The lookups
    // below follow this pattern with their own neutral value.
    const UserRecord* pUser = m_records.FindUser(nUserId);
    return pUser ? pUser->bFriend : 0;
}

int CGameApp::IsUnwelcomeUser(int nUserId) const
{
    const UserRecord* pUser = m_records.FindUser(nUserId);
    return pUser ? pUser->bUnwelcome : 0;
}

int CGameApp::IsKnownUser(int nUserId) const
{
    const UserRecord* pUser = m_records.FindUser(nUserId);
    return pUser ? pUser->bKnown : 0;
}

int CGameApp::IsHighlightedUser(int nUserId) const
{
    const UserRecord* pUser = m_records.FindUser(nUserId);
    return pUser && (pUser->dwFlags & USER_FLAG_HIGHLIGHTED) ? 1 : 0;
}

int CGameApp::GetUserPortraitID(int nUserId) const
{
    const UserRecord* pUser = m_records.FindUser(nUserId);
    return pUser ? pUser->nPortraitId : 0;
}

int CGameApp::GetUserChairNO(int nUserId) const
{
    const UserRecord* pUser = m_records.FindUser(nUserId);
    // Chair 0 is a real chair, so an unknown user gives -1.
    return pUser ? pUser->nChair : -1;
}

CString CGameApp::GetUserNameByID(int nUserId) const
{
    const UserRecord* pUser = m_records.FindUser(nUserId);
    return pUser ? FieldText(pUser->szName) : CString();
}

CString CGameApp::GetUserFullName(int nUserId) const
{
    char szName[CHallRecords::USER_FULL_NAME];
    m_records.GetUserFullName(nUserId, szName);
    return szName;
}

CString CGameApp::GetPlayerName(int nChair) const
{
    if (nChair < 0 || nChair >= HALL_PLAYERS)
        return CString();
    return FieldText(m_records.GetPlayer(nChair).szName);
}

CString CGameApp::GetPlayerFullName(int nChair) const
{
    // The range is tested first, since GetPlayer is called with the chair number right after it. A
    // user id of 0 counts as an empty chair and gives an empty name.
    if (nChair < 0 || nChair >= HALL_PLAYERS || m_records.GetPlayer(nChair).nUserId == 0)
        return CString();
    return GetUserFullName(m_records.GetPlayer(nChair).nUserId);
}

CString CGameApp::GetGameName() const
{
    return FieldText(m_records.GetRoom().szGameName);
}

CString CGameApp::GetRoomName() const
{
    return FieldText(m_records.GetRoom().szRoomName);
}

// [SECTION] files

CString CGameApp::GetIniFileName() const
{
    return FitPath(GetExeDir() + m_strAppName + ".ini");
}

CString CGameApp::ReadProgramIni(const wchar_t* pszSection, const wchar_t* pszKey) const
{
    const CString strIni = GetIniFileName();
    if (strIni.IsEmpty())
        return CString();
    // The buffer starts as zeros and the default is an empty text, so a missing file, section or
    // key gives an empty string. Longer values are cut to 259 characters.
    wchar_t value[MAX_PATH] = {};
    GetPrivateProfileStringW(pszSection, pszKey, L"", value, MAX_PATH, GbkToWide(strIni).c_str());
    return WideToGbk(value);
}

CString CGameApp::GetSkinPath() const
{
    return ReadProgramIni(L"SKIN", L"Path");
}

CString CGameApp::GetHallIniFileName() const
{
    return FitPath(GetHallDir() + "RozeZero.ini");
}

CString CGameApp::GetUserDataFile() const
{
    CString strFile;
    // User 42 gets users\42.dat below the hall's folder.
    strFile.Format("%susers\\%d.dat", static_cast<const char*>(GetHallDir()), m_line.nUserId);
    return FitPath(strFile);
}

CString CGameApp::GetPortraitDir() const
{
    return FitPath(GetHallDir() + "Share\\Image\\portrait\\");
}

CString CGameApp::GetTempDir() const
{
    const CString strDir = FitPath(GetExeDir() + "temp\\");
    // The call fails harmlessly when the folder is already there, so its result is not tested. The
    // folder's path is returned in either case.
    if (!strDir.IsEmpty())
        CreateDirectoryW(GbkToWide(strDir).c_str(), nullptr);
    return strDir;
}

CString CGameApp::GetWebBase() const
{
    CString strBase = ReadProgramIni(L"WEB", L"Base");
    // Trimming first makes an entry of blanks count as missing, which selects the default.
    strBase.Trim();
    if (strBase.IsEmpty())
        return kDefaultWebBase;
    // The base is returned with a closing slash, so GetSkinURL can append its relative path
    // directly.
    if (strBase[strBase.GetLength() - 1] != '/')
        strBase += '/';
    return strBase;
}

CString CGameApp::GetSkinURL() const
{
    CString strUrl;
    strUrl.Format("%sskin/%s/", static_cast<const char*>(GetWebBase()), static_cast<const char*>(m_strAppName));
    return strUrl;
}

CString CGameApp::GetAdvertURL() const
{
    // An address in the program ini takes precedence. Otherwise it is built from the room's web
    // base and the game id: for game 7 it ends in /advert/window/7/kz.htm.
    CString strUrl = ReadProgramIni(L"ADVERT", L"WWW3");
    strUrl.Trim();
    if (strUrl.IsEmpty())
        strUrl.Format("%s/advert/window/%d/kz.htm", static_cast<const char*>(FieldText(m_records.GetRoom().szWebBase)),
                      m_line.nGameId);
    return strUrl;
}

namespace {

bool IsWebAddress(const char* pszAddress)
{
    // The scheme is compared without regard to case. ShellExecuteW opens files and programs as
    // well as web pages, so OpenURL lets only these two schemes through to it.
    return _strnicmp(pszAddress, "http://", 7) == 0 || _strnicmp(pszAddress, "https://", 8) == 0;
}

DWORD WINAPI OpenUrlThread(LPVOID pParam)
{
    // The thread takes over the block that OpenURL released, so each return path frees it unless
    // it is handed on below.
    OpenUrlBlockPtr block(static_cast<OpenUrlBlock*>(pParam));
    CWaitCursor wait;
    const std::wstring url = GbkToWide(block->szUrl);
    const HINSTANCE hResult = ShellExecuteW(nullptr, nullptr, L"iexplore", url.c_str(), nullptr, SW_SHOWNORMAL);
    // ShellExecuteW reports success with a value above 32. Anything lower means that Internet
    // Explorer did not start, and the address goes to the system's default browser.
    if (reinterpret_cast<INT_PTR>(hResult) <= 32)
        ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    const HWND hMainWnd = block->hMainWnd;
    // Once posted, the block may already have been freed by the receiver, so nothing but release
    // follows, which does not touch its contents. If the post fails, the smart pointer still owns
    // the block and frees it.
    if (PostMessageW(hMainWnd, WM_URL_OPENED, reinterpret_cast<WPARAM>(block.get()), 0))
        block.release();
    return 0;
}

}  // namespace

BOOL CGameApp::OpenURL(const char* pszAddress)
{
    // The length must be below the size of szUrl, which leaves room for the terminator that the
    // memcpy below copies along.
    if (!IsWebAddress(pszAddress) || std::strlen(pszAddress) >= sizeof OpenUrlBlock::szUrl) {
        ZkmLog("web address refused: %.64s", pszAddress);
        return FALSE;
    }
    CWaitCursor wait;
    CString strText;
    // Only the first 32 bytes of the address appear in the status text; the full address goes into
    // the block.
    strText.Format(kOpening, static_cast<const char*>(CString(pszAddress).Left(32)));
    ShowStatusTextEx(strText, kOpeningSeconds);
    OpenUrlBlockPtr block(new OpenUrlBlock{});
    block->hMainWnd = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    std::memcpy(block->szUrl, pszAddress, std::strlen(pszAddress) + 1);
    HANDLE hThread = ::CreateThread(nullptr, 0, &OpenUrlThread, block.get(), 0, nullptr);
    // Ownership has not moved yet at this point, so a failed thread start frees the block on
    // return.
    if (!hThread)
        return FALSE;
    // The running thread owns the block now, and keeping it here would free it twice. TRUE
    // therefore means that the thread was started, not that a page was opened.
    block.release();
    CloseHandle(hThread);
    return TRUE;
}

// [SECTION] portraits

void CGameApp::LoadPortraits()
{
    // Removing index -1 empties a list. Both lists are rebuilt from the start, so that images
    // follow the order of the chairs.
    m_portraits32.Remove(-1);
    m_portraits16.Remove(-1);
    const CString strDir = GetPortraitDir();
    const int nPlayers = m_records.GetTable().nPlayerCount;
    // The player count comes from the table record, so it is also held to HALL_PLAYERS, the bound
    // that the chair lookups above use.
    for (int nChair = 0; nChair < nPlayers && nChair < HALL_PLAYERS; ++nChair) {
        CString strFile;
        // Portrait 5 is read from 5_0.bmp in the portrait folder.
        strFile.Format("%s%d_0.bmp", static_cast<const char*>(strDir), m_records.GetPlayer(nChair).nPortraitId);
        CBitmap bitmap;
        bitmap.Attach(LoadImageW(nullptr, GbkToWide(strFile).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
        int nImage = bitmap.m_hObject ? m_portraits32.Add(&bitmap, kPortraitMask) : -1;
        if (nImage < 0) {
            HICON hIcon = LoadIcon(kDefaultPortraitIcon);
            nImage = m_portraits32.Add(hIcon ? hIcon : LoadStandardIcon(IDI_APPLICATION));
        }
        HICON hCopy = ImageList_GetIcon(m_portraits32, nImage, ILD_NORMAL);
        m_portraits16.Add(hCopy);
        DestroyIcon(hCopy);
    }
}

// [SECTION] operating system seams

int CGameApp::ShowMessageBox(const char* pszText, UINT nType)
{
    return AfxMessageBox(pszText, nType);
}

void CGameApp::Pause(DWORD dwMilliseconds)
{
    // This blocks the calling thread and its messages. The status texts are posted to the relay
    // thread, which is not held up by it.
    Sleep(dwMilliseconds);
}

int CGameApp::ReadDeploymentKeys(DeploymentKeys* pKeys)
{
    return LoadDeploymentKeys(pKeys);
}

CString CGameApp::GetHallDir() const
{
    return GetPlatformDir();
}

CString CGameApp::GetExeDir() const
{
    char szDir[MAX_PATH];
    ::GetExeDir(szDir);
    return szDir;
}

// [SECTION] the skin and the main frame

void CGameApp::LoadSkin()
{
    if (CSkinManager* pSkin = GetSkinManager()) {
        // The files are set first because LoadSkin looks up the stored skin in the program ini.
        pSkin->SetProgramFiles(GetExeDir(), GetIniFileName());
        pSkin->LoadSkin();
    }
}

void CGameApp::UnloadSkin()
{
    if (CSkinManager* pSkin = GetSkinManager())
        pSkin->UnloadSkin();
}

IFrameworkViews* CGameApp::GetFrameworkViews()
{
    // The cast gives null both when there is no main window and when it is of another class, so
    // callers test the result.
    return dynamic_cast<CGameFrameWnd*>(m_pMainWnd);
}

HWND CGameApp::GetChatViewWnd()
{
    auto* pFrame = dynamic_cast<CGameFrameWnd*>(m_pMainWnd);
    CWnd* pChat = pFrame ? pFrame->GetChatView() : nullptr;
    return pChat ? pChat->GetSafeHwnd() : nullptr;
}

// [SECTION] CAppViewLink

IFrameworkApp& CAppViewLink::GetFrameworkApp()
{
    return m_app;
}

void CAppViewLink::SendChat(const char* pszText)
{
    // The error text is dropped: a failed send, or a missing connection, is not reported to the
    // view.
    CString strError;
    if (CGameConnection* pConnection = m_app.GetConnection())
        pConnection->SendChat(strError, pszText);
}

void CAppViewLink::CallUser(int nUserId)
{
    CString strError;
    if (CGameConnection* pConnection = m_app.GetConnection())
        pConnection->CallUser(strError, nUserId);
}

void CAppViewLink::OpenURL(const char* pszUrl)
{
    m_app.OpenURL(pszUrl);
}

CString CAppViewLink::GetPlatformDir()
{
    // The leading :: selects the global function; without it this method would call itself.
    return ::GetPlatformDir();
}

CString CAppViewLink::GetUserDataFile()
{
    return m_app.GetUserDataFile();
}

BOOL CAppViewLink::IsSmallScreen()
{
    return m_app.IsSmallScreen();
}

CImageList* CAppViewLink::GetPortraits(BOOL bSmall)
{
    // The application's flag has the opposite sense of bSmall, hence the negation. The pointer
    // refers to the application's own list, which LoadPortraits empties and refills in place.
    return &m_app.GetPortraits(!bSmall);
}

HWND CAppViewLink::GetHallWnd()
{
    return m_app.GetHallWnd();
}

HWND CAppViewLink::GetMainWnd()
{
    return m_app.m_pMainWnd ? m_app.m_pMainWnd->GetSafeHwnd() : nullptr;
}

CWnd* CAppViewLink::GetChatView()
{
    auto* pFrame = dynamic_cast<CGameFrameWnd*>(m_app.m_pMainWnd);
    return pFrame ? pFrame->GetChatView() : nullptr;
}

void CAppViewLink::StartNotifyDownload()
{
    // Without a game frame as the main window the request is ignored.
    if (auto* pFrame = dynamic_cast<CGameFrameWnd*>(m_app.m_pMainWnd))
        pFrame->StartNotifyDownload();
}
