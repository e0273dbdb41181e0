/*
 * Copies the desktop into a memory bitmap, reads its rows back, converts them to 24-bit RGB and
 * hands them to JpegFile. The rows stay bottom-up throughout, which is the order JpegFile expects.
 * Only depths of 16 and 32 bits get past the check, and each failure returns 0.
 */
#include "game/ScreenCapture.h"

#include "game/core/JpegFile.h"
#include "game/core/ScreenPixels.h"
#include "support/Log.h"

#include <windows.h>

#include <vector>

namespace {

// The screen's rows as the device keeps them, bottom row first, each padded
// to 4 bytes; false when they cannot be read.
bool CaptureScreenRows(HDC hScreen, int nBitsPerPixel, int nWidth, int nHeight, std::vector<BYTE>& bits)
{
    HDC hMemory = CreateCompatibleDC(hScreen);
    HBITMAP hBitmap = CreateCompatibleBitmap(hScreen, nWidth, nHeight);
    bool bRead = false;
    if (hMemory && hBitmap)
    {
        HGDIOBJ hOld = SelectObject(hMemory, hBitmap);
        const BOOL bCopied = BitBlt(hMemory, 0, 0, nWidth, nHeight, hScreen, 0, 0, SRCCOPY);
        // GetDIBits requires that the bitmap is not selected into a device context, so the old one
        // goes back first.
        SelectObject(hMemory, hOld);

        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = nWidth;
        info.bmiHeader.biHeight = nHeight;  // bottom-up
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = static_cast<WORD>(nBitsPerPixel);
        info.bmiHeader.biCompression = BI_RGB;
        // Fewer rows than asked for count as a failure, so a partial picture is not saved.
        bRead = bCopied && GetDIBits(hMemory, hBitmap, 0, static_cast<UINT>(nHeight), bits.data(), &info,
                                     DIB_RGB_COLORS) == nHeight;
    }
    if (hBitmap)
        DeleteObject(hBitmap);
    if (hMemory)
        DeleteDC(hMemory);
    return bRead;
}

}  // namespace

int SaveScreenToJpeg(const char* pszPath, int nQuality)
{
    HWND hDesktop = GetDesktopWindow();
    HDC hScreen = GetDC(hDesktop);
    if (!hScreen)
        return 0;
    const int nBitsPerPixel = GetDeviceCaps(hScreen, BITSPIXEL);
    const int nWidth = GetDeviceCaps(hScreen, HORZRES);
    const int nHeight = GetDeviceCaps(hScreen, VERTRES);
    if (nBitsPerPixel != 16 && nBitsPerPixel != 32)
    {
        ReleaseDC(hDesktop, hScreen);
        ZkmLog("屏幕色深%d位不能截图", nBitsPerPixel);
        return 0;
    }
    // Rows are rounded up to 4 bytes, as GetDIBits writes them: 1367 pixels at 16 bits take 2734
    // bytes and get a stride of 2736. A smaller value would make the buffer too short.
    const int nStride = (nWidth * nBitsPerPixel + 31) / 32 * 4;
    std::vector<BYTE> bits(static_cast<size_t>(nStride) * nHeight);
    const bool bCaptured = CaptureScreenRows(hScreen, nBitsPerPixel, nWidth, nHeight, bits);
    ReleaseDC(hDesktop, hScreen);
    if (!bCaptured)
    {
        ZkmLog("截屏失败");
        return 0;
    }
    // The RGB rows have no padding, unlike the captured ones, since JpegFile steps by exactly
    // three bytes per pixel.
    std::vector<BYTE> rgb(static_cast<size_t>(nWidth) * 3 * nHeight);
    ScreenRowsToRgb(bits.data(), nBitsPerPixel, nWidth, nHeight, nStride, rgb.data());
    return JpegFile().WriteRgbToFile(pszPath, rgb.data(), nWidth, nHeight, nQuality);
}
