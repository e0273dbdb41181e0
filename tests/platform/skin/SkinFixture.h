#pragma once
// Skin folders for the skin tests: a temporary folder under the test's
// working directory, skin.ini files (written as UTF-16, so GBK texts survive
// any code page) and solid-colour bitmap files.

#include "platform/mfc/win/TextConv.h"

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A folder with an absolute path ending in a backslash, removed with all its
// content when the object goes.
class CTempSkinFolder {
public:
    explicit CTempSkinFolder(const char* pszName)
    {
        char cwd[MAX_PATH];
        GetCurrentDirectoryA(sizeof cwd, cwd);
        m_path = std::string(cwd) + "\\" + pszName + "\\";
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~CTempSkinFolder() { std::filesystem::remove_all(m_path); }
    CTempSkinFolder(const CTempSkinFolder&) = delete;
    CTempSkinFolder& operator=(const CTempSkinFolder&) = delete;

    const std::string& Path() const { return m_path; }
    // The folder's sub-folder (made when missing) with its trailing backslash.
    std::string Sub(const std::string& name) const
    {
        std::filesystem::create_directories(m_path + name);
        return m_path + name + "\\";
    }

private:
    std::string m_path;
};

// Writes the GBK text as a UTF-16 ini file with its byte-order mark.
inline void WriteIniFile(const std::string& path, const char* pszText)
{
    const std::wstring text = L"\xFEFF" + GbkToWide(pszText);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size() * 2));
}

// A 24-bit bitmap file of one colour.
inline void WriteBitmapFile(const std::string& path, int nWidth, int nHeight, COLORREF colour)
{
    const int nStride = (nWidth * 3 + 3) & ~3;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = nWidth;
    info.biHeight = nHeight;
    info.biPlanes = 1;
    info.biBitCount = 24;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(nStride * nHeight);
    std::vector<uint8_t> pixels(static_cast<size_t>(nStride * nHeight));
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x) {
            uint8_t* p = &pixels[static_cast<size_t>(y * nStride + x * 3)];
            p[0] = GetBValue(colour);
            p[1] = GetGValue(colour);
            p[2] = GetRValue(colour);
        }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
}

inline SIZE BitmapSize(HBITMAP hBitmap)
{
    BITMAP bm{};
    GetObjectW(hBitmap, sizeof bm, &bm);
    return SIZE{bm.bmWidth, bm.bmHeight};
}

// The colour the window's WM_ERASEBKGND leaves on a white memory canvas.
inline COLORREF ErasedColour(HWND hWnd)
{
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 8;
    info.bmiHeader.biHeight = 8;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HBITMAP canvas = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, canvas);
    RECT all{0, 0, 8, 8};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SendMessageW(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    const COLORREF colour = GetPixel(dc, 2, 2);
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    return colour;
}
