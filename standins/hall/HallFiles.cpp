/*
 * Writes the ini files, player file and portrait that the client expects in the hall's folders.
 * The ini writers fill a table of keys and values and pass it to WriteIniValues; files in
 * subfolders have MakeFolders run first. Failure is reported as 0, and what was written before it
 * stays on disk.
 */
#include "standins/hall/HallFiles.h"

#include "platform/mfc/win/TextConv.h"
#include "support/FileUtil.h"
#include "support/Log.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const int PORTRAIT_SIZE = 32;
const COLORREF PORTRAIT_MASK = RGB(0, 128, 128);

// Both pointers are borrowed, so the strings must outlive the WriteIniValues call.
struct IniValue {
    const wchar_t* pszKey;
    const wchar_t* pszValue;
};

int WriteIniValues(const char* pszIniPath, const wchar_t* pszSection, const IniValue* pValues, int nCount)
{
    const std::wstring path = GbkToWide(pszIniPath);
    // A new file starts as UTF-16, so the profile functions keep Chinese
    // values whatever the system's code page is; an existing one keeps its form.
    if (HANDLE hFile = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        hFile != INVALID_HANDLE_VALUE) {
        // CREATE_NEW fails when the file exists, so the byte order mark goes only into a file made
        // just now.
        const uint8_t bom[2] = {0xFF, 0xFE};
        DWORD nWritten = 0;
        WriteFile(hFile, bom, sizeof bom, &nWritten, nullptr);
        CloseHandle(hFile);
    }
    for (int i = 0; i < nCount; ++i) {
        if (!WritePrivateProfileStringW(pszSection, pValues[i].pszKey, pValues[i].pszValue, path.c_str())) {
            ZkmLog("hall: %s cannot be written", pszIniPath);
            return 0;
        }
    }
    return 1;
}

// Creates the folder and those above it (the hall folder itself exists).
int MakeFolders(const char* pszHallDir, const char* const* ppszParts)
{
    CString folder = pszHallDir;
    // The list must end with a null pointer. Each level is created before the one inside it,
    // because CreateDirectoryW makes only the last folder of a path.
    for (; *ppszParts; ++ppszParts) {
        folder += *ppszParts;
        folder += "\\";
        // A folder that is already there counts as made, so repeated calls succeed.
        if (!CreateDirectoryW(GbkToWide(folder).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            ZkmLog("hall: folder %s cannot be made", static_cast<const char*>(folder));
            return 0;
        }
    }
    return 1;
}

// A bottom-up 24-bit picture: a disc of the colour on the mask colour.
std::vector<uint8_t> PortraitBitmap(COLORREF colour)
{
    const int nRowBytes = PORTRAIT_SIZE * 3;  // already a multiple of 4
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = PORTRAIT_SIZE;
    info.biHeight = PORTRAIT_SIZE;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = nRowBytes * PORTRAIT_SIZE;
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof file + sizeof info;
    // Headers of 14 + 40 bytes and 32 rows of 96 bytes give 54 + 3072 = 3126 bytes.
    file.bfSize = file.bfOffBits + info.biSizeImage;

    std::vector<uint8_t> bytes(file.bfSize);
    std::memcpy(bytes.data(), &file, sizeof file);
    std::memcpy(bytes.data() + sizeof file, &info, sizeof info);
    uint8_t* pPixel = bytes.data() + file.bfOffBits;
    const int nCentre = PORTRAIT_SIZE / 2, nRadius = PORTRAIT_SIZE / 2 - 2;
    for (int y = 0; y < PORTRAIT_SIZE; ++y) {
        for (int x = 0; x < PORTRAIT_SIZE; ++x, pPixel += 3) {
            const int dx = x - nCentre, dy = y - nCentre;
            // With centre 16 and radius 14, the pixel at x = 2, y = 16 has 196 <= 196 and takes
            // the colour; at x = 1 it is 225 and takes the mask.
            const COLORREF c = dx * dx + dy * dy <= nRadius * nRadius ? colour : PORTRAIT_MASK;
            // 24-bit bitmaps store blue first, then green and red.
            pPixel[0] = GetBValue(c);
            pPixel[1] = GetGValue(c);
            pPixel[2] = GetRValue(c);
        }
    }
    return bytes;
}

}  // namespace

int WriteLauncherIni(const char* pszIniPath, const char* pszHallExePath)
{
    const std::wstring exePath = GbkToWide(pszHallExePath);
    // exePath is a named variable because the table keeps only its pointer; a temporary would be
    // gone before the write.
    const IniValue values[] = {{L"ExePath", exePath.c_str()}};
    return WriteIniValues(pszIniPath, L"SYSTEM", values, 1);
}

int WriteHallIni(const char* pszHallDir)
{
    const IniValue values[] = {{L"Need", L"0"}, {L"Port", L"1080"}, {L"Sock", L"3"},
                               {L"Host", L""},  {L"User", L""},     {L"pwd", L""}};
    return WriteIniValues(CString(pszHallDir) + "RozeZero.ini", L"PROXY", values, 6);
}

int WritePlayerFile(const char* pszHallDir, int nUserId)
{
    const char* const parts[] = {"users", nullptr};
    const IniValue values[] = {
        {L"FriendColor", L"8421440"}, {L"KnowColor", L"10715996"}, {L"UnwelcomeColor", L"3158064"}};
    // The folder comes first, since the profile functions create a missing file but not its
    // folder; if it cannot be made, nothing is written.
    return MakeFolders(pszHallDir, parts) &&
           WriteIniValues(PlayerFilePath(pszHallDir, nUserId), L"PLAYER", values, 3);
}

int WritePortrait(const char* pszHallDir, int nPortraitId, unsigned long colour)
{
    const char* const parts[] = {"Share", "Image", "portrait", nullptr};
    if (!MakeFolders(pszHallDir, parts))
        return 0;
    const CString path = PortraitPath(pszHallDir, nPortraitId);
    const std::vector<uint8_t> bytes = PortraitBitmap(colour);
    std::FILE* pFile = OpenFile(path, "wb");
    const bool bWritten = pFile && std::fwrite(bytes.data(), 1, bytes.size(), pFile) == bytes.size();
    // fwrite may leave bytes in the buffer, so a full count alone does not prove success; fclose
    // writes out the rest, and its failure counts too.
    if (pFile && std::fclose(pFile) != 0)
        return 0;
    if (!bWritten)
        ZkmLog("hall: portrait %s cannot be written", static_cast<const char*>(path));
    return bWritten ? 1 : 0;
}

CString PlayerFilePath(const char* pszHallDir, int nUserId)
{
    CString path;
    path.Format("%susers\\%d.dat", pszHallDir, nUserId);
    return path;
}

CString PortraitPath(const char* pszHallDir, int nPortraitId)
{
    CString path;
    path.Format("%sShare\\Image\\portrait\\%d_0.bmp", pszHallDir, nPortraitId);
    return path;
}
