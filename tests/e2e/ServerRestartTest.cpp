// The server restarted under a player: killed in the middle of a round, it
// comes back on the same port from its state file. The client, whose
// connection was lost, tells of it and ends (it never reconnects by
// itself); the player enters again from the hall, the client is given the
// running round, restores the table and plays the round to its settlement.
#include "tests/e2e/LocalTableTest.h"
#include "tests/e2e/RecordedRounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const int kUser = 101;
const int kChair = 0;

// A port of loopback that nobody listens on: the system's choice, so that
// the server's default ports, which other tables on this machine try first,
// are not the ones to come back to.
int FreePort()
{
    const int nSocket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t nLength = sizeof address;
    int nPort = 0;
    if (nSocket >= 0 && bind(nSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(nSocket, reinterpret_cast<sockaddr*>(&address), &nLength) == 0)
        nPort = ntohs(address.sin_port);
    if (nSocket >= 0)
        close(nSocket);
    return nPort;
}

class ServerRestartTest : public CLocalTableTest {
protected:
    static RecordedTable Record(const CLocalTable& table)
    {
        return ReadRoundRecord(CLocalTable::ReadText(table.GetRecordPath()));
    }
};

TEST_F(ServerRestartTest, AClientEnteringAgainFinishesTheRoundTheRestartCut)
{
    CLocalTable table("server-restart");
    const std::vector<std::string> options = { "--robots", "3", "--step-ms", "20", "--seed", "5", "--state",
                                               table.GetFolder() + "state.txt" };
    const int nFree = FreePort();
    ASSERT_GT(nFree, 0);
    const int nPort = table.StartServer(options, nFree);
    ASSERT_EQ(nFree, nPort) << CLocalTable::ReadText(table.GetFolder() + "server.txt");
    UnattendedIni ini;
    ini.nRounds = 1;
    ini.nBoxSeconds = 2;
    ini.nFetchPauseMs = 200;
    const std::string client = table.MakeClient("client", ini);
    const std::vector<std::string> hallOptions = { "--port", std::to_string(nPort), "--user", std::to_string(kUser) };

    // The first visit: the round gets under way, then the server is killed.
    CChildProcess& first = table.StartHall(client, hallOptions);
    ASSERT_TRUE(CLocalTable::WaitFor(
        [&] {
            const RecordedTable record = Record(table);
            return !record.rounds.empty() && record.rounds[0].uses.size() >= 6;
        },
        60000))
        << "no round got going\n" << CLocalTable::ClientLog(client);
    const int nFirstClient = CLocalTable::WaitForClientPid(client, 2000);
    ASSERT_GT(nFirstClient, 0);
    table.GetServer().Kill(SIGKILL);
    const RecordedTable cut = Record(table);
    ASSERT_EQ(1u, cut.rounds.size());
    ASSERT_FALSE(cut.rounds[0].bEnded);

    // The server comes back on the same port with its tables.
    const auto restarted = std::chrono::steady_clock::now();
    ASSERT_EQ(nPort, table.StartServer(options, nPort));
    EXPECT_NE(std::string::npos,
              CLocalTable::ReadText(table.GetFolder() + "server.txt").find("state.txt: tables restored"));
    ASSERT_TRUE(first.Wait(20000)) << "the client did not end\n" << CLocalTable::ClientLog(client);
    ASSERT_TRUE(CLocalTable::WaitFor([&] { return ::kill(nFirstClient, 0) != 0; }, 20000)) << "the client still runs";
    const std::string firstLog = CLocalTable::ClientLog(client);
    EXPECT_NE(std::string::npos, firstLog.find("the connection to the server was lost")) << firstLog;

    // The second visit, the same user from the hall: the table is restored
    // and the cut round played to its end, after which the client closes.
    CChildProcess& second = table.StartHall(client, hallOptions);
    ASSERT_TRUE(second.Wait(120000)) << "the client did not end\n" << CLocalTable::ClientLog(client);
    const long long nMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - restarted).count();
    std::printf("[ figures  ] server restarted to the cut round finished and the client closed: %lld ms\n", nMs);
    EXPECT_EQ(0, second.GetExitCode());
    // The table is restored from what the enter gave, before any fetch.
    const std::string secondLog = CLocalTable::ClientLog(client).substr(firstLog.size());
    const size_t nEntered = secondLog.find("entered table 0 chair 0 as user 101");
    ASSERT_NE(std::string::npos, nEntered) << secondLog;
    const size_t nRestored = secondLog.find("table restored: ", nEntered);
    ASSERT_NE(std::string::npos, nRestored) << secondLog;
    EXPECT_EQ(std::string::npos, secondLog.substr(nEntered, nRestored - nEntered).find("fetching")) << secondLog;
    EXPECT_NE(std::string::npos, secondLog.find("round 1 of 1 ended", nRestored)) << secondLog;
    EXPECT_EQ(std::string::npos, secondLog.find("table restore refused")) << secondLog;

    // The server's record: one round, spanning the restart, sound and ended.
    const RecordedTable record = Record(table);
    ASSERT_FALSE(record.rounds.empty());
    const RecordedRound& round = record.rounds[0];
    EXPECT_EQ(1, std::count(round.events.begin(), round.events.end(), "restored 1"));
    EXPECT_GT(round.uses.size(), cut.rounds[0].uses.size());
    EXPECT_EQ(std::vector<std::string>{}, CheckRound(round, kChair, kUser));
    EXPECT_EQ(std::vector<std::string>{}, record.unknown);

    // Nothing of the client is left running.
    EXPECT_EQ(0, CLocalTable::FindClientPid(client));
}

}  // namespace
