/*
 * Compares the log's files byte for byte, with the time taken from g_now through a clock hook. The
 * fixture installs the hook and each test names its file with Track() before logging, so that it
 * starts empty and is removed afterwards. The tests then go through the flags, the change of day,
 * the length limit, threads and stopping.
 */
#include "support/Log.h"

#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The time the log sees. A test may change it between two lines, but not while threads are
// logging, as it has no lock.
LogTime g_now;

void FixedClock(LogTime* pTime)
{
    *pTime = g_now;
}

// The tests run in the program's folder, where the log files go.
std::string ReadFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& name)
{
    return std::ifstream(name).good();
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_now = {2012, 3, 7, 9, 5, 31};
        LogFileSetClock(FixedClock);
    }
    void TearDown() override
    {
        // The log is stopped before its clock is taken away and its files are removed.
        ZkmLogTerm();
        LogFileSetClock(nullptr);
        for (const std::string& name : m_files)
            std::remove(name.c_str());
    }
    // A file name the test will write, removed before and after.
    std::string Track(const std::string& name)
    {
        // Log lines are appended, so a file left by an earlier run would spoil the exact
        // comparisons.
        std::remove(name.c_str());
        m_files.push_back(name);
        return name;
    }

private:
    std::vector<std::string> m_files;
};

} // namespace

// Runs first: the defaults are those of a log never initialised before.
TEST_F(LogTest, DefaultsAreZkmLogWithCrLf)
{
    std::string file = Track("ZKMLog20120307.log");
    ZkmLogInit(nullptr, 0);
    ZkmLog("%s", "x");
    EXPECT_EQ("2012/03/07  09:05:31  x\r\n", ReadFile(file));
}

TEST_F(LogTest, ExactLineInTheDaysFile)
{
    std::string file = Track("LogTestGame20120307.log");
    ZkmLogInit("LogTestGame", 0xA001D);
    ZkmLog("%d", 5);
    EXPECT_EQ("2012/03/07  09:05:31  5\r\n", ReadFile(file));
}

TEST_F(LogTest, OnlyTheTwoFlagsMatter)
{
    std::string file = Track("LogTestFlags20120307.log");
    ZkmLogInit("LogTestFlags", LOG_FLAG_CRLF);
    ZkmLog("built, not written");
    EXPECT_FALSE(FileExists(file));

    ZkmLogInit("LogTestFlags", LOG_FLAG_FILE);
    ZkmLog("a");
    ZkmLog("b");
    // Without LOG_FLAG_CRLF nothing separates the lines, so the second starts right after the
    // first.
    EXPECT_EQ("2012/03/07  09:05:31  a2012/03/07  09:05:31  b", ReadFile(file));
}

TEST_F(LogTest, LineAfterMidnightGoesToTheNewDaysFile)
{
    std::string before = Track("LogTestDay20121231.log");
    std::string after = Track("LogTestDay20130101.log");
    ZkmLogInit("LogTestDay", LOG_DEFAULT_FLAGS);
    g_now = {2012, 12, 31, 23, 59, 59};
    ZkmLog("old");
    // No new ZkmLogInit: the file name must follow the date of each line.
    g_now = {2013, 1, 1, 0, 0, 0};
    ZkmLog("new");
    EXPECT_EQ("2012/12/31  23:59:59  old\r\n", ReadFile(before));
    EXPECT_EQ("2013/01/01  00:00:00  new\r\n", ReadFile(after));
}

TEST_F(LogTest, LongMessageIsCutAndStillEndsTheLine)
{
    std::string file = Track("LogTestLong20120307.log");
    ZkmLogInit("LogTestLong", LOG_DEFAULT_FLAGS);
    ZkmLog("%s", std::string(10000, 'm').c_str());
    ZkmLog("next");
    std::string text = ReadFile(file);
    std::string first = text.substr(0, text.find("\r\n") + 2);
    // The time stamp with its spaces takes 22 characters and the line end 2, which leaves
    // LOG_LINE_MAX - 24 for the message. The cut must fall on the message and not on the line end.
    EXPECT_EQ(size_t(LOG_LINE_MAX), first.size());
    EXPECT_EQ(std::string(LOG_LINE_MAX - 24, 'm'), first.substr(22, LOG_LINE_MAX - 24));
    EXPECT_EQ("2012/03/07  09:05:31  next\r\n", text.substr(first.size()));
}

TEST_F(LogTest, LinesFromManyThreadsAndBothLogsStayWhole)
{
    std::string file = Track("LogTestThreads20120307.log");
    ZkmLogInit("LogTestThreads", LOG_DEFAULT_FLAGS);
    std::vector<std::thread> threads;
    // Two threads of the support log and two writing their own line layout
    // straight to the shared file, as the engine log does.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            std::string body(300, char('a' + t));
            for (int i = 0; i < 100; ++i) {
                if (t < 2) {
                    ZkmLog("thread %d line %03d %s", t, i, body.c_str());
                } else {
                    // Large enough for the 342 characters of a line and the terminating zero.
                    char line[400];
                    int n = std::snprintf(line, sizeof line, "2012/03/07  09:05:31  thread %d line %03d %s\r\n",
                                          t, i, body.c_str());
                    LogFileAppend("LogTestThreads", g_now, line, size_t(n));
                }
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    std::string text = ReadFile(file);
    // Group 2 takes the first letter and \2{299} asks for 299 more of the same, so a line with
    // another thread's text in it does not match.
    const std::regex line("2012/03/07  09:05:31  thread ([0-3]) line [0-9]{3} ([a-d])\\2{299}\r\n");
    size_t nLines = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it)
        ++nLines;
    EXPECT_EQ(400u, nLines);
    EXPECT_EQ(400u * 342, text.size());  // nothing between the lines
}

TEST_F(LogTest, NothingIsWrittenAfterTerm)
{
    std::string file = Track("LogTestTerm20120307.log");
    ZkmLogInit("LogTestTerm", LOG_DEFAULT_FLAGS);
    ZkmLogTerm();
    ZkmLog("dropped");
    // The line is dropped before the file is opened, so not even an empty file appears.
    EXPECT_FALSE(FileExists(file));
}
