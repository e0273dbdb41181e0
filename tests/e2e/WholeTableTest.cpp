// A whole table: the stand-in server with three robots, the hall and the
// client playing on its own, three rounds to their settlement.
#include "tests/e2e/ClientLog.h"
#include "tests/e2e/LocalTableTest.h"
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

class WholeTableTest : public CLocalTableTest {
protected:
    // The server with the options, the hall and the client playing nRounds
    // rounds; the client's end is waited for up to nLimitMs.
    void Play(const std::vector<std::string>& server, int nRounds, int bScreenshot, int nLimitMs)
    {
        const int nPort = m_table.StartServer(server);
        ASSERT_GT(nPort, 0) << CLocalTable::ReadText(m_table.GetFolder() + "server.txt");
        UnattendedIni ini;
        ini.nRounds = nRounds;
        ini.bScreenshot = bScreenshot;
        m_client = m_table.MakeClient("client", ini);
        const auto start = std::chrono::steady_clock::now();
        CChildProcess& hall =
            m_table.StartHall(m_client, { "--port", std::to_string(nPort), "--user", std::to_string(kUser) });
        CLocalTable::WaitFor(
            [&] {
                if (m_nFirstFrameMs < 0 &&
                    CLocalTable::ClientLog(m_client).find("first frame painted") != std::string::npos)
                    m_nFirstFrameMs = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                            std::chrono::steady_clock::now() - start)
                                                            .count());
                if (const int nPid = CLocalTable::FindClientPid(m_client))
                    m_nPeakKb = std::max(m_nPeakKb, CLocalTable::PeakResidentKb(nPid));
                return !hall.IsRunning();
            },
            nLimitMs);
        m_log = CLocalTable::ClientLog(m_client);
        ASSERT_FALSE(hall.IsRunning()) << "the client did not end after " << nRounds << " rounds\n" << m_log;
        EXPECT_EQ(0, hall.GetExitCode());
        m_record = ReadRoundRecord(CLocalTable::ReadText(m_table.GetRecordPath()));
    }

    // The server's record: every round ended and is sound, the client at its
    // chair. The client's log: it entered, saw each round end, and logged no
    // fault (its table never parted from the server's).
    void ExpectRoundsPlayed(int nRounds)
    {
        ASSERT_GE(m_record.rounds.size(), static_cast<size_t>(nRounds));
        for (int r = 0; r < nRounds; ++r) {
            EXPECT_EQ(r + 1, m_record.rounds[r].nRound);
            EXPECT_EQ(std::vector<std::string>{}, CheckRound(m_record.rounds[r], kChair, kUser));
        }
        EXPECT_EQ(std::vector<std::string>{}, m_record.unknown);
        const std::string strOf = " of " + std::to_string(nRounds) + " ended";
        EXPECT_NE(std::string::npos, m_log.find("entered table 0 chair 0 as user 101")) << m_log;
        for (int r = 1; r <= nRounds; ++r)
            EXPECT_NE(std::string::npos, m_log.find("round " + std::to_string(r) + strOf)) << m_log;
        EXPECT_NE(std::string::npos, m_log.find(std::to_string(nRounds) + " rounds played, closing")) << m_log;
        EXPECT_EQ(std::vector<std::string>{}, FaultLines(m_log));
    }

    // A folder of its own per case, so that each run's files stay to be read.
    CLocalTable m_table{ std::string("whole-table-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() };
    std::string m_client;
    std::string m_log;
    RecordedTable m_record;
    long m_nFirstFrameMs = -1;
    long m_nPeakKb = 0;
};

TEST_F(WholeTableTest, ThreeRoundsArePlayedToTheirSettlement)
{
    Play({ "--robots", "3", "--step-ms", "20", "--seed", "11" }, kRounds, 1, kRunLimitMs);
    if (HasFatalFailure())
        return;
    std::printf("[ figures  ] Hall.exe start to the first table frame: %ld ms; client peak working set: %ld kB\n",
                m_nFirstFrameMs, m_nPeakKb);
    RecordProperty("first_frame_ms", std::to_string(m_nFirstFrameMs));
    RecordProperty("client_peak_working_set_kb", std::to_string(m_nPeakKb));
    EXPECT_GT(m_nFirstFrameMs, 0);
    EXPECT_GT(m_nPeakKb, 0);
    ExpectRoundsPlayed(kRounds);
    if (HasFatalFailure())
        return;

    // The first screenshot: the own hand, as the record dealt it, drawn in its places.
    int nShotRound = 0;
    const std::vector<ShownCard> hand = ReadShownHand(m_log, &nShotRound);
    ASSERT_GE(nShotRound, 1) << m_log;
    ASSERT_LE(nShotRound, kRounds);
    ASSERT_GE(hand.size(), 10u) << m_log;
    const std::set<int> came = CardsThatCameToChair(m_record.rounds[nShotRound - 1], kChair);
    for (const ShownCard& card : hand)
        EXPECT_TRUE(came.count(card.nCard)) << "card " << card.nCard << " never came to the chair";
    const std::string shot = FirstScreenshot(m_client);
    ASSERT_FALSE(shot.empty()) << "no screenshot in " << m_client << "temp";
    EXPECT_EQ(std::vector<std::string>{}, CheckShownHand(shot, hand));
    // The same picture with the hand looked for a little higher up, on the felt.
    std::vector<ShownCard> raised = hand;
    for (ShownCard& card : raised)
        card.y -= 150;
    EXPECT_FALSE(CheckShownHand(shot, raised).empty());
}

// A round at the server's own step delay (the pace ./run play gives a
// person), not the scaled one above: the robots then act while the client's
// deal and card animations are still under way, where the client's table
// once parted from the server's.
TEST_F(WholeTableTest, ARoundAtTheServersOwnPaceKeepsTheTablesAlike)
{
    Play({ "--robots", "3", "--seed", "3" }, 1, 0, kRunLimitMs);
    if (HasFatalFailure())
        return;
    ExpectRoundsPlayed(1);
}

}  // namespace
