// The Windows side of the toolchain works end to end: a window of ours gets
// timer messages and paints Chinese text given as GBK, and a second process
// can hand it a copy-data block.
#include "platform/mfc/win/TextConv.h"
#include "tests/platform/mfc/win/CopyDataPattern.h"
#include "tests/support/win/TestSound.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

struct WindowState {
    int timerTicks = 0;
    bool painted = false;
    std::vector<unsigned char> copyData;
    ULONG_PTR copyKind = 0;
};

const wchar_t kClassName[] = L"VmbqProofWindow";
const char kTableText[] = "四色牌";

LRESULT CALLBACK ProofWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* state = reinterpret_cast<WindowState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (msg) {
    case WM_TIMER:
        if (state)
            ++state->timerTicks;
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        HFONT font = CreateFontW(40, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                                 DEFAULT_PITCH, L"WenQuanYi Zen Hei");
        HGDIOBJ old = SelectObject(dc, font);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        const std::wstring text = GbkToWide(kTableText);
        TextOutW(dc, 10, 10, text.c_str(), static_cast<int>(text.size()));
        SelectObject(dc, old);
        DeleteObject(font);
        EndPaint(hwnd, &ps);
        if (state)
            state->painted = true;
        return 0;
    }
    case WM_COPYDATA: {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (state && data) {
            state->copyKind = data->dwData;
            const auto* bytes = static_cast<const unsigned char*>(data->lpData);
            state->copyData.assign(bytes, bytes + data->cbData);
        }
        return TRUE;
    }
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class ProofWindow {
public:
    ProofWindow()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ProofWndProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kClassName;
        RegisterClassW(&wc);
        m_hwnd = CreateWindowExW(0, kClassName, L"proof", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 320, 160, nullptr, nullptr, wc.hInstance, nullptr);
        if (m_hwnd)
            SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_state));
    }
    ~ProofWindow()
    {
        if (m_hwnd)
            DestroyWindow(m_hwnd);
    }
    HWND hwnd() const { return m_hwnd; }
    WindowState& state() { return m_state; }

    // Pumps messages until done() holds or the time runs out.
    template <class Done>
    bool PumpUntil(Done done, DWORD timeoutMs)
    {
        const DWORD start = GetTickCount();
        while (!done()) {
            if (GetTickCount() - start > timeoutMs)
                return false;
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        return true;
    }

private:
    HWND m_hwnd = nullptr;
    WindowState m_state;
};

// Counts the dark pixels of the window's client area as it is on screen.
int CountDarkPixels(HWND hwnd, const RECT& area)
{
    HDC dc = GetDC(hwnd);
    int dark = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            COLORREF c = GetPixel(dc, x, y);
            if (c != CLR_INVALID && GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128)
                ++dark;
        }
    ReleaseDC(hwnd, dc);
    return dark;
}

} // namespace

TEST(Win32Proof, GbkTextConvertsToUtf16AndBack)
{
    EXPECT_EQ(GbkToWide(kTableText), std::wstring(L"\x56DB\x8272\x724C"));
    EXPECT_EQ(WideToGbk(L"\x56DB\x8272\x724C"), kTableText);
    EXPECT_EQ(GbkToWide(""), std::wstring());
}

TEST(Win32Proof, WindowReceivesTimerAndPaintsText)
{
    ProofWindow window;
    ASSERT_NE(window.hwnd(), nullptr);
    ASSERT_NE(SetTimer(window.hwnd(), 1, 10, nullptr), 0u);
    EXPECT_TRUE(window.PumpUntil([&] { return window.state().timerTicks >= 3; }, 5000));
    KillTimer(window.hwnd(), 1);

    InvalidateRect(window.hwnd(), nullptr, TRUE);
    UpdateWindow(window.hwnd());
    ASSERT_TRUE(window.PumpUntil([&] { return window.state().painted; }, 5000));

    const RECT textArea = {10, 10, 140, 55};
    const RECT blankArea = {200, 80, 300, 120};
    EXPECT_GT(CountDarkPixels(window.hwnd(), textArea), 100);
    EXPECT_EQ(CountDarkPixels(window.hwnd(), blankArea), 0);
}

TEST(Win32Proof, SecondProcessDeliversCopyDataIntact)
{
    ProofWindow window;
    ASSERT_NE(window.hwnd(), nullptr);

    wchar_t exe[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, exe, MAX_PATH), 0u);
    std::wstring sender(exe);
    sender = sender.substr(0, sender.find_last_of(L"\\/") + 1) + L"copydata_sender.exe";
    std::wstring command = L"\"" + sender + L"\" " +
        std::to_wstring(reinterpret_cast<INT_PTR>(window.hwnd()));

    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessW(sender.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &si, &pi));
    const bool arrived = window.PumpUntil([&] { return !window.state().copyData.empty(); }, 10000);
    // Keep pumping until the sender has its answer and exits.
    window.PumpUntil([&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, 10000);
    DWORD exitCode = 99;
    GetExitCodeProcess(pi.hProcess, &exitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);

    ASSERT_TRUE(arrived);
    EXPECT_EQ(window.state().copyKind, kCopyDataKind);
    EXPECT_EQ(window.state().copyData, CopyDataPattern());
    EXPECT_EQ(exitCode, 0u);
}

TEST(Win32Proof, WavePlaybackReachesTheTestDevice)
{
    ASSERT_EQ(waveOutGetNumDevs(), 1u);
    const std::string soundFile = TestSoundFilePath();
    ASSERT_FALSE(soundFile.empty());
    DeleteFileA(soundFile.c_str());
    ASSERT_EQ(TestFileSize(soundFile), 0);
    const std::string wave = SquareWaveRiff(800);
    ASSERT_TRUE(PlaySoundW(reinterpret_cast<LPCWSTR>(wave.data()), nullptr, SND_MEMORY | SND_SYNC));
    EXPECT_GE(TestFileSize(soundFile), 800);
}
