/*
 * Builds the screenshot's path in one format call and hands back an empty path when it is too
 * long.
 */
#include "game/core/ScreenshotName.h"

#include "support/Log.h"

int MakeScreenshotPath(const char* pszProgramFolder, const char* pszAppName, int nUserId, const LogTime& time,
                       CString& strPath)
{
    // 5 March 2024 at 09:07:02 ends in "_2024305_90702.jpg".
    strPath.Format("%stemp\\%s_%d_%d%d_%d.jpg", pszProgramFolder, pszAppName, nUserId, time.nYear,
                   time.nMonth * 100 + time.nDay, time.nHour * 10000 + time.nMinute * 100 + time.nSecond);
    if (strPath.GetLength() < MAX_PATH)
        return 1;
    ZkmLog("截图路径过长:%s", strPath.GetString());
    strPath.Empty();
    return 0;
}
