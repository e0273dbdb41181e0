// A whole table: the stand-in server with three robots, the hall and the
// client playing on its own, three rounds to their settlement.
#include "tests/e2e/ClientLog.h"
#include "tests/e2e/LocalTable.h"
#include "tests/e2e/RecordedRounds.h"
#include "tests/e2e/TableScreenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

const int kUser = 101;
const int kChair = 0;
const int kRounds = 3;
const int kRunLimitMs = 200000;

class WholeTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string missing;
        if (!CLocalTable::HasEnvironment(&missing))
            FAIL() << missing << " is not set: the whole-table tests run from ./run test";
    }
};

TEST_F(WholeTableTest, ThreeRoundsArePlayedToTheirSettlement)
{
    CLocalTable table("whole-table");
    const int nPort = table.StartServer({ "--robots", "3", "--step-ms", "20", "--seed", "11" });
    ASSERT_GT(nPort, 0) << CLocalTable::ReadText(table.GetFolder() + "server.txt");
    UnattendedIni ini;
    ini.nRounds = kRounds;
    ini.bScreenshot = 1;
    const std::string client = table.MakeClient("client", ini);

    const auto start = std::chrono::steady_clock::now();
    CChildProcess& hall = table.StartHall(client, { "--port", std::to_string(nPort), "--user", std::to_string(kUser) });
    long nFirstFrameMs = -1, nPeakKb = 0;
    CLocalTable::WaitFor(
        [&] {
            if (nFirstFrameMs < 0 && CLocalTable::ClientLog(client).find("first frame painted") != std::string::npos)
                nFirstFrameMs = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                      std::chrono::steady_clock::now() - start)
                                                      .count());
            if (const int nPid = CLocalTable::FindClientPid(client))
                nPeakKb = std::max(nPeakKb, CLocalTable::PeakResidentKb(nPid));
            return !hall.IsRunning();
        },
        kRunLimitMs);
    const std::string log = CLocalTable::ClientLog(client);
    ASSERT_FALSE(hall.IsRunning()) << "the client did not end after " << kRounds << " rounds\n" << log;
    EXPECT_EQ(0, hall.GetExitCode());
    std::printf("[ figures  ] Hall.exe start to the first table frame: %ld ms; client peak working set: %ld kB\n",
                nFirstFrameMs, nPeakKb);
    RecordProperty("first_frame_ms", std::to_string(nFirstFrameMs));
    RecordProperty("client_peak_working_set_kb", std::to_string(nPeakKb));
    EXPECT_GT(nFirstFrameMs, 0);
    EXPECT_GT(nPeakKb, 0);

    // The server's record: every round ended and is sound, the client at its chair.
    const RecordedTable record = ReadRoundRecord(CLocalTable::ReadText(table.GetRecordPath()));
    ASSERT_GE(record.rounds.size(), static_cast<size_t>(kRounds));
    for (int r = 0; r < kRounds; ++r) {
        EXPECT_EQ(r + 1, record.rounds[r].nRound);
        EXPECT_EQ(std::vector<std::string>{}, CheckRound(record.rounds[r], kChair, kUser));
    }
    EXPECT_EQ(std::vector<std::string>{}, record.unknown);

    // The client's log: it entered, saw each round end, and logged no fault.
    EXPECT_NE(std::string::npos, log.find("entered table 0 chair 0 as user 101")) << log;
    for (int r = 1; r <= kRounds; ++r)
        EXPECT_NE(std::string::npos, log.find("round " + std::to_string(r) + " of 3 ended")) << log;
    EXPECT_NE(std::string::npos, log.find("3 rounds played, closing")) << log;
    EXPECT_EQ(std::vector<std::string>{}, FaultLines(log));

    // The first screenshot: the own hand, as the record dealt it, drawn in its places.
    int nShotRound = 0;
    const std::vector<ShownCard> hand = ReadShownHand(log, &nShotRound);
    ASSERT_GE(nShotRound, 1) << log;
    ASSERT_LE(nShotRound, kRounds);
    ASSERT_GE(hand.size(), 10u) << log;
    const std::set<int> came = CardsThatCameToChair(record.rounds[nShotRound - 1], kChair);
    for (const ShownCard& card : hand)
        EXPECT_TRUE(came.count(card.nCard)) << "card " << card.nCard << " never came to the chair";
    const std::string shot = FirstScreenshot(client);
    ASSERT_FALSE(shot.empty()) << "no screenshot in " << client << "temp";
    EXPECT_EQ(std::vector<std::string>{}, CheckShownHand(shot, hand));
    // The same picture with the hand looked for a little higher up, on the felt.
    std::vector<ShownCard> raised = hand;
    for (ShownCard& card : raised)
        card.y -= 150;
    EXPECT_FALSE(CheckShownHand(shot, raised).empty());
}

}  // namespace
