#pragma once
// Where a screenshot goes: "<program folder>temp\\<name>.jpg", the name made
// of the application name, the own user id and the local time.

#include "platform/mfc/core/CString.h"
#include "support/LogFile.h"

// The name is "<app>_<user id>_<year><month * 100 + day>_<hour * 10000 +
// minute * 100 + second>", all without leading zeros. 1, or 0 with a log
// line and an empty path when the path would not fit a path buffer.
int MakeScreenshotPath(const char* pszProgramFolder, const char* pszAppName, int nUserId, const LogTime& time,
                       CString& strPath);
