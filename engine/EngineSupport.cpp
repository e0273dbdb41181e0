/*
 * Helpers for GBK text, program-relative paths, file loading and growing arrays. Case, separator
 * and path scans advance by GbkCharLength, since the second byte of a double-byte character can
 * equal a backslash or a capital letter. MakeExePath joins a name to the folder from GetExeFolder,
 * and LoadWholeFile hands an opened file to ReadFileRange. Overlong paths and failed reads are
 * logged and yield an empty string or null. Loaded data comes from new[], and the caller has to
 * delete[] it.
 */
#include "engine/EngineSupport.h"

#include "engine/EnginePlatform.h"

#include <climits>
#include <cstring>

// ---------------------------------------------------------------------------
// [Text]

int GbkCharLength(const char* psz)
{
    // A high byte right before the terminator counts as one byte, so a scan cannot step over the
    // end of the text.
    return (static_cast<unsigned char>(psz[0]) & 0x80) && psz[1] ? 2 : 1;
}

void MakeLowerGBK(char* pszText)
{
    // A double-byte character starts with a high byte, never a capital.
    for (char* p = pszText; *p; p += GbkCharLength(p))
    {
        if (*p >= 'A' && *p <= 'Z')
            *p += 'a' - 'A';
    }
}

size_t GbkFitLength(const char* psz, size_t nBufferSize)
{
    size_t nLength = 0;
    // The strict comparison leaves a byte for the terminator: two double-byte characters in a
    // buffer of 4 give 2, not 4.
    while (psz[nLength] && nLength + GbkCharLength(psz + nLength) < nBufferSize)
        nLength += GbkCharLength(psz + nLength);
    return nLength;
}

int StrToInt(const char* pszText)
{
    const char* p = pszText;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool bNegative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    long long nValue = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        nValue = nValue * 10 + (*p - '0');
        // The cap is one above INT_MAX so that -2147483648 is still reached exactly, while
        // 99999999999 ends as 2147483647. It also keeps the 64-bit value from overflowing on long
        // digit runs.
        if (nValue > static_cast<long long>(INT_MAX) + 1)
            nValue = static_cast<long long>(INT_MAX) + 1;  // saturate, keep scanning
    }
    if (bNegative)
        return static_cast<int>(-nValue);
    return nValue > INT_MAX ? INT_MAX : static_cast<int>(nValue);
}

std::string StripQuotes(const char* pszText)
{
    const char* pFirst = strchr(pszText, '"');
    const char* pLast = strrchr(pszText, '"');
    // With fewer than two quotes the text comes back unchanged; otherwise whatever lies outside
    // the first and last quote is dropped.
    if (!pFirst || pFirst == pLast)
        return pszText;
    return std::string(pFirst + 1, pLast);
}

int SplitComma(const char* pszText, std::vector<std::string>& arrPieces)
{
    const char* pStart = pszText;
    // A comma is never the second byte of a GBK character, so a plain byte search is enough. Empty
    // pieces are kept except at the end: "a,,b," gives "a", "" and "b". Pieces are appended, and
    // the returned count includes those already in the list.
    for (const char* pComma; (pComma = strchr(pStart, ',')) != nullptr; pStart = pComma + 1)
        arrPieces.emplace_back(pStart, pComma);
    if (*pStart)
        arrPieces.emplace_back(pStart);
    return static_cast<int>(arrPieces.size());
}

// ---------------------------------------------------------------------------
// [Paths]

void ReplaceSeparatorsGBK(char* pszText, char cFrom, char cTo)
{
    for (char* p = pszText; *p; p += GbkCharLength(p))
    {
        if (*p == cFrom)
            *p = cTo;
    }
}

// Offsets of the file name and of its extension's dot (or the end) in pszPath.
static void FindNameAndExt(const char* pszPath, size_t* pnName, size_t* pnExt)
{
    size_t nName = 0;
    size_t nDot = std::string::npos;
    size_t i = 0;
    while (pszPath[i])
    {
        char c = pszPath[i];
        if (c == '\\' || c == '/' || c == ':')
        {
            nName = i + 1;
            // A dot before a separator belongs to a folder, so "data.v1\table" has no extension.
            nDot = std::string::npos;
        }
        else if (c == '.')
            nDot = i;
        i += GbkCharLength(pszPath + i);
    }
    *pnName = nName;
    *pnExt = nDot == std::string::npos ? i : nDot;
}

// Copies [pBegin, pEnd) into an ENGINE_MAX_PATH buffer; a longer piece is
// refused with a log line and leaves the buffer empty.
static void CopyPathPiece(const char* pBegin, const char* pEnd, char* pszOut)
{
    size_t nLen = static_cast<size_t>(pEnd - pBegin);
    if (nLen >= ENGINE_MAX_PATH)
    {
        WriteGameLog("路径%s过长!", pBegin);
        nLen = 0;
    }
    memcpy(pszOut, pBegin, nLen);
    pszOut[nLen] = '\0';
}

void SplitPathExt(const char* pszPath, char szExt[ENGINE_MAX_PATH])
{
    size_t nName, nExt;
    FindNameAndExt(pszPath, &nName, &nExt);
    // The extension keeps its dot and is lowered: "A.PNG" gives ".png".
    CopyPathPiece(pszPath + nExt, pszPath + nExt + strlen(pszPath + nExt), szExt);
    MakeLowerGBK(szExt);
}

void SplitPathName(const char* pszPath, char szName[ENGINE_MAX_PATH])
{
    size_t nName, nExt;
    FindNameAndExt(pszPath, &nName, &nExt);
    CopyPathPiece(pszPath + nName, pszPath + nExt, szName);
}

const char* GetExeFolder()
{
    // Worked out once, on the first call, so the returned pointer stays valid. The folder keeps
    // its trailing separator, which lets MakeExePath append a name directly.
    static const std::string s_strFolder = [] {
        std::string strPath = QueryExePath();
        size_t nName, nExt;
        FindNameAndExt(strPath.c_str(), &nName, &nExt);
        return strPath.substr(0, nName);
    }();
    return s_strFolder.c_str();
}

const char* MakeExePath(const char* pszRelative)
{
    // All calls share this buffer, so a result must be used or copied before the next call,
    // including one made through FileExistsInExeFolder.
    static char s_szPath[ENGINE_MAX_PATH];
    const char* pszFolder = GetExeFolder();
    if (strlen(pszFolder) + strlen(pszRelative) >= ENGINE_MAX_PATH)
    {
        WriteGameLog("路径%s过长!", pszRelative);
        s_szPath[0] = '\0';
        return s_szPath;
    }
    strcpy(s_szPath, pszFolder);
    strcat(s_szPath, pszRelative);
    return s_szPath;
}

int FileExistsInExeFolder(const char* pszRelative)
{
    const char* pszPath = MakeExePath(pszRelative);
    // An overlong path comes back empty and counts as missing.
    return *pszPath && EnginePathExists(pszPath);
}

// ---------------------------------------------------------------------------
// [Files]

char* ReadFileRange(FILE* pFile, const char* pszPath, uint32_t nOffset, uint32_t* pnSize)
{
    long nLength = fseek(pFile, 0, SEEK_END) == 0 ? ftell(pFile) : -1;
    if (nLength < 0 || static_cast<unsigned long>(nLength) >= UINT32_MAX)
    {
        WriteGameLog("文件%s 读取失败!", pszPath);
        return nullptr;
    }
    // Size 0 asks for the whole file and tells the caller its length. With any other offset than
    // 0, a file that has data fails the range check below.
    if (*pnSize == 0)
        *pnSize = static_cast<uint32_t>(nLength);
    // The sum is made in 64 bits, so a large offset plus size cannot wrap round and pass.
    if (static_cast<long long>(nOffset) + *pnSize > nLength)
    {
        WriteGameLog("文件%s 数据越界: 位置%u, 长度%u!", pszPath, nOffset, *pnSize);
        return nullptr;
    }
    // The extra zero byte lets text be read as a C string; it is not counted in *pnSize.
    char* pData = new char[static_cast<size_t>(*pnSize) + 1];
    pData[*pnSize] = '\0';
    if (fseek(pFile, static_cast<long>(nOffset), SEEK_SET) != 0 ||
        fread(pData, 1, *pnSize, pFile) != *pnSize)
    {
        WriteGameLog("文件%s 读取失败!", pszPath);
        delete[] pData;
        return nullptr;
    }
    return pData;
}

char* LoadWholeFile(char* pszPath, uint32_t* pnLength)
{
    // The caller's own buffer is rewritten, so it must be writable.
    ReplaceSeparatorsGBK(pszPath, '/', '\\');
    if (!*pszPath)
        return nullptr;
    FILE* pFile = OpenEngineFile(pszPath, "rb");
    if (!pFile)
    {
        WriteGameLog("文件%s 打开失败!", pszPath);
        return nullptr;
    }
    *pnLength = 0;
    char* pData = ReadFileRange(pFile, pszPath, 0, pnLength);
    fclose(pFile);
    return pData;
}

char* LoadWholeFileNoLen(char* pszPath)
{
    uint32_t nLength = 0;
    return LoadWholeFile(pszPath, &nLength);
}

// ---------------------------------------------------------------------------
// [Memory]

unsigned char* GrowArray(unsigned char* pOld, int nItemSize, int* pnCapacity, int nGrowth)
{
    int nOld = *pnCapacity;
    // Doubling an empty array would leave it empty forever: start at one item.
    int nNew = nGrowth != 0 ? nOld + nGrowth : (nOld > 0 ? 2 * nOld : 1);
    size_t nBytes = static_cast<size_t>(nItemSize) * static_cast<size_t>(nNew);
    // The new block is zeroed, so items past the old capacity start as zero. Items are moved as
    // raw bytes, and the old block is freed, so the caller must go on with the returned pointer.
    unsigned char* pNew = new unsigned char[nBytes]();
    if (pOld)
        memcpy(pNew, pOld, static_cast<size_t>(nItemSize) * static_cast<size_t>(nOld));
    delete[] pOld;
    *pnCapacity = nNew;
    return pNew;
}
