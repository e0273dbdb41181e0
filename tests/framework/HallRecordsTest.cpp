#include "framework/HallRecords.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Blocks written byte by byte at the offsets the hall uses.
class CBlock {
public:
    explicit CBlock(size_t n) : m_bytes(n, 0) {}
    CBlock& Word(size_t at, int32_t n)
    {
        std::memcpy(&m_bytes.at(at + 3) - 3, &n, 4);
        return *this;
    }
    CBlock& Text(size_t at, const char* psz)
    {
        std::memcpy(&m_bytes.at(at + std::strlen(psz)) - std::strlen(psz), psz, std::strlen(psz));
        return *this;
    }
    const uint8_t* Data() const { return m_bytes.data(); }
    size_t Size() const { return m_bytes.size(); }
    std::vector<uint8_t> m_bytes;
};

// A user record: user id at 0, name at 20, second name at 52, chair at 144,
// watcher flag at 148.
void PutUser(CBlock& block, size_t at, int nUserId, int nChair, int bLookOn, const char* pszName = "p")
{
    block.Word(at, nUserId).Text(at + 20, pszName).Word(at + 144, nChair).Word(at + 148, bLookOn);
}

const size_t kRecords = 444 + 176;  // where the user records begin

// Enter data: players in chairs 0.. with ids 101.., then watchers with ids 201..
CBlock EnterData(int nPlayers, int nWatchers, size_t nPadding = 0)
{
    CBlock block(kRecords + 320 * size_t(nPlayers + nWatchers) + nPadding);
    block.Word(12, 7).Text(20, "四色牌").Text(212, "房间").Word(444 + 8, nPlayers).Word(444 + 12, nWatchers);
    for (int i = 0; i < nPlayers + nWatchers; ++i) {
        const bool bWatcher = i >= nPlayers;
        PutUser(block, kRecords + 320 * i, bWatcher ? 201 + i - nPlayers : 101 + i,
                bWatcher ? 0 : i, bWatcher ? 1 : 0);
    }
    return block;
}

struct EnterCase {
    const char* pszName;
    void (*Change)(CBlock&);
    int nOwnUser, nOwnChair, bLookOn;
    int nExpected;
    const char* pszLog;
};

void NoChange(CBlock&) {}

TEST(HallRecords, EnterDataIsCheckedBeforeItIsStored)
{
    const EnterCase cases[] = {
        {"four players, own in chair 1", NoChange, 102, 1, 0, 1, nullptr},
        {"own watcher", NoChange, 201, 0, 1, 1, nullptr},
        {"second player in chair 2", [](CBlock& b) { b.Word(kRecords + 320 + 144, 2); }, 102, 1, 0, 0,
         "player not in his chair"},
        {"watcher by command line only", NoChange, 102, 1, 1, 0, "own chair or watcher flag differs"},
        {"own chair differs", NoChange, 102, 2, 0, 0, "own chair or watcher flag differs"},
        {"own user absent", NoChange, 999, 0, 0, 0, "own user missing"},
        {"nine players", [](CBlock& b) { b.Word(444 + 8, 9); }, 102, 1, 0, 0, "counts out of range"},
        {"65 watchers", [](CBlock& b) { b.Word(444 + 12, 65); }, 102, 1, 0, 0, "counts out of range"},
        {"negative count", [](CBlock& b) { b.Word(444 + 12, -1); }, 102, 1, 0, 0, "counts out of range"},
        {"counts past the block", [](CBlock& b) { b.Word(444 + 12, 3); }, 102, 1, 0, 0,
         "block shorter than its counts"},
        {"name without its end", [](CBlock& b) { std::memset(&b.m_bytes[kRecords + 20], 'x', 32); }, 102, 1,
         0, 0, "a name without its end"},
        {"room name without its end", [](CBlock& b) { std::memset(&b.m_bytes[212], 'x', 64); }, 102, 1, 0, 0,
         "room text without its end"},
        {"watcher chair 8", [](CBlock& b) { b.Word(kRecords + 4 * 320 + 144, 8); }, 102, 1, 0, 0,
         "chair out of range"},
    };
    for (const EnterCase& c : cases) {
        CLogCapture log("hallrecords");
        CBlock block = EnterData(4, 1, 4);  // deciphered blocks keep their padding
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
            EXPECT_EQ(nullptr, records.FindUser(101)) << c.pszName;
        }
    }
}

TEST(HallRecords, RefusedEnterDataKeepsTheEarlierRecords)
{
    CHallRecords records;
    CBlock good = EnterData(2, 0);
    ASSERT_EQ(1, records.SetEnterGameData(good.Data(), good.Size(), 101, 0, 0));
    CBlock bad = EnterData(3, 0);
    bad.Word(12, 99).Word(kRecords + 2 * 320 + 144, 0);
    EXPECT_EQ(0, records.SetEnterGameData(bad.Data(), bad.Size(), 101, 0, 0));
    EXPECT_EQ(7, records.GetRoom().nRoomNo);
    EXPECT_EQ(2, records.GetTable().nPlayerCount);
    EXPECT_EQ(nullptr, records.FindUser(103));
    EXPECT_EQ(0, records.SetEnterGameData(good.Data(), kRecords - 1, 101, 0, 0));
    EXPECT_EQ(0, records.SetEnterGameData(nullptr, 0, 101, 0, 0));
}

TEST(HallRecords, LookUpsPreferPlayersAndNameUsersInFull)
{
    CBlock block = EnterData(2, 2);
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
    records.GetUserFullName(999, szName);
    EXPECT_STREQ("", szName);
}

TEST(HallRecords, WatchersFillFreeRecordsUntilAllAreTaken)
{
    CHallRecords records;
    UserRecord watcher{};
    for (int i = 0; i < HALL_WATCHERS; ++i) {
        watcher.nUserId = 300 + i;
        ASSERT_EQ(i, records.AddWatcher(watcher));
    }
    watcher.nUserId = 999;
    EXPECT_EQ(-1, records.AddWatcher(watcher));
    EXPECT_EQ(nullptr, records.FindUser(999));
    EXPECT_EQ(1, records.RemoveWatcher(305));
    EXPECT_EQ(0, records.RemoveWatcher(305));
    EXPECT_EQ(5, records.AddWatcher(watcher));
    EXPECT_EQ(1, records.IsWatcherId(999));
}

TEST(HallRecords, SingleRecordsFromTheHallAreChecked)
{
    CLogCapture log("hallrecords");
    CBlock block(336);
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
    block.Word(144, 0);
    std::memset(&block.m_bytes[88], 'x', 16);
    EXPECT_EQ(0, ReadUserRecord(block.Data(), block.Size(), &record));
    EXPECT_NE(std::string::npos, log.Text().find("user 55 refused: a name without its end"));

    CBlock leave(16);
    leave.Word(0, 0x1234).Word(4, 55).Word(8, 6).Word(12, 2);
    TableLeaveBlock left;
    ASSERT_EQ(1, ReadTableLeaveBlock(leave.Data(), leave.Size(), &left));
    EXPECT_EQ(0x1234u, left.dwHallWnd);
    EXPECT_EQ(55, left.nUserId);
    EXPECT_EQ(6, left.nTableNo);
    EXPECT_EQ(2, left.nChair);
    EXPECT_EQ(0, ReadTableLeaveBlock(leave.Data(), 15, &left));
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
    std::memcpy(words, &report, sizeof words);
    const uint32_t expected[9] = {0x10203, 101, 6, 1, 2, 0, 1, 88, 3};
    for (int i = 0; i < 47; ++i)
        EXPECT_EQ(i < 9 ? expected[i] : 0u, words[i]) << "word " << i;
    EXPECT_EQ(5u, HallReportKind(report));
    report.bDisconnectedInPlay = 0;
    EXPECT_EQ(2u, HallReportKind(report));
}

}  // namespace
