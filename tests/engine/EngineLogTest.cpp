/*
 * Writes lines through WriteGameLog while a CLogCapture is in place and compares the bytes that
 * reach the log files. The capture has to exist before the first line is written, because the
 * expected stamps rest on its clock, which starts at 2012/03/07 09:05:31.
 */
#include "engine/EngineSupport.h"
#include "tests/engine/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EngineLogTest, LineLayoutInTheDailyFile)
{
    CLogCapture log;
    WriteGameLog("文件%s 打开失败!", "a.png");
    WriteGameLog("%d", 5);
    // Date, five spaces, time, six spaces, text, one CR LF.
    EXPECT_EQ("2012/03/07     09:05:31      文件a.png 打开失败!\r\n"
              "2012/03/07     09:05:31      5\r\n",
              CLogCapture::Read());
}

TEST(EngineLogTest, AfterMidnightTheNextDaysFile)
{
    CLogCapture log;
    WriteGameLog("before");
    CLogCapture::SetTime({ 2012, 3, 8, 0, 0, 1 });
    WriteGameLog("after");
    EXPECT_EQ("2012/03/07     09:05:31      before\r\n", CLogCapture::Read());
    EXPECT_EQ("2012/03/08     00:00:01      after\r\n", CLogCapture::Read("Game20120308.log"));
}

TEST(EngineLogTest, LongTextIsCutWithoutSplittingACharacter)
{
    CLogCapture log;
    std::string strChinese;
    for (int i = 0; i < 600; ++i)
        strChinese += "牌";  // two bytes each
    WriteGameLog("%s", strChinese.c_str());
    WriteGameLog("%s", ("x" + strChinese).c_str());
    const std::string strPrefix = "2012/03/07     09:05:31      ";
    // 600 characters make 1200 bytes and at most 1023 are kept. Alone that gives 1022, as byte
    // 1023 would be half a character; after the "x" it gives 1 + 1022.
    const std::string strKept = strChinese.substr(0, 1022);  // 511 characters
    EXPECT_EQ(strPrefix + strKept + "\r\n" + strPrefix + "x" + strKept + "\r\n", CLogCapture::Read());
}

} // namespace
