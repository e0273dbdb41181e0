/*
 * Lets the player force the exit, ask the others for leave, or go on playing. The number of
 * requests sent is kept in the start record and not in the dialog, so it outlasts each opening.
 * OnInitDialog sets up the buttons from that count and the record's forced-exit flag, and
 * OnAskLeave raises the count after a request has gone out.
 */
#include "game/ExitRequestDlg.h"

#include "framework/FrameworkProtocol.h"
#include "game/GameDialogHost.h"
#include "rules/RecordBytes.h"
#include "rules/RoundRecords.h"
#include "support/win/GdiUtil.h"

#include <algorithm>
#include <cstddef>

namespace {

const COLORREF kLineColour = 2906200;
const int kReasonLimit = 60;

IFrameworkApp* FrameworkApp()
{
    IGameDialogHost* pHost = GetGameDialogHost();
    return pHost ? &pHost->GetFrameworkApp() : nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CExitRequestDlg, CDialog)
    ON_COMMAND(IDC_ASK_LEAVE, OnAskLeave)
END_MESSAGE_MAP()

unsigned char* CExitRequestDlg::OwnCounter() const
{
    IFrameworkApp* pApp = FrameworkApp();
    unsigned char* pRecord = pApp ? GetStartRecord(*pApp) : nullptr;
    const int nChair = pApp ? pApp->GetChairNO() : -1;
    // The chair becomes an offset into the record below, so anything outside the table's chairs is
    // turned away.
    if (!pRecord || nChair < 0 || nChair >= kRecordChairs)
        return nullptr;
    // Points into the live record, so OnAskLeave can write through it. Each chair has four bytes:
    // chair 2 is 8 bytes in.
    return pRecord + offsetof(StartInfo, anThirdTotal) + 4 * nChair;
}

int CExitRequestDlg::GetSentRequests() const
{
    const unsigned char* pCounter = OwnCounter();
    return pCounter ? GetRecordInt(pCounter, 0) : 0;
}

int CExitRequestDlg::IsForcedExitBarred() const
{
    IFrameworkApp* pApp = FrameworkApp();
    const unsigned char* pRecord = pApp ? GetStartRecord(*pApp) : nullptr;
    // Without a record nothing bars the forced exit.
    return pRecord && GetRecordInt(pRecord, offsetof(InfoHead, bAllUserBit4000)) ? 1 : 0;
}

BOOL CExitRequestDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const int nSent = GetSentRequests();
    CString strAsk;
    // Shows what is left of the two requests: 1 after one sent, and never less than 0.
    strAsk.Format("请求退出(%d)", std::max(0, MAX_REQUESTS - nSent));
    SetDlgItemText(IDC_ASK_LEAVE, strAsk);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_ASK_LEAVE), nSent < MAX_REQUESTS);

    const HWND hAsk = ::GetDlgItem(m_hWnd, IDC_ASK_LEAVE);
    const HWND hForce = ::GetDlgItem(m_hWnd, IDOK);
    const HWND hContinue = ::GetDlgItem(m_hWnd, IDCANCEL);
    if (IsForcedExitBarred()) {
        ::ShowWindow(hForce, SW_HIDE);
        // With the forced exit hidden, the two remaining buttons are spread over the row.
        MoveWindowDpi(hAsk, 52, 110, 80, 25, TRUE);
        MoveWindowDpi(hContinue, 177, 110, 78, 25, TRUE);
    } else {
        MoveWindowDpi(hAsk, 18, 110, 80, 25, TRUE);
        MoveWindowDpi(hForce, 108, 110, 78, 25, TRUE);
        MoveWindowDpi(hContinue, 198, 110, 78, 25, TRUE);
    }
    // The edit control counts characters, while a GBK character can take two bytes; OnAskLeave
    // therefore cuts the text again.
    SendDlgItemMessageW(m_hWnd, IDC_REASON, EM_LIMITTEXT, kReasonLimit, 0);
    return TRUE;
}

BOOL CExitRequestDlg::PreTranslateMessage(MSG* pMsg)
{
    // Enter goes to the focused control (a new line in the reason), never to
    // the dialog's default button.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN)
        return FALSE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CExitRequestDlg::OnOK()
{
    // Hiding the button does not by itself stop an IDOK command, so the bar is checked again here.
    if (!IsForcedExitBarred())
        EndDialog(IDOK);
}

void CExitRequestDlg::OnAskLeave()
{
    IGameDialogHost* pHost = GetGameDialogHost();
    unsigned char* pCounter = OwnCounter();
    if (!pHost || !pCounter)
        return;
    // Zeroed, so the bytes behind a short reason go out as zeros.
    char szReason[REASON_BYTES] = {};
    const CString strReason = GetDlgItemText(IDC_REASON);
    CutGbkText(strReason, szReason, kReasonLimit);
    // A request that never left does not count against the limit.
    if (pHost->ReqExit(szReason)) {
        // The next opening of the dialog reads this count and offers one request fewer.
        PutRecordInt(pCounter, 0, GetRecordInt(pCounter, 0) + 1);
        IFrameworkApp& app = pHost->GetFrameworkApp();
        CString strLine;
        strLine.Format(" <c=%d>%s请求退出 \r\n", static_cast<int>(kLineColour),
                       static_cast<const char*>(UserNameByID(app, app.GetUserID())));
        pHost->ShowChatText(strLine);
    }
    // Closes whether or not the request went out.
    SendMessage(WM_CLOSE);
}
