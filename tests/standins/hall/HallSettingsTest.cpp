/*
 * Tests the hall's command line in both directions: options parsed into a HallSettings, and a
 * HallSettings turned into the argument line for the client. The first two tests go through Parse,
 * which puts a program name in front and hands back what ParseHallOptions returns, 1 for accepted
 * and 0 for refused. One of them checks values and defaults, the other lines that must be refused.
 * The last test leaves the parser out, fills the settings by hand and splits the built line into
 * its fields again.
 */
#include "standins/hall/ClientCommandLine.h"
#include "standins/hall/HallSettings.h"
#include "support/StringUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int Parse(std::vector<const char*> args, HallSettings* pSettings)
{
    // args is a copy, so the caller's list stays as it was and its entries can still be printed
    // when a case fails.
    args.insert(args.begin(), "Hall.exe");
    return ParseHallOptions(static_cast<int>(args.size()), args.data(), pSettings);
}

TEST(HallSettingsTest, OptionsSetEveryField)
{
    HallSettings settings;
    // --no-start stands alone; the other options here take the argument after them as their value.
    ASSERT_EQ(1, Parse({"--server", "10.0.0.2", "--port", "21500", "--user", "77", "--name", "李四", "--table",
                        "3", "--chair", "1", "--room-flags", "0x4008", "--client", "C:\\x\\c.exe", "--reports",
                        "r.txt", "--watchers", "65", "--leave-chair", "3", "--leave-after", "1500", "--web", "http://127.0.0.1:8080/",
                        "--no-start"},
                       &settings));
    EXPECT_STREQ("10.0.0.2", settings.strServer);
    EXPECT_EQ(21500, settings.nPort);
    EXPECT_EQ(77, settings.nUserId);
    EXPECT_STREQ("李四", settings.strName);
    EXPECT_EQ(3, settings.nTableNo);
    EXPECT_EQ(1, settings.nChair);
    EXPECT_EQ(0x4008u, settings.dwRoomFlags);
    EXPECT_STREQ("C:\\x\\c.exe", settings.strClient);
    EXPECT_STREQ("r.txt", settings.strReports);
    EXPECT_EQ(0, settings.bStart);
    EXPECT_EQ(65, settings.nWatchers);
    EXPECT_EQ(3, settings.nLeaveChair);
    EXPECT_EQ(1500, settings.nLeaveAfterMs);
    EXPECT_STREQ("http://127.0.0.1:8080/", settings.strWeb);
    EXPECT_EQ(0, settings.bWatcher);

    HallSettings watcher;
    ASSERT_EQ(1, Parse({"--user", "201", "--watch-chair", "2", "--player", "88"}, &watcher));
    EXPECT_EQ(1, watcher.bWatcher);
    EXPECT_EQ(2, watcher.nChair);
    EXPECT_EQ(201, watcher.nUserId);
    // For a watcher the player's id comes from --player, while nUserId stays the watcher's own
    // 201.
    EXPECT_EQ(88, HallPlayerId(watcher));
    EXPECT_EQ(77, HallPlayerId(settings));  // --user 77 plays the chair

    HallSettings defaults;
    ASSERT_EQ(1, Parse({}, &defaults));
    EXPECT_STREQ("127.0.0.1", defaults.strServer);
    EXPECT_EQ(21407, defaults.nPort);
    EXPECT_EQ(1, defaults.bStart);
    EXPECT_EQ(0, defaults.nWatchers);
    EXPECT_EQ(-1, defaults.nLeaveChair);
    EXPECT_TRUE(defaults.strWeb.IsEmpty());
}

TEST(HallSettingsTest, ValuesThatDoNotFitOrBreakAFieldAreRefused)
{
    // The cases keep bare pointers into these two strings, so both have to outlive the list. The
    // name is 32 bytes long, the address 7 + 57 = 64.
    const std::string longName(32, 'n');
    const std::string longWeb = "http://" + std::string(57, 'w');
    // Numbers sit just outside their range: port 65535 + 1, chair 3 + 1, room flags one past 32
    // bits. An option that lacks its value is refused too. In the case that ends in --player 9 the
    // clash with --user 9 shows only once the whole line is read.
    const std::vector<std::vector<const char*>> cases = {
        {"--port", "0"},        {"--port", "65536"},    {"--chair", "4"},         {"--chair", "-1"},
        {"--user", "0"},        {"--table", "x"},       {"--table", "1x"},        {"--name", "a|b"},
        {"--server", "\"h"},    {"--name", longName.c_str()}, {"--name", ""},    {"--server"},
        {"--bogus", "1"},       {"--room-flags", "0x100000000"}, {"--watchers", "66"},
        {"--watchers", "-1"},   {"--leave-chair", "4"}, {"--leave-after", "-5"},
        {"--web", longWeb.c_str()}, {"--watch-chair", "4"}, {"--watch-chair", "-1"},
        {"--player", "0"},      {"--watch-chair"},
        // A watcher with a player's id: the default player's, one given, a robot's.
        {"--user", "101", "--watch-chair", "1"}, {"--watch-chair", "0", "--user", "9", "--player", "9"},
        {"--watch-chair", "0", "--user", "10001"},
    };
    for (const auto& args : cases) {
        HallSettings settings;
        EXPECT_EQ(0, Parse(args, &settings)) << args[0] << " " << (args.size() > 1 ? args[1] : "") << " ...";
    }
}

// A player's line and a watcher's differ only in the watcher field.
TEST(HallSettingsTest, ClientCommandLineHasTheTwelveFieldsTheClientReads)
{
    for (const int bWatcher : {0, 1}) {
        HallSettings settings;
        settings.strServer = "192.168.1.9";
        settings.nPort = 21500;
        settings.nUserId = 4321;
        settings.nTableNo = 7;
        settings.nChair = 3;
        settings.bWatcher = bWatcher;
        // No such window exists; the value just has to come back as the decimal text 131150 in
        // field 3.
        const HWND hHall = reinterpret_cast<HWND>(0x2004e);
        CString line = BuildClientArguments(settings, hHall);

        std::vector<char> text(line.GetLength() + 1);
        CopyStringN(text.data(), line, -1);
        // Room for 30 fields, so a line with too many shows up as a wrong count.
        char* fields[30];
        // Has to stop the test on a wrong count, since the loop below reads twelve entries.
        ASSERT_EQ(12, SplitFields(text.data(), fields, 30, nullptr)) << static_cast<const char*>(line);
        const std::vector<std::string> expected = {std::to_string(HALL_GAME_ID), "192.168.1.9",
                                                   std::to_string(HALL_ROOM_ID), std::to_string(0x2004e),
                                                   "0", "4321", "7", "3", std::to_string(bWatcher), "0",
                                                   HALL_CAPTION, "21500"};
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(expected[i], fields[i]) << "field " << i << ", watcher " << bWatcher;
    }
}

}  // namespace
