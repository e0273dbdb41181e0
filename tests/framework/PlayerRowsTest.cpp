/*
 * Checks the texts and rules of the player list without creating a window. Records come from
 * LoadTestTable, so expected scores and silver follow from the user ids. CPlayerRows turns them
 * into column specs, cells and menu texts, and writes a round's result back into them.
 */
#include "framework/PlayerRows.h"

#include "tests/framework/ViewTestTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(PlayerRows, ColumnOrderFollowsSilverMode)
{
    CHallRecords records;
    // Silver mode moves the silver column ahead of the level and gives it the wider 80. The second
    // load sets a different flag, to show that the mode follows this one bit and not just any
    // flag.
    LoadTestTable(records, ROOM_FLAG_SILVER);
    EXPECT_TRUE(CPlayerRows::IsSilverMode(records.GetRoom()));
    EXPECT_STREQ("用户名|100|0|昵称|50|0|银子|80|0|级别|50|0|积分|60|0|旁观对象|100|0|",
                 CPlayerRows::ColumnSpec(TRUE));
    LoadTestTable(records, ROOM_FLAG_NO_EXIT);
    EXPECT_FALSE(CPlayerRows::IsSilverMode(records.GetRoom()));
    EXPECT_STREQ("用户名|100|0|昵称|50|0|级别|50|0|积分|80|0|银子|60|0|旁观对象|100|0|",
                 CPlayerRows::ColumnSpec(FALSE));
}

TEST(PlayerRows, CellsOfPlayersAndWatchers)
{
    CHallRecords records;
    LoadTestTable(records);
    // Score is 101 * 10 and silver 101 * 100. A player's watched cell is empty; watcher 201 has
    // chair 1, so his names the player there.
    const PlayerRowCells player = CPlayerRows::Cells(records, records.GetPlayer(0));
    EXPECT_STREQ("甲", player.strName);
    EXPECT_STREQ("阿甲", player.strNickName);
    EXPECT_STREQ("新手", player.strLevel);
    EXPECT_STREQ("1010", player.strScore);
    EXPECT_STREQ("10100", player.strSilver);
    EXPECT_STREQ("", player.strWatched);
    EXPECT_STREQ("乙", CPlayerRows::Cells(records, records.GetWatcher(0)).strWatched);

    UserRecord full = TestUser(104, "", 0, 0);
    // The cell must stop after the field's 16 bytes, since no NUL marks the end.
    std::memset(full.szLevel, 'L', sizeof full.szLevel);  // no NUL
    EXPECT_EQ(std::string(16, 'L'), (const char*)CPlayerRows::Cells(records, full).strLevel);
}

TEST(PlayerRows, OnlyRecordsWithIdAndNameGetRows)
{
    EXPECT_TRUE(CPlayerRows::HasRow(TestUser(5, "x", 0, 0)));
    EXPECT_FALSE(CPlayerRows::HasRow(TestUser(0, "x", 0, 0)));
    EXPECT_FALSE(CPlayerRows::HasRow(TestUser(5, "", 0, 0)));
}

TEST(PlayerRows, MenuTextsAndCallRule)
{
    EXPECT_STREQ("级别：新手", CPlayerRows::MenuText(CPlayerRows::ID_MENU_LEVEL, "新手"));
    EXPECT_STREQ("积分：-30分", CPlayerRows::MenuText(CPlayerRows::ID_MENU_SCORE, "-30"));
    EXPECT_STREQ("银子：500两", CPlayerRows::MenuText(CPlayerRows::ID_MENU_SILVER, "500"));

    CHallRecords records;
    LoadTestTable(records);
    // Own user is 101. Only another player may be called, and only while the own user plays: not
    // oneself, not watcher 201, and nobody when watching.
    const struct {
        int bOwnLookOn, nMenuUser;
        BOOL bMayCall;
    } cases[] = {{0, 102, TRUE}, {0, 101, FALSE}, {0, 201, FALSE}, {1, 102, FALSE}};
    for (const auto& c : cases)
        EXPECT_EQ(c.bMayCall, CPlayerRows::MayCall(records, 101, c.bOwnLookOn, c.nMenuUser)) << c.nMenuUser;
}

TEST(PlayerRows, RoundResultUpdatesTheSeatedPlayers)
{
    CHallRecords records;
    LoadTestTable(records);
    RoundResult result = {};
    result.nChairCount = 3;
    for (int i = 0; i < 8; ++i) {
        result.anScore[i] = 100;
        // Score becomes stake change plus score, 100 - 7 = 93 in chair 0 and 100 - 21 = 79 in
        // chair 2. Silver is 1000 + 50 = 1050, and the bonus takes the level value i + 2.
        result.anStakeDelta[i] = -7 * (i + 1);
        result.anDeposit[i] = 1000;
        result.anSecondDelta[i] = 50;
        result.anLevel[i] = i + 2;
    }
    std::strcpy(result.aszTitle[0], "高手");
    std::memset(result.aszTitle[1], 'T', 16);  // no NUL: 15 characters kept
    EXPECT_EQ((std::vector<int>{101, 102, 103}), CPlayerRows::ApplyRoundResult(records, result));
    EXPECT_EQ(93, records.GetPlayer(0).nScore);
    EXPECT_EQ(1050, records.GetPlayer(0).nSilver);
    EXPECT_EQ(2, records.GetPlayer(0).nBonus);
    EXPECT_STREQ("高手", records.GetPlayer(0).szLevel);
    EXPECT_EQ(std::string(15, 'T'), records.GetPlayer(1).szLevel);
    EXPECT_EQ(79, records.GetPlayer(2).nScore);
    EXPECT_EQ(0, records.GetPlayer(3).nScore);  // free record left alone

    const UserRecord before = records.GetPlayer(0);
    for (int nCount : {0, -1}) {
        result.nChairCount = nCount;
        EXPECT_TRUE(CPlayerRows::ApplyRoundResult(records, result).empty());
    }
    result.nChairCount = 1000;  // bounded by the table's chairs
    EXPECT_EQ(3u, CPlayerRows::ApplyRoundResult(records, result).size());
    // Applying the result again gives the same record, because the totals are computed from the
    // result and not added to the old values.
    EXPECT_EQ(0, std::memcmp(&before, &records.GetPlayer(0), sizeof before));
}

} // namespace
