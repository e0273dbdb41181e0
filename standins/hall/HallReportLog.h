#pragma once
// The hall's record of what the client told it, one line per message, for
// the tests and whoever runs the local table:
//
//   mainwnd <window> table <n>                 the client named its main window
//   mainwnd <window> table <n> refused <why>
//   sent <kind> <bytes> to <window>            a copy-data block went out
//   report <kind> window <w> user <u> table <t> chair <c> server <major>.<minor>
//          lookon <0|1> lost <0|1> game <id> from <sender window>
//                                              a HallReport (one line)
//   refused copydata <kind> <bytes>
//   notify <window> <word>
//   userinfo <window> <user id>

#include <cstdio>

class CHallReportLog {
public:
    CHallReportLog() = default;
    ~CHallReportLog();
    CHallReportLog(const CHallReportLog&) = delete;
    CHallReportLog& operator=(const CHallReportLog&) = delete;

    // Opens the file for appending. 1, or 0 with a log line.
    int Open(const char* pszPath);
    // Writes one line, flushed at once (nothing without a file).
    void Line(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));

private:
    std::FILE* m_pFile = nullptr;
};
