// The client when its server fails under it.
#include "tests/e2e/BadServer.h"
#include "tests/e2e/LocalTableTest.h"
#include "tests/e2e/RecordedRounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <regex>
#include <string>
#include <vector>

namespace {

class ServerFaultTest : public CLocalTableTest {
protected:
    // The first round has come a few cards far.
    static bool WaitForRoundUnderWay(const CLocalTable& table)
    {
        return CLocalTable::WaitFor(
            [&] {
                const RecordedTable record = ReadRoundRecord(CLocalTable::ReadText(table.GetRecordPath()));
                return !record.rounds.empty() && record.rounds[0].uses.size() >= 4;
            },
            60000);
    }

    // The client's reports as the hall wrote them, a line each.
    static std::vector<std::string> Reports(const std::string& client)
    {
        const std::string text = CLocalTable::ReadText(client + "hall-reports.txt");
        const std::regex report("(^|\n)(report [^\r\n]*)");
        std::vector<std::string> lines;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), report); it != std::sregex_iterator(); ++it)
            lines.push_back((*it)[2]);
        return lines;
    }
    static int CountReports(const std::string& client) { return static_cast<int>(Reports(client).size()); }
};

// The server dies in the middle of a round: the client tells of the lost
// connection in its box, reports to the hall and ends, within the box's
// (shortened) countdown and nothing of it left running.
TEST_F(ServerFaultTest, AServerKilledInARoundEndsTheClient)
{
    CLocalTable table("server-killed");
    const int nPort = table.StartServer({ "--robots", "3", "--step-ms", "20", "--seed", "5" });
    ASSERT_GT(nPort, 0);
    UnattendedIni ini;
    ini.nBoxSeconds = 2;
    const std::string client = table.MakeClient("client", ini);
    CChildProcess& hall = table.StartHall(client, { "--port", std::to_string(nPort) });
    ASSERT_TRUE(WaitForRoundUnderWay(table)) << "no round got going\n" << CLocalTable::ClientLog(client);
    const int nReportsBefore = CountReports(client);
    const int nClient = CLocalTable::WaitForClientPid(client, 2000);
    ASSERT_GT(nClient, 0);

    table.GetServer().Kill(SIGKILL);
    const auto killed = std::chrono::steady_clock::now();
    ASSERT_TRUE(hall.Wait(20000)) << "the client did not end\n" << CLocalTable::ClientLog(client);
    const auto nEndedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - killed).count();
    std::printf("[ figures  ] server killed to client ended: %lld ms\n", static_cast<long long>(nEndedMs));

    const std::string log = CLocalTable::ClientLog(client);
    EXPECT_NE(std::string::npos, log.find("the connection to the server was lost")) << log;
    const std::vector<std::string> reports = Reports(client);
    ASSERT_GT(static_cast<int>(reports.size()), nReportsBefore);
    const std::regex lostInPlay(" lookon 0 lost 1 ");
    EXPECT_TRUE(std::any_of(reports.begin() + nReportsBefore, reports.end(),
                            [&](const std::string& line) { return std::regex_search(line, lostInPlay); }))
        << "no report of a connection lost in play:\n" << CLocalTable::ReadText(client + "hall-reports.txt");
    const RecordedTable record = ReadRoundRecord(CLocalTable::ReadText(table.GetRecordPath()));
    ASSERT_FALSE(record.rounds.empty());
    EXPECT_FALSE(record.rounds[0].bEnded);
    EXPECT_TRUE(CLocalTable::WaitFor([&] { return ::kill(nClient, 0) != 0; }, 5000)) << "the client still runs";
    EXPECT_EQ(0, CLocalTable::FindClientPid(client));
}

}  // namespace

namespace {

// A server that accepts and never answers: the client's first request waits
// for its (shortened) time-out, then the client tells the hall and ends.
TEST_F(ServerFaultTest, AServerThatNeverAnswersTimesOut)
{
    CBadServer server;
    const int nPort = server.Start();
    ASSERT_GT(nPort, 0);
    CLocalTable table("silent-server");
    UnattendedIni ini;
    ini.nReplySeconds = 3;
    const std::string client = table.MakeClient("client", ini);
    CChildProcess& hall = table.StartHall(client, { "--port", std::to_string(nPort) });
    ASSERT_TRUE(CLocalTable::WaitFor([&] { return server.GetAccepted() > 0; }, 20000)) << "the client never connected";
    const auto connected = std::chrono::steady_clock::now();
    ASSERT_TRUE(hall.Wait(20000)) << "the client did not end\n" << CLocalTable::ClientLog(client);
    const long long nMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - connected).count();
    std::printf("[ figures  ] silent server: connected to client ended %lld ms\n", nMs);
    EXPECT_GE(nMs, ini.nReplySeconds * 1000);
    const std::string log = CLocalTable::ClientLog(client);
    EXPECT_NE(std::string::npos, log.find("version check failed")) << log;
    EXPECT_GT(CountReports(client), 0);
    EXPECT_EQ(0, CLocalTable::FindClientPid(client));
}

// The server hangs up, or answers with garbage, while the client waits for
// its version check: the wait ends at once, long before the check's 15 s
// reply time-out, on the check's failure path: its log line, the report to
// the hall, the end.
TEST_F(ServerFaultTest, AServerLostDuringTheVersionCheckEndsTheClientAtOnce)
{
    const int nReplyMs = 15000;
    const struct {
        const char* pszName;
        CBadServer::Answer answer;
    } cases[] = {{"hang-up", CBadServer::ANSWER_HANG_UP}, {"garbage", CBadServer::ANSWER_GARBAGE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CBadServer server(0, c.answer);
        const int nPort = server.Start();
        ASSERT_GT(nPort, 0);
        CLocalTable table(std::string("version-check-") + c.pszName);
        UnattendedIni ini;
        ini.nReplySeconds = 0;  // the check's own time-out
        const std::string client = table.MakeClient("client", ini);
        CChildProcess& hall = table.StartHall(client, { "--port", std::to_string(nPort) });
        ASSERT_TRUE(CLocalTable::WaitFor([&] { return server.GetAnswered() > 0; }, 20000))
            << "the client never asked\n" << CLocalTable::ClientLog(client);
        const auto answered = std::chrono::steady_clock::now();
        ASSERT_TRUE(hall.Wait(20000)) << "the client did not end\n" << CLocalTable::ClientLog(client);
        const long long nMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - answered).count();
        std::printf("[ figures  ] version check, server's %s to client ended: %lld ms\n", c.pszName, nMs);
        EXPECT_LT(nMs, nReplyMs * 2 / 3);
        const std::string log = CLocalTable::ClientLog(client);
        EXPECT_NE(std::string::npos, log.find("lost while request")) << log;
        EXPECT_NE(std::string::npos, log.find("version check failed")) << log;
        EXPECT_GT(CountReports(client), 0);
        EXPECT_EQ(0, CLocalTable::FindClientPid(client));
    }
}

// Garbage from the server in the middle of a round: the stream can no longer
// be trusted, the connection counts as lost, and the client tells of it,
// reports to the hall and ends.
TEST_F(ServerFaultTest, GarbageFromTheServerLosesTheConnection)
{
    CLocalTable table("garbage-server");
    const int nPort = table.StartServer({ "--robots", "3", "--step-ms", "20", "--seed", "9" });
    ASSERT_GT(nPort, 0);
    CBadServer pipe(nPort);
    const int nPipe = pipe.Start();
    ASSERT_GT(nPipe, 0);
    const std::string client = table.MakeClient("client", UnattendedIni{});
    CChildProcess& hall = table.StartHall(client, { "--port", std::to_string(nPipe) });
    ASSERT_TRUE(WaitForRoundUnderWay(table)) << "no round got going\n" << CLocalTable::ClientLog(client);
    const int nReportsBefore = CountReports(client);

    pipe.InjectGarbage();
    ASSERT_TRUE(hall.Wait(20000)) << "the client did not end\n" << CLocalTable::ClientLog(client);
    const std::string log = CLocalTable::ClientLog(client);
    EXPECT_NE(std::string::npos, log.find("the connection to the server was lost")) << log;
    EXPECT_GT(CountReports(client), nReportsBefore);
    EXPECT_EQ(0, CLocalTable::FindClientPid(client));
}

}  // namespace
