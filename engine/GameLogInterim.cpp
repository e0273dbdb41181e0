/*
 * Formats a log entry in printf style and writes it to stderr as one line.
 */
#include "engine/GameLog.h"

#include <cstdarg>
#include <cstdio>

void WriteGameLog(const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    vfprintf(stderr, szFormat, args);
    va_end(args);
    fputc('\n', stderr);
}
