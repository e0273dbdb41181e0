#include "game/ScreenCapture.h"

#include "engine/EngineImage.h"
#include "platform/image/ImageDecode.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const char kShot[] = "ScreenCaptureTest.jpg";
const int kLeft = 96, kTop = 64, kSize = 64;
const COLORREF kColour = RGB(200, 30, 40);
const int kTolerance = 16;  // JPEG at quality 75 inside a solid area

// A borderless window of one colour on top of everything.
class CColourWindow
{
public:
    CColourWindow()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = CreateSolidBrush(kColour);
        wc.lpszClassName = L"ScreenCaptureTestWindow";
        RegisterClassW(&wc);
        m_hWnd = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, kLeft, kTop, kSize,
                                 kSize, nullptr, nullptr, wc.hInstance, nullptr);
        UpdateWindow(m_hWnd);
    }
    ~CColourWindow() { DestroyWindow(m_hWnd); }

    HWND m_hWnd;
};

void PumpMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

// Answers the first message box of a thread from a thread of its own and
// keeps the box's text.
class CMessageBoxAnswerer
{
public:
    explicit CMessageBoxAnswerer(DWORD nThread) : m_nThread(nThread)
    {
        m_hThread = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~CMessageBoxAnswerer()
    {
        WaitForSingleObject(m_hThread, INFINITE);
        CloseHandle(m_hThread);
    }

    // Waits for the answer; "" when no box came within five seconds.
    std::wstring Text()
    {
        WaitForSingleObject(m_hThread, INFINITE);
        return m_strText;
    }

private:
    static DWORD WINAPI Run(void* pParam)
    {
        auto* pSelf = static_cast<CMessageBoxAnswerer*>(pParam);
        for (int i = 0; i < 100; ++i, Sleep(50))
        {
            HWND hBox = nullptr;
            EnumThreadWindows(pSelf->m_nThread, FindBox, reinterpret_cast<LPARAM>(&hBox));
            if (!hBox)
                continue;
            wchar_t szText[512] = L"";
            GetDlgItemTextW(hBox, 0xFFFF, szText, 512);  // the box's message
            pSelf->m_strText = szText;
            PostMessageW(hBox, WM_COMMAND, IDOK, 0);
            break;
        }
        return 0;
    }

    static BOOL CALLBACK FindBox(HWND hWnd, LPARAM lParam)
    {
        wchar_t szClass[16] = L"";
        GetClassNameW(hWnd, szClass, 16);
        if (std::wstring(szClass) != L"#32770" || !IsWindowVisible(hWnd))
            return TRUE;
        *reinterpret_cast<HWND*>(lParam) = hWnd;
        return FALSE;
    }

    DWORD m_nThread;
    HANDLE m_hThread;
    std::wstring m_strText;
};

std::string ReadBytes(const char* pszPath)
{
    std::ifstream in(pszPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The red, green and blue of a pixel of the decoded shot.
COLORREF PixelAt(const EngineImage& image, int x, int y)
{
    const uint8_t* p = image.m_pPixels + (y * image.m_nWidth + x) * 4;  // B, G, R, A
    return RGB(p[2], p[1], p[0]);
}

bool Near(COLORREF a, COLORREF b)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= kTolerance && std::abs(GetGValue(a) - GetGValue(b)) <= kTolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= kTolerance;
}

}  // namespace

TEST(ScreenCapture, TheWholeScreenIsSavedTopRowFirstInItsColours)
{
    CColourWindow window;
    ASSERT_TRUE(window.m_hWnd);
    const int nCentreX = kLeft + kSize / 2, nCentreY = kTop + kSize / 2;
    EngineImage image;
    // The display server draws the window on its own time: shoot until the
    // window is in the picture.
    for (int nTry = 0; nTry < 20; ++nTry)
    {
        PumpMessages();
        GdiFlush();
        ASSERT_EQ(SaveScreenToJpeg(kShot, 75), 1);
        const std::string bytes = ReadBytes(kShot);
        ASSERT_EQ(DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), ".jpg", image), 1);
        if (Near(PixelAt(image, nCentreX, nCentreY), kColour))
            break;
        Sleep(100);
    }
    DeleteFileA(kShot);
    EXPECT_EQ(image.m_nWidth, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(image.m_nHeight, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_TRUE(Near(PixelAt(image, nCentreX, nCentreY), kColour)) << std::hex << PixelAt(image, nCentreX, nCentreY);
    // Outside the window is the empty desktop, not the window's colour.
    EXPECT_FALSE(Near(PixelAt(image, nCentreX, image.m_nHeight - 1 - nCentreY), kColour));
}

TEST(ScreenCapture, AFolderThatDoesNotExistShowsCantOpenAndWritesNothing)
{
    const char kMissing[] = "ScreenCaptureTest-no-such-folder\\shot.jpg";
    CMessageBoxAnswerer answerer(GetCurrentThreadId());
    EXPECT_EQ(SaveScreenToJpeg(kMissing, 75), 0);
    EXPECT_EQ(answerer.Text(), std::wstring(L"JpegFile :\nCan't open ") + L"ScreenCaptureTest-no-such-folder\\shot.jpg\n");
    EXPECT_EQ(GetFileAttributesA(kMissing), INVALID_FILE_ATTRIBUTES);
}
