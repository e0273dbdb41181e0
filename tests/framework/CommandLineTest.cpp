/*
 * Checks the parser of the hall's command line, whose fields are separated by '|', and the builder
 * of the line for a restart. A good line must give its values; a refused one must give a result
 * code, the name of the bad field where there is one, and an untouched record. The last test feeds
 * the builder's output back to the parser, so both must agree on quotes, field order and the
 * signed form of the window handle.
 */
#include "framework/CommandLine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const int kDefaultPort = 21407;

struct GoodCase {
    const char* pszLine;
    const char* pszServer;
    const char* pszCaption;
    int nPort;
    // Kept as 32 unsigned bits because the line may write the handle either way: -1 and 4294967295
    // both read as 0xFFFFFFFF.
    uint32_t dwHallWnd;
};

TEST(CommandLineTest, ReadsTheHallsFields)
{
    // Nine fields are enough, with or without quotes around the line. Counting from 0, the caption
    // is field 10 and the port field 11; a port that is missing, empty or 0 gives the default, and
    // fields after it are ignored. The server name of 31 characters is the longest that fits, as
    // the next test refuses 32.
    const GoodCase cases[] = {
        {"88|game.example|5|4660|9|101|6|2|0", "game.example", "", kDefaultPort, 4660},
        {"\"88|10.0.0.1|5|4660|9|101|6|2|0\"", "10.0.0.1", "", kDefaultPort, 4660},
        {"88|h|5|4660|9|101|6|2|0|x|四色牌 6桌", "h", "四色牌 6桌", kDefaultPort, 4660},
        {"88|h|5|4660|9|101|6|2|0|x|c|0", "h", "c", kDefaultPort, 4660},
        {"88|h|5|4660|9|101|6|2|0|x|c|", "h", "c", kDefaultPort, 4660},
        {"88|h|5|4660|9|101|6|2|0|x|c|3000|more|fields", "h", "c", 3000, 4660},
        {"88|h|5|-1|9|101|6|2|0", "h", "", kDefaultPort, 0xFFFFFFFF},
        {"88|h|5|4294967295|9|101|6|2|0", "h", "", kDefaultPort, 0xFFFFFFFF},
        {"88|0123456789012345678901234567890|5|1|9|101|6|2|0", "0123456789012345678901234567890", "",
         kDefaultPort, 1},
    };
    for (const GoodCase& c : cases) {
        GameCommandLine line;
        ASSERT_EQ(COMMAND_LINE_OK, ParseGameCommandLine(c.pszLine, kDefaultPort, &line, nullptr)) << c.pszLine;
        EXPECT_EQ(88, line.nGameId);
        EXPECT_STREQ(c.pszServer, line.szServer);
        EXPECT_EQ(5, line.nRoomId);
        EXPECT_EQ(c.dwHallWnd, line.dwHallWnd);
        EXPECT_EQ(9, line.nKept);
        EXPECT_EQ(101, line.nUserId);
        EXPECT_EQ(6, line.nTableNo);
        EXPECT_EQ(2, line.nChair);
        EXPECT_EQ(0, line.bLookOn);
        EXPECT_STREQ(c.pszCaption, line.szCaption) << c.pszLine;
        EXPECT_EQ(c.nPort, line.nPort) << c.pszLine;
    }
}

TEST(CommandLineTest, RefusesLinesNotFromTheHallAndBadFields)
{
    const std::string caption128(128, 'c');
    const std::string caption127(127, 'c');
    // Eight fields are too few to be a hall line; with nine or more, the first bad field is named
    // with its index. A number must fill its whole field, so "5 " and "80x" fail. The cases sit
    // just outside the limits: user id 0, chairs -1 and 8, watcher flag 2, port 65536, and a hall
    // window of 4294967296, one more than 32 bits hold. A caption may have 127 bytes but not 128.
    const struct {
        std::string line;
        int nResult;
        const char* pszField;
    } cases[] = {
        {"", COMMAND_LINE_NOT_FROM_HALL, ""},
        {"\"", COMMAND_LINE_NOT_FROM_HALL, ""},
        {"88|h|5|4660|9|101|6|2", COMMAND_LINE_NOT_FROM_HALL, ""},
        {"\"88|h|5|4660|9|101|6|2\"", COMMAND_LINE_NOT_FROM_HALL, ""},
        {"x88|h|5|4660|9|101|6|2|0", COMMAND_LINE_BAD_FIELD, "[0] game id"},
        {"-1|h|5|4660|9|101|6|2|0", COMMAND_LINE_BAD_FIELD, "[0] game id"},
        {"88||5|4660|9|101|6|2|0", COMMAND_LINE_BAD_FIELD, "[1] server address"},
        {"88|01234567890123456789012345678901|5|1|9|101|6|2|0", COMMAND_LINE_BAD_FIELD, "[1] server address"},
        {"88|h|5 |4660|9|101|6|2|0", COMMAND_LINE_BAD_FIELD, "[2] room id"},
        {"88|h|5|4294967296|9|101|6|2|0", COMMAND_LINE_BAD_FIELD, "[3] hall window"},
        {"88|h|5|4660|99999999999|101|6|2|0", COMMAND_LINE_BAD_FIELD, "[4] kept value"},
        {"88|h|5|4660|9|0|6|2|0", COMMAND_LINE_BAD_FIELD, "[5] user id"},
        {"88|h|5|4660|9|101|-1|2|0", COMMAND_LINE_BAD_FIELD, "[6] table"},
        {"88|h|5|4660|9|101|6|8|0", COMMAND_LINE_BAD_FIELD, "[7] chair"},
        {"88|h|5|4660|9|101|6|-1|0", COMMAND_LINE_BAD_FIELD, "[7] chair"},
        {"88|h|5|4660|9|101|6|2|2", COMMAND_LINE_BAD_FIELD, "[8] watcher flag"},
        {"88|h|5|4660|9|101|6|2|0|x|" + caption128, COMMAND_LINE_BAD_FIELD, "[10] caption"},
        {"88|h|5|4660|9|101|6|2|0|x|c|65536", COMMAND_LINE_BAD_FIELD, "[11] port"},
        {"88|h|5|4660|9|101|6|2|0|x|c|80x", COMMAND_LINE_BAD_FIELD, "[11] port"},
        {"88|h|5|4660|9|101|6|2|0|x|" + caption127, COMMAND_LINE_OK, ""},
    };
    for (const auto& c : cases) {
        GameCommandLine line;
        // 77 occurs in none of the lines, so finding it afterwards proves that the parser did not
        // write the record.
        line.nGameId = 77;
        CString strField;
        EXPECT_EQ(c.nResult, ParseGameCommandLine(c.line.c_str(), kDefaultPort, &line, &strField)) << c.line;
        EXPECT_STREQ(c.pszField, strField) << c.line;
        EXPECT_EQ(c.nResult == COMMAND_LINE_OK ? 88 : 77, line.nGameId) << "a refused line changes nothing";
    }
}

TEST(CommandLineTest, RestartLineReadsBackAsTheSameRunNoLongerWatching)
{
    GameCommandLine line;
    ASSERT_EQ(COMMAND_LINE_OK,
              ParseGameCommandLine("88|h.example|5|3000000000|-4|101|6|2|1|x|四色牌|3000", kDefaultPort, &line, nullptr));
    const CString strRestart = BuildRestartCommandLine(line);
    // The handle is written as a signed number, 3000000000 - 4294967296 = -1294967296, which the
    // parser turns back into the same 32 bits. The watcher flag changes from 1 to 0, field 9 from
    // x to 1, and the whole line is put in quotes.
    EXPECT_STREQ("\"88|h.example|5|-1294967296|-4|101|6|2|0|1|四色牌|3000\"", strRestart);

    GameCommandLine again;
    ASSERT_EQ(COMMAND_LINE_OK, ParseGameCommandLine(strRestart, kDefaultPort, &again, nullptr));
    EXPECT_EQ(line.dwHallWnd, again.dwHallWnd);
    EXPECT_EQ(-4, again.nKept);
    EXPECT_STREQ(line.szServer, again.szServer);
    EXPECT_STREQ(line.szCaption, again.szCaption);
    EXPECT_EQ(3000, again.nPort);
    EXPECT_EQ(0, again.bLookOn);
}

}  // namespace
