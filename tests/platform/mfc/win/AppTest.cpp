// The application probe runs as its own process: start-up through AfxWinMain,
// InitInstance, the message loop ended by the main frame's destruction, and
// ExitInstance's code as the process's exit code.
#include "platform/mfc/win/TextConv.h"
#include "tests/platform/mfc/win/app/AppProbe.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

TEST(AppTest, ApplicationRunsFromStartUpToExitInstance)
{
    std::wstring commandLine = L"mfc_app_probe.exe " + GbkToWide(kProbeCommandLine);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessW(L"mfc_app_probe.exe", commandLine.data(), nullptr, nullptr,
                                 FALSE, 0, nullptr, nullptr, &startup, &process));
    ::CloseHandle(process.hThread);
    const DWORD waited = ::WaitForSingleObject(process.hProcess, 30000);
    DWORD exitCode = 0;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    if (waited != WAIT_OBJECT_0)
        ::TerminateProcess(process.hProcess, 1);
    ::CloseHandle(process.hProcess);
    ASSERT_EQ(waited, WAIT_OBJECT_0);
    EXPECT_EQ(exitCode, static_cast<DWORD>(kProbeAllChecks));
}

}  // namespace
