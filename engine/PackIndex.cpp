/*
 * Loads a pack's index into memory and steps a cursor over its walked entries. ReadIndex closes
 * the index first, then checks the header, the index size and the walked entries, and sets the
 * path last; since IsOpen tests that path, a failed check leaves the index closed. The cursor
 * works on the decoded copy, so the constructor can close the file after reading.
 */
#include "engine/PackIndex.h"

#include "engine/EnginePlatform.h"
#include "engine/EngineSupport.h"

#include <algorithm>

CPackIndex::CPackIndex(const char* pszPath) : m_nCursor(0), m_nWalkCount(0)
{
    std::string strPath(pszPath);
    ReplaceSeparatorsGBK(&strPath[0], '/', '\\');
    FILE* pFile = OpenEngineFile(strPath.c_str(), "rb");
    if (!pFile)
        return;
    ReadIndex(pFile, strPath.c_str());
    fclose(pFile);
}

// Length of an open file; -1 when it cannot be told or exceeds 32-bit offsets.
static long long FileLength(FILE* pFile)
{
    if (fseek(pFile, 0, SEEK_END) != 0)
        return -1;
    // Measuring leaves the position at the end, so the seek back to 0 is part of the test:
    // ReadIndex reads the header from there.
    long nLength = ftell(pFile);
    if (nLength < 0 || static_cast<unsigned long long>(nLength) > UINT32_MAX ||
        fseek(pFile, 0, SEEK_SET) != 0)
        return -1;
    return nLength;
}

// Why an entry cannot be read from a pack of nLength bytes, or null.
static const char* CheckEntry(const PackEntry& entry, long long nLength)
{
    if (entry.nSize == 0 || entry.nSize == UINT32_MAX)
        return "长度无效";
    // Added in 64 bits, so an offset near 4 GB cannot wrap past the test.
    if (static_cast<long long>(entry.nOffset) + entry.nSize > nLength)
        return "超出文件";
    return nullptr;
}

int CPackIndex::ReadIndex(FILE* pFile, const char* pszPath)
{
    Close();
    long long nLength = FileLength(pFile);
    if (nLength < PACK_HEADER_SIZE || fread(m_header, 1, PACK_HEADER_SIZE, pFile) != PACK_HEADER_SIZE)
    {
        WriteGameLog("资源包%s文件头不完整!", pszPath);
        Close();
        return 0;
    }
    uint32_t nWalk = ReadPackU32(m_header + PACK_WALK_COUNT_OFFSET);
    uint32_t nStored = ReadPackU32(m_header + PACK_STORED_COUNT_OFFSET);
    // Tested before the allocation, so a count cannot ask for more memory than the file has bytes:
    // 3 entries need 176 + 96 = 272.
    if (PACK_HEADER_SIZE + static_cast<long long>(nStored) * PACK_ENTRY_SIZE > nLength)
    {
        WriteGameLog("资源包%s索引超出文件: %u项!", pszPath, nStored);
        Close();
        return 0;
    }
    std::vector<unsigned char> arrBytes(static_cast<size_t>(nStored) * PACK_ENTRY_SIZE);
    if (fread(arrBytes.data(), 1, arrBytes.size(), pFile) != arrBytes.size())
    {
        WriteGameLog("资源包%s索引读取失败!", pszPath);
        Close();
        return 0;
    }
    // Entries past the walk count are decoded but neither checked nor reachable by the cursor.
    m_nWalkCount = std::min(nWalk, nStored);
    m_arrEntries.resize(nStored);
    for (uint32_t i = 0; i < nStored; ++i)
        m_arrEntries[i] = DecodePackEntry(arrBytes.data() + i * PACK_ENTRY_SIZE);
    for (uint32_t i = 0; i < m_nWalkCount; ++i)
    {
        if (const char* pszFault = CheckEntry(m_arrEntries[i], nLength))
        {
            WriteGameLog("资源包%s第%u项%s: 位置%u, 长度%u!", pszPath, i, pszFault,
                         m_arrEntries[i].nOffset, m_arrEntries[i].nSize);
            Close();
            return 0;
        }
    }
    m_strPath = pszPath;
    return 1;
}

int CPackIndex::Next(uint32_t nFilter)
{
    // The search starts behind the cursor, so entry 0 is not returned here: after opening or
    // Rewind, take it with GetKind or GetEntry before calling Next.
    for (uint32_t i = m_nCursor + 1; i < m_nWalkCount; ++i)
    {
        m_nCursor = i;
        if (nFilter == 0 || m_arrEntries[i].nExtHash == nFilter)
            return 1;
    }
    return 0;
}

int CPackIndex::GetEntry(PackEntry* pEntry) const
{
    if (!HasEntry())
        return 0;
    *pEntry = m_arrEntries[m_nCursor];
    return 1;
}

void CPackIndex::Close()
{
    m_arrEntries.clear();
    m_strPath.clear();
    std::fill(m_header, m_header + PACK_HEADER_SIZE, 0);
    m_nCursor = 0;
    m_nWalkCount = 0;
}
