#include "standins/tableserver/RoundRecord.h"

#include "support/Log.h"

CRoundRecord::~CRoundRecord()
{
    if (m_pFile)
        std::fclose(m_pFile);
}

int CRoundRecord::Open(const char* pszPath)
{
    if (m_pFile)
        std::fclose(m_pFile);
    m_pFile = std::fopen(pszPath, "a");
    if (!m_pFile) {
        ZkmLog("tableserver: cannot open the round record %s", pszPath);
        return 0;
    }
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
}
