/*
 * Appends formatted report lines to one log file, which Open replaces and the destructor closes;
 * without an open file, Line does nothing.
 */
#include "standins/hall/HallReportLog.h"

#include "support/FileUtil.h"
#include "support/Log.h"

#include <cstdarg>

CHallReportLog::~CHallReportLog()
{
    if (m_pFile)
        std::fclose(m_pFile);
}

int CHallReportLog::Open(const char* pszPath)
{
    if (m_pFile)
        std::fclose(m_pFile);
    m_pFile = OpenFile(pszPath, "ab");
    if (!m_pFile)
        ZkmLog("hall: report log %s cannot be opened", pszPath);
    return m_pFile ? 1 : 0;
}

void CHallReportLog::Line(const char* pszFormat, ...)
{
    if (!m_pFile)
        return;
    va_list args;
    va_start(args, pszFormat);
    std::vfprintf(m_pFile, pszFormat, args);
    va_end(args);
    std::fputs("\r\n", m_pFile);
    // Flushing after each line keeps it even if the process ends abruptly.
    std::fflush(m_pFile);
}
