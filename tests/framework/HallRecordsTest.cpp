/*
 * Checks how blocks from the hall are deciphered, checked, stored and looked up, and how the
 * report to the hall is laid out. EnterData builds a block that passes each check, and a test then
 * spoils one place in it, so a refusal has a single cause. Accepted blocks are read back through
 * the room, table, player and watcher records; refused ones must leave the records as they were.
 * The same rules on length, chair and text end are tried on single user records.
 */
#include "framework/HallRecords.h"

#include "net/AesStage.h"
#include "net/CodecStage.h"
#include "tests/framework/TestBytes.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A user record: user id at 0, name at 20, second name at 52, chair at 144,
// watcher flag at 148.
void PutUser(CBytes& block, size_t at, int nUserId, int nChair, int bLookOn, const char* pszName = "p")
{
    // at is the start of a user record, not of the block. Fields not written here keep the zeros
    // of a new CBytes, so their texts are empty and properly ended.
    block.Word(at, nUserId).Text(at + 20, pszName).Word(at + 144, nChair).Word(at + 148, bLookOn);
}

// The room takes the first 444 bytes and the table the next 176, so user record i starts at 620 +
// 320 * i.
const size_t kRecords = 444 + 176;  // where the user records begin

// Enter data: players in chairs 0.. with ids 101.., then watchers with ids 201..
CBytes EnterData(int nPlayers, int nWatchers, size_t nPadding = 0)
{
    // With 4 players, 1 watcher and 4 bytes of padding this is 620 + 5 * 320 + 4 = 2224 bytes.
    CBytes block(kRecords + 320 * size_t(nPlayers + nWatchers) + nPadding);
    block.Word(12, 7).Text(20, "四色牌").Text(212, "房间").Word(444 + 8, nPlayers).Word(444 + 12, nWatchers);
    for (int i = 0; i < nPlayers + nWatchers; ++i) {
        const bool bWatcher = i >= nPlayers;
        // The index doubles as the player's chair, which the enter check demands. With 2 players,
        // record 3 is a watcher with id 201 + 3 - 2 = 202, and watchers all get chair 0.
        PutUser(block, kRecords + 320 * i, bWatcher ? 201 + i - nPlayers : 101 + i,
                bWatcher ? 0 : i, bWatcher ? 1 : 0);
    }
    return block;
}

// One spoiled block with the own user, chair and watcher flag that the command line would give.
// Change is a plain function pointer, so its lambdas cannot capture anything.
struct EnterCase {
    const char* pszName;
    void (*Change)(CBytes&);
    int nOwnUser, nOwnChair, bLookOn;
    int nExpected;
    // Null for accepted blocks, where the log is not looked at.
    const char* pszLog;
};

void NoChange(CBytes&) {}

TEST(HallRecords, EnterDataIsCheckedBeforeItIsStored)
{
    // Player i must sit in chair i, but a watcher's chair only has to be in range. Raising the
    // watcher count to 3 asks for 620 + 7 * 320 = 2860 bytes where the block has 2224. The name is
    // filled for its full 32 bytes and the room name for its full 64, so neither has room for a
    // NUL.
    const EnterCase cases[] = {
        {"four players, own in chair 1", NoChange, 102, 1, 0, 1, nullptr},
        {"own watcher", NoChange, 201, 0, 1, 1, nullptr},
        {"second player in chair 2", [](CBytes& b) { b.Word(kRecords + 320 + 144, 2); }, 102, 1, 0, 0,
         "player not in his chair"},
        {"watcher by command line only", NoChange, 102, 1, 1, 0, "own chair or watcher flag differs"},
        {"own chair differs", NoChange, 102, 2, 0, 0, "own chair or watcher flag differs"},
        {"own user absent", NoChange, 999, 0, 0, 0, "own user missing"},
        {"nine players", [](CBytes& b) { b.Word(444 + 8, 9); }, 102, 1, 0, 0, "counts out of range"},
        {"65 watchers", [](CBytes& b) { b.Word(444 + 12, 65); }, 102, 1, 0, 0, "counts out of range"},
        {"negative count", [](CBytes& b) { b.Word(444 + 12, -1); }, 102, 1, 0, 0, "counts out of range"},
        {"counts past the block", [](CBytes& b) { b.Word(444 + 12, 3); }, 102, 1, 0, 0,
         "block shorter than its counts"},
        {"name without its end", [](CBytes& b) { b.Fill(kRecords + 20, 32, 'x'); }, 102, 1,
         0, 0, "a name without its end"},
        {"room name without its end", [](CBytes& b) { b.Fill(212, 64, 'x'); }, 102, 1, 0, 0,
         "room text without its end"},
        {"watcher chair 8", [](CBytes& b) { b.Word(kRecords + 4 * 320 + 144, 8); }, 102, 1, 0, 0,
         "chair out of range"},
    };
    for (const EnterCase& c : cases) {
        // A new log for each case, so that a text found in it cannot come from an earlier refusal.
        CLogCapture log("hallrecords");
        CBytes block = EnterData(4, 1, 4);  // deciphered blocks keep their padding
        c.Change(block);
        CHallRecords records;
        EXPECT_EQ(c.nExpected, records.SetEnterGameData(block.Data(), block.Size(), c.nOwnUser, c.nOwnChair,
                                                        c.bLookOn))
            << c.pszName;
        if (c.nExpected) {
            EXPECT_EQ(7, records.GetRoom().nRoomNo) << c.pszName;
            EXPECT_STREQ("四色牌", records.GetRoom().szGameName) << c.pszName;
            EXPECT_EQ(4, records.GetTable().nPlayerCount) << c.pszName;
            EXPECT_EQ(103, records.GetPlayer(2).nUserId) << c.pszName;
            EXPECT_EQ(201, records.GetWatcher(0).nUserId) << c.pszName;
        } else {
            EXPECT_NE(std::string::npos, log.Text().find(c.pszLog)) << c.pszName << ": " << log.Text();
            // Player 101 is correct in nearly all spoiled blocks, yet must not be found: nothing
            // is stored from a refused block.
            EXPECT_EQ(nullptr, records.FindUser(101)) << c.pszName;
        }
    }
}

TEST(HallRecords, RefusedEnterDataKeepsTheEarlierRecords)
{
    CHallRecords records;
    CBytes good = EnterData(2, 0);
    ASSERT_EQ(1, records.SetEnterGameData(good.Data(), good.Size(), 101, 0, 0));
    CBytes bad = EnterData(3, 0);
    // The fault sits in the last record: the third player claims chair 0 instead of 2. Room number
    // 99 must still not show up, so the whole block has to be checked before the first copy.
    bad.Word(12, 99).Word(kRecords + 2 * 320 + 144, 0);
    EXPECT_EQ(0, records.SetEnterGameData(bad.Data(), bad.Size(), 101, 0, 0));
    EXPECT_EQ(7, records.GetRoom().nRoomNo);
    EXPECT_EQ(2, records.GetTable().nPlayerCount);
    EXPECT_EQ(nullptr, records.FindUser(103));
    // One byte less than room and table together, so not even the counts may be relied on.
    EXPECT_EQ(0, records.SetEnterGameData(good.Data(), kRecords - 1, 101, 0, 0));
    EXPECT_EQ(0, records.SetEnterGameData(nullptr, 0, 101, 0, 0));
}

TEST(HallRecords, LookUpsPreferPlayersAndNameUsersInFull)
{
    CBytes block = EnterData(2, 2);
    // Overwrites the first watcher, 201, with the id of the player in chair 1. The name "w" tells
    // which of the two records a look-up found.
    PutUser(block, kRecords + 2 * 320, 102, 1, 1, "w");  // also watching: the player wins
    block.Text(kRecords + 52, "阿明");
    CHallRecords records;
    ASSERT_EQ(1, records.SetEnterGameData(block.Data(), block.Size(), 101, 0, 0));
    EXPECT_EQ(0, records.IsWatcherId(102));
    EXPECT_STREQ("p", records.FindUser(102)->szName);
    EXPECT_EQ(1, records.IsWatcherId(202));
    EXPECT_EQ(0, records.IsWatcherId(999));
    EXPECT_EQ(nullptr, records.FindUser(0));  // free records hold id 0

    char szName[CHallRecords::USER_FULL_NAME];
    records.GetUserFullName(101, szName);
    EXPECT_STREQ("p[阿明]", szName);
    records.GetUserFullName(202, szName);
    EXPECT_STREQ("p", szName);
    // The buffer still holds "p" from the call before, so an unknown id must write an empty string
    // and not just return.
    records.GetUserFullName(999, szName);
    EXPECT_STREQ("", szName);
}

TEST(HallRecords, WatchersFillFreeRecordsUntilAllAreTaken)
{
    CHallRecords records;
    UserRecord watcher{};
    // Each new watcher takes the lowest free record, and its index is returned: id 300 goes to 0,
    // 301 to 1.
    for (int i = 0; i < HALL_WATCHERS; ++i) {
        watcher.nUserId = 300 + i;
        ASSERT_EQ(i, records.AddWatcher(watcher));
    }
    watcher.nUserId = 999;
    EXPECT_EQ(-1, records.AddWatcher(watcher));
    EXPECT_EQ(nullptr, records.FindUser(999));
    // Watcher 305 sat in record 5. Removing it frees that record, so the next watcher gets 5
    // although the ones after it are still taken.
    EXPECT_EQ(1, records.RemoveWatcher(305));
    EXPECT_EQ(0, records.RemoveWatcher(305));
    EXPECT_EQ(5, records.AddWatcher(watcher));
    EXPECT_EQ(1, records.IsWatcherId(999));
}

TEST(HallRecords, SingleRecordsFromTheHallAreChecked)
{
    CLogCapture log("hallrecords");
    // 16 bytes more than a record needs; a longer block is accepted, but 319 bytes are refused.
    CBytes block(336);
    PutUser(block, 0, 55, 3, 1, "看客");
    block.Text(88, "新手");
    UserRecord record;
    ASSERT_EQ(1, ReadUserRecord(block.Data(), block.Size(), &record));
    EXPECT_EQ(55, record.nUserId);
    EXPECT_STREQ("看客", record.szName);
    EXPECT_STREQ("新手", record.szLevel);
    EXPECT_EQ(3, record.nChair);
    EXPECT_EQ(1, record.bLookOn);

    EXPECT_EQ(0, ReadUserRecord(block.Data(), 319, &record));
    block.Word(144, -1);
    EXPECT_EQ(0, ReadUserRecord(block.Data(), block.Size(), &record));
    // Puts back a valid chair, so that the next refusal can only come from the level text, whose
    // 16 bytes are then all filled.
    block.Word(144, 0);
    block.Fill(88, 16, 'x');
    EXPECT_EQ(0, ReadUserRecord(block.Data(), block.Size(), &record));
    EXPECT_NE(std::string::npos, log.Text().find("user 55 refused: a name without its end"));

    CBytes leave(16);
    // Four words in the order hall window, user, table, chair; 15 bytes cut off the last one.
    leave.Word(0, 0x1234).Word(4, 55).Word(8, 6).Word(12, 2);
    TableLeaveBlock left;
    ASSERT_EQ(1, ReadTableLeaveBlock(leave.Data(), leave.Size(), &left));
    EXPECT_EQ(0x1234u, left.dwHallWnd);
    EXPECT_EQ(55, left.nUserId);
    EXPECT_EQ(6, left.nTableNo);
    EXPECT_EQ(2, left.nChair);
    EXPECT_EQ(0, ReadTableLeaveBlock(leave.Data(), 15, &left));
}

TEST(HallRecords, PayloadsAreDecipheredWithTheHallKeyWhenWholeBlocks)
{
    CLogCapture log("hallrecords");
    uint8_t abKeyBlock[128];
    for (int i = 0; i < 128; ++i)
        abKeyBlock[i] = uint8_t(200 - i);
    const CBytes plain = EnterData(0, 1);  // 940 bytes, enciphered with zero padding to 944
    // The cipher works on blocks of 16 bytes, so 940 bytes are padded to 59 * 16 = 944.
    std::vector<uint8_t> cipher(944);
    uint32_t nCipher = 0;
    ASSERT_EQ(1, CAesStage().Process(abKeyBlock, 128, plain.Data(), uint32_t(plain.Size()), cipher.data(), nCipher,
                                     CODEC_MODE_AES | STAGE_FLAG_ENCODE));
    ASSERT_EQ(944u, nCipher);

    std::vector<uint8_t> out;
    ASSERT_EQ(1, DecipherHallPayload(abKeyBlock, cipher.data(), cipher.size(), &out));
    // The padding stays in the output, as the plain length is not known here. The enter check
    // accepts the 4 extra bytes.
    ASSERT_EQ(944u, out.size());
    EXPECT_EQ(plain.m_bytes, std::string(out.begin(), out.begin() + 940));
    CHallRecords records;
    EXPECT_EQ(1, records.SetEnterGameData(out.data(), out.size(), 201, 0, 1));

    // None of these is a positive multiple of 16. The vector still holds the 944 bytes from the
    // success above, so the check also shows that a refusal empties it.
    for (size_t n : {size_t(0), size_t(943), size_t(8)}) {
        EXPECT_EQ(0, DecipherHallPayload(abKeyBlock, cipher.data(), n, &out)) << n;
        EXPECT_TRUE(out.empty()) << n;
    }
    EXPECT_NE(std::string::npos, log.Text().find("hall block refused: 943 bytes cannot be deciphered"));
}

TEST(HallRecords, ReportWordsAndKind)
{
    HallReport report{};
    report.dwMainWnd = 0x10203;
    report.nUserId = 101;
    report.nTableNo = 6;
    report.nChair = 1;
    report.nServerMajor = 2;
    report.bLookOn = 0;
    report.bDisconnectedInPlay = 1;
    report.nGameId = 88;
    report.nServerMinor = 3;
    uint32_t words[47];
    // Reading the struct as plain words fixes the place of each field: a reordered or inserted
    // field would shift the values. Words 9 to 46 must stay zero.
    std::memcpy(words, &report, sizeof words);
    const uint32_t expected[9] = {0x10203, 101, 6, 1, 2, 0, 1, 88, 3};
    for (int i = 0; i < 47; ++i)
        EXPECT_EQ(i < 9 ? expected[i] : 0u, words[i]) << "word " << i;
    // Only bDisconnectedInPlay changes between the two checks, so it alone moves the kind from 5
    // to 2.
    EXPECT_EQ(5u, HallReportKind(report));
    report.bDisconnectedInPlay = 0;
    EXPECT_EQ(2u, HallReportKind(report));
}

}  // namespace
