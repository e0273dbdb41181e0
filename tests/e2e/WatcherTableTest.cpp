// Two clients at one table: a player with three robots, and a second hall
// whose client watches the player's chair. The watcher asks to see the
// player's cards and the player allows it; the player asks for leave and
// the robots agree. One round, then both clients close.
#include "tests/e2e/ClientLog.h"
#include "tests/e2e/LocalTableTest.h"
#include "tests/e2e/RecordedRounds.h"
#include "tests/e2e/TableScreenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>

namespace {

const int kPlayer = 101;
// The player's hall announces one watcher of his chair (its first watcher
// id and name); the second hall's client is that watcher.
const int kWatcher = 90001;
const char kAnnouncedName[] = "旁观者1";
const int kChair = 0;
const int kEnterLimitMs = 60000;
const int kRunLimitMs = 120000;

class WatcherTableTest : public CLocalTableTest {
protected:
    static bool Has(const std::vector<std::string>& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(WatcherTableTest, AWatcherSeesThePlayersTableAndTheRequestsGoThrough)
{
    CLocalTable table("watcher-table");
    const int nPort = table.StartServer({ "--robots", "3", "--step-ms", "20", "--seed", "13" });
    ASSERT_GT(nPort, 0) << CLocalTable::ReadText(table.GetFolder() + "server.txt");
    UnattendedIni playerIni;
    playerIni.nRounds = 1;
    playerIni.bSeeCards = 1;
    playerIni.bExitRequest = 1;
    UnattendedIni watcherIni;
    watcherIni.nRounds = 1;
    watcherIni.bScreenshot = 1;
    watcherIni.bSeeCards = 1;
    const std::string player = table.MakeClient("player", playerIni);
    const std::string watcher = table.MakeClient("watcher", watcherIni);

    const auto start = std::chrono::steady_clock::now();
    const std::string port = std::to_string(nPort);
    CChildProcess& playerHall =
        table.StartHall(player, { "--port", port, "--user", std::to_string(kPlayer), "--watchers", "1" });
    // Only a table somebody plays at can be watched.
    ASSERT_TRUE(CLocalTable::WaitFor(
        [&] { return CLocalTable::ClientLog(player).find("entered table 0 chair 0") != std::string::npos; },
        kEnterLimitMs))
        << CLocalTable::ClientLog(player);
    CChildProcess& watcherHall =
        table.StartHall(watcher, { "--port", port, "--user", std::to_string(kWatcher), "--name", "Watcher",
                                   "--watch-chair", std::to_string(kChair), "--player", std::to_string(kPlayer) });
    CLocalTable::WaitFor([&] { return !playerHall.IsRunning() && !watcherHall.IsRunning(); }, kRunLimitMs);
    const long long nRunMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    std::printf("[ figures  ] player and watcher at one table, start to both ended: %lld ms\n", nRunMs);
    const std::string playerLog = CLocalTable::ClientLog(player);
    const std::string watcherLog = CLocalTable::ClientLog(watcher);
    ASSERT_FALSE(playerHall.IsRunning()) << "the player did not end\n" << playerLog;
    ASSERT_FALSE(watcherHall.IsRunning()) << "the watcher did not end\n" << watcherLog;
    EXPECT_EQ(0, playerHall.GetExitCode());
    EXPECT_EQ(0, watcherHall.GetExitCode());
    EXPECT_EQ(0, CLocalTable::FindClientPid(player));
    EXPECT_EQ(0, CLocalTable::FindClientPid(watcher));

    // Each entered as what its hall made it, and told its hall so.
    EXPECT_NE(std::string::npos, playerLog.find("entered table 0 chair 0 as user 101")) << playerLog;
    EXPECT_EQ(std::string::npos, playerLog.find(", watching")) << playerLog;
    EXPECT_NE(std::string::npos, watcherLog.find("entered table 0 chair 0 as user 90001, watching")) << watcherLog;
    const std::string reports = CLocalTable::ReadText(watcher + "hall-reports.txt");
    EXPECT_NE(std::string::npos, reports.find("user 90001 table 0 chair 0 server 0.0 lookon 1")) << reports;
    EXPECT_EQ(std::vector<std::string>{}, FaultLines(playerLog));
    EXPECT_EQ(std::vector<std::string>{}, FaultLines(watcherLog));

    // The server's record: the round ended with the player in his chair; the
    // watcher asked, the player allowed; the player asked to leave and each
    // robot agreed.
    const RecordedTable record = ReadRoundRecord(CLocalTable::ReadText(table.GetRecordPath()));
    ASSERT_FALSE(record.rounds.empty());
    EXPECT_EQ(std::vector<std::string>{}, CheckRound(record.rounds[0], kChair, kPlayer));
    EXPECT_TRUE(Has(record.requests, "see-cards 0 90001")) << ::testing::PrintToString(record.requests);
    EXPECT_TRUE(Has(record.requests, "see-cards-answer 0 90001 1")) << ::testing::PrintToString(record.requests);
    EXPECT_TRUE(Has(record.requests, "exit-request 0 101")) << ::testing::PrintToString(record.requests);
    for (int c = 1; c < 4; ++c) {
        EXPECT_TRUE(Has(record.requests, "exit-answer " + std::to_string(c) + " 101 1"))
            << ::testing::PrintToString(record.requests);
        // The agreement reached the player.
        EXPECT_NE(std::string::npos,
                  playerLog.find("exit request of user 101 agreed to by user " + std::to_string(10000 + c)))
            << playerLog;
    }
    // Each side pressed what a person would, and the answer reached the watcher.
    EXPECT_NE(std::string::npos, playerLog.find("unattended: asking for leave")) << playerLog;
    const std::string allowed = std::string("unattended: allowing ") + kAnnouncedName + " to see the cards";
    EXPECT_NE(std::string::npos, playerLog.find(allowed)) << playerLog;
    EXPECT_NE(std::string::npos, watcherLog.find("unattended: asking to see the cards of chair 0")) << watcherLog;
    EXPECT_NE(std::string::npos, watcherLog.find("see-cards answer of user 101: allowed")) << watcherLog;

    // The same table: the watcher's screenshot, taken once the watched hand
    // showed, shows cards that came to the player's chair in that round, in
    // the places the watcher's log gives.
    int nShotRound = 0;
    const std::vector<ShownCard> hand = ReadShownHand(watcherLog, &nShotRound);
    ASSERT_GE(nShotRound, 1) << watcherLog;
    ASSERT_LE(static_cast<size_t>(nShotRound), record.rounds.size());
    ASSERT_FALSE(hand.empty()) << watcherLog;
    const std::set<int> came = CardsThatCameToChair(record.rounds[nShotRound - 1], kChair);
    for (const ShownCard& card : hand)
        EXPECT_TRUE(came.count(card.nCard)) << "card " << card.nCard << " never came to the watched chair";
    const std::string shot = FirstScreenshot(watcher);
    ASSERT_FALSE(shot.empty()) << "no screenshot in " << watcher << "temp";
    // The front row, whole cards: of the row behind only the tops show, and
    // later in the round the frame of the open card may lie over them.
    int nFrontRow = 0;
    for (const ShownCard& card : hand)
        nFrontRow = std::max(nFrontRow, card.y);
    std::vector<ShownCard> front;
    std::copy_if(hand.begin(), hand.end(), std::back_inserter(front),
                 [&](const ShownCard& card) { return card.y == nFrontRow; });
    EXPECT_EQ(std::vector<std::string>{}, CheckShownHand(shot, front));
}

}  // namespace
