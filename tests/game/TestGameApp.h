#pragma once
// The application of the game tests: a CWinApp that is the game's dialog
// host over the framework tests' fake application, writing down the chat
// lines and exit requests it gets. One per test program (TestGameApp.cpp).

#include "game/GameDialogHost.h"
#include "platform/mfc/win/Mfc.h"
#include "rules/RecordBytes.h"
#include "tests/framework/FakeFrameworkApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CTestGameApp : public CWinApp, public IGameDialogHost {
public:
    IFrameworkApp& GetFrameworkApp() override { return *m_pApp; }
    void ShowChatText(const char* pszMarkup) override { m_chat.push_back(pszMarkup); }
    CString GetPortraitDir() override { return m_strPortraitDir; }
    int ReqExit(const char* pszReason) override
    {
        m_reasons.push_back(pszReason);
        return m_nReqExitResult;
    }

    // A fresh table: own user 101 in chair 1, players 100..103 named
    // "甲" "乙" "丙" "丁", an empty start record.
    void Reset(uint32_t dwRoomFlags = 0)
    {
        m_pApp = std::make_unique<CFakeApp>();
        const char* names[] = {"甲", "乙", "丙", "丁"};
        for (int nChair = 0; nChair < 4; ++nChair)
            m_pApp->Seat(100 + nChair, nChair, 0, names[nChair]);
        RoomInfo room{};
        room.dwFlags = dwRoomFlags;
        ASSERT_EQ(m_pApp->StoreSeats(room), 1);
        m_chat.clear();
        m_reasons.clear();
        m_nReqExitResult = 1;
        m_strPortraitDir = "Z:\\nonexistent\\";
    }
    void PutStartInt(int nOffset, int nValue) { PutRecordInt(m_pApp->m_abGameData, nOffset, nValue); }
    int GetStartInt(int nOffset) { return GetRecordInt(m_pApp->m_abGameData, nOffset); }

    std::unique_ptr<CFakeApp> m_pApp = std::make_unique<CFakeApp>();
    std::vector<std::string> m_chat;
    std::vector<std::string> m_reasons;
    int m_nReqExitResult = 1;
    CString m_strPortraitDir;
};

extern CTestGameApp g_testApp;

// Handles the messages waiting in this thread's queue.
inline void PumpMessages()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// A dialog of the game whose test runs inside its modal loop: m_onInit
// looks at the new dialog and posts the commands that end it.
template <class TDialog>
class CDrivenDialog : public TDialog {
public:
    using TDialog::TDialog;
    std::function<void(CDialog&)> m_onInit;

protected:
    BOOL OnInitDialog() override
    {
        const BOOL bResult = TDialog::OnInitDialog();
        if (m_onInit)
            m_onInit(*this);
        return bResult;
    }
};
