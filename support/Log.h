#pragma once
// The support log: one line per call, stamped with the local date and time,
// appended to the daily file "<base><YYYYMMDD>.log" in the program's folder
// through the shared log file writer (support/LogFile.h).
//
// Line: "YYYY/MM/DD  HH:MM:SS  <message>" and, with LOG_FLAG_CRLF, "\r\n".
// A line holds at most LOG_LINE_MAX bytes: a longer message is cut, and a cut
// line still ends with "\r\n". Lines are dropped before ZkmLogInit and after
// ZkmLogTerm.

const int LOG_FLAG_CRLF = 0x8;         // end each line with CR LF
const int LOG_FLAG_FILE = 0x80000;     // append each line to the daily file
const int LOG_DEFAULT_FLAGS = 0x80008;
const int LOG_LINE_MAX = 4095;         // bytes of one line, prefix and CR LF included

// Starts the log. A null name keeps the base name "ZKMLog" (cut to 259
// characters; ASCII only, the name becomes part of a file name); flags 0 keep
// the flag word 0x80008. Only the two flags above have an effect.
void ZkmLogInit(const char* pszName, int nFlags);

// Stops the log: later lines are dropped until the next ZkmLogInit.
void ZkmLogTerm();

// Formats the message printf-style and writes it as one line.
void ZkmLog(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

// Builds and writes one line of the text.
void ZkmLogWrite(const char* pszText);
