#pragma once
// CPackIndex: the header and index of one resource pack, read in one pass
// and checked against the file's length. A pack whose index or any walked
// entry lies outside the file, or whose entry has the size 0 or 0xFFFFFFFF, is
// refused with a log line: the index then stays closed.

#include "engine/PackFormat.h"

#include <cstdio>
#include <string>
#include <vector>

class CPackIndex
{
public:
    CPackIndex() : m_nCursor(0), m_nWalkCount(0) {}
    // Reads the pack at pszPath ("/" accepted for "\\").
    explicit CPackIndex(const char* pszPath);

    // Reads header and index from an open pack; pszPath names it in log lines.
    // 1 when the pack is sound, else 0 (the index is left closed).
    int ReadIndex(FILE* pFile, const char* pszPath);

    int IsOpen() const { return !m_strPath.empty(); }
    void Rewind() { m_nCursor = 0; }
    // Whether the cursor is on one of the walked entries.
    int HasEntry() const { return m_nCursor < m_nWalkCount; }
    // Extension hash of the current entry; 0 past the walked entries.
    uint32_t GetKind() const { return HasEntry() ? m_arrEntries[m_nCursor].nExtHash : 0; }
    // Moves to the next entry (whose extension hash is nFilter, when non-zero):
    // 1, or 0 when there is none (the cursor then stays on the last entry
    // looked at).
    int Next(uint32_t nFilter);
    // Copies the current entry; 0 when there is none.
    int GetEntry(PackEntry* pEntry) const;
    // Number of entries registration walks: the smaller of the two counts.
    uint32_t GetWalkCount() const { return m_nWalkCount; }
    void Close();

private:
    std::vector<PackEntry> m_arrEntries;
    unsigned char m_header[PACK_HEADER_SIZE] = {};
    std::string m_strPath;
    uint32_t m_nCursor;
    uint32_t m_nWalkCount;
};
