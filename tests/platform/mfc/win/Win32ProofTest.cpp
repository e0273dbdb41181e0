// The Windows side of the toolchain works end to end: a window of ours gets
// timer messages and paints Chinese text given as GBK, and a second process
// can hand it a copy-data block.
#include "platform/mfc/win/TextConv.h"
#include "tests/platform/mfc/win/CopyDataPattern.h"
#include "tests/support/win/TestSound.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <richedit.h>

#include <string>
#include <vector>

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

// What draw puts black on a white one-bit bitmap, as its rows.
template <class Draw>
std::vector<uint8_t> DrawnBits(Draw draw)
{
    const int kSize = 48;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(kSize, kSize, 1, 1, nullptr);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    RECT all = {0, 0, kSize, kSize};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    draw(dc, all);
    std::vector<uint8_t> bits(kSize * kSize / 8);
    GetBitmapBits(bitmap, static_cast<LONG>(bits.size()), bits.data());
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return bits;
}

// Each character of kTableText comes out as a glyph of its own: unlike the
// next one and unlike what a character no font has (U+FFFF) comes out as.
template <class BitsOf>
void ExpectOwnGlyphs(BitsOf bitsOf)
{
    const std::vector<uint8_t> missing = bitsOf(0xFFFF);
    std::vector<std::vector<uint8_t>> glyphs;
    for (wchar_t ch : GbkToWide(kTableText))
        glyphs.push_back(bitsOf(ch));
    for (size_t i = 0; i < glyphs.size(); ++i) {
        EXPECT_TRUE(glyphs[i] != missing) << "character " << i << " is the missing glyph";
        EXPECT_TRUE(glyphs[i] != glyphs[(i + 1) % glyphs.size()]) << "character " << i << " looks like the next";
    }
}

} // namespace

// The fonts the system draws our windows with: captions, dialog templates
// (which ask for "宋体"), controls without a font of their own, message
// boxes and the system font. Each draws Chinese, not the box of a missing
// glyph: under Wine that is the prefix's font set-up (cmake/wine-harness).
TEST(Win32Proof, SystemFontsDrawChineseCharacters)
{
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    LOGFONTW dialog = {};
    dialog.lfHeight = -12;  // 9 points at 96 dpi
    dialog.lfCharSet = DEFAULT_CHARSET;
    wcscpy(dialog.lfFaceName, GbkToWide("宋体").c_str());
    LOGFONTW shell = dialog;
    wcscpy(shell.lfFaceName, L"MS Shell Dlg");
    LOGFONTW gui = {};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
    LOGFONTW system = {};
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof system, &system);
    const struct {
        const char* pszName;
        LOGFONTW font;
    } cases[] = {
        {"caption", metrics.lfCaptionFont}, {"dialog template", dialog}, {"shell dialog", shell},
        {"default GUI", gui},               {"message box", metrics.lfMessageFont}, {"system", system},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        HFONT font = CreateFontIndirectW(&c.font);
        ASSERT_TRUE(font);
        ExpectOwnGlyphs([&](wchar_t ch) {
            return DrawnBits([&](HDC dc, const RECT&) {
                HGDIOBJ old = SelectObject(dc, font);
                SetBkMode(dc, TRANSPARENT);
                TextOutW(dc, 4, 4, &ch, 1);
                SelectObject(dc, old);
            });
        });
        DeleteObject(font);
    }
}

// The chat is a rich edit control in "宋体" of the Chinese character set at
// 12 pixels; rich edit draws with the font it is given, following no link.
// What the control shows on the screen is compared.
TEST(Win32Proof, RichEditDrawsChineseInTheChatsFont)
{
    ASSERT_TRUE(LoadLibraryW(L"riched20.dll"));
    HWND hEdit = CreateWindowExW(0, RICHEDIT_CLASSW, L"", WS_POPUP | WS_VISIBLE | ES_MULTILINE | ES_READONLY, 0, 0,
                                 48, 48, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(hEdit);
    ExpectOwnGlyphs([&](wchar_t ch) {
        const wchar_t text[] = {ch, 0};
        SetWindowTextW(hEdit, text);
        CHARFORMAT2W format = {};
        format.cbSize = sizeof format;
        format.dwMask = CFM_FACE | CFM_CHARSET | CFM_SIZE;
        format.yHeight = 180;  // 12 pixels in twips
        format.bCharSet = GB2312_CHARSET;
        wcscpy(format.szFaceName, GbkToWide("宋体").c_str());
        SendMessageW(hEdit, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
        InvalidateRect(hEdit, nullptr, TRUE);
        UpdateWindow(hEdit);
        return DrawnBits([&](HDC dc, const RECT& all) {
            HDC screen = GetDC(hEdit);
            BitBlt(dc, 0, 0, all.right, all.bottom, screen, 0, 0, SRCCOPY);
            ReleaseDC(hEdit, screen);
        });
    });
    DestroyWindow(hEdit);
}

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
