/*
 * Appends event lines to a text file and counts the bytes as they are written, so that a length
 * taken from GetSize can later be given to CutBack. Each line is flushed at once.
 */
#include "standins/tableserver/RoundRecord.h"

#include "support/Log.h"

#include <cerrno>
#include <unistd.h>

CRoundRecord::~CRoundRecord()
{
    if (m_pFile)
        std::fclose(m_pFile);
}

int CRoundRecord::Open(const char* pszPath)
{
    if (m_pFile)
        std::fclose(m_pFile);
    m_path = pszPath;
    m_nSize = 0;
    m_pFile = std::fopen(pszPath, "a");
    if (!m_pFile) {
        ZkmLog("tableserver: cannot open the round record %s", pszPath);
        return 0;
    }
    // In append mode the starting position is up to the C library, so the seek must come before
    // ftell can give the length.
    std::fseek(m_pFile, 0, SEEK_END);
    m_nSize = std::ftell(m_pFile);
    return 1;
}

int CRoundRecord::CutBack(long long nBytes)
{
    if (!m_pFile)
        return 0;
    if (m_nSize < nBytes) {
        ZkmLog("tableserver: the round record %s holds less than the saved state saw", m_path.c_str());
        return 0;
    }
    // Buffered text goes out before the cut, or it would land behind it.
    if (std::fflush(m_pFile) != 0 || ftruncate(fileno(m_pFile), static_cast<off_t>(nBytes)) != 0) {
        ZkmLog("tableserver: cannot cut the round record %s back (%d)", m_path.c_str(), errno);
        return 0;
    }
    m_nSize = nBytes;
    return 1;
}

void CRoundRecord::Line(const std::string& words, const std::vector<int>& numbers)
{
    if (!m_pFile)
        return;
    std::string line = words;
    for (int n : numbers)
        line += " " + std::to_string(n);
    line += "\n";
    std::fputs(line.c_str(), m_pFile);
    std::fflush(m_pFile);
    m_nSize += static_cast<long long>(line.size());
}
