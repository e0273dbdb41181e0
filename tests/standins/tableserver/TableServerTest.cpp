// The stand-in server end to end over loopback: a client made from the client
// library greets, checks the version, enters and plays whole rounds against
// the robots; bad input is refused and the server goes on.
#include "HumanSeat.h"
#include "TableTestUtil.h"
#include "TestClient.h"

#include "framework/FrameworkProtocol.h"
#include "rules/RoundRecords.h"
#include "game/GameProtocol.h"
#include "tests/net/NetTestUtil.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <numeric>
#include <set>
#include <sstream>

namespace {

const char kRecordFile[] = "tableserver_test_rounds.txt";
const int kUserId = 4321, kRoomId = 7, kTableNo = 3, kChair = 1;

// The identity fields that request bodies start with. The same values are given in Enter(), since
// a head with another user id is refused.
RequestHead OwnHead()
{
    return RequestHead{kUserId, kRoomId, kTableNo, kChair};
}

// Gives each test a server of its own, an empty record file, a captured log and a clock that moves
// only when told to. The server runs only when a client pumps it or a test calls RunOnce, so
// everything happens in one thread.
class TableServerTest : public ::testing::Test {
protected:
    TableServerTest() : m_log("TableServerTest")
    {
        // Removed before Open, so lines left by an aborted run cannot be counted as this test's
        // rounds.
        std::remove(kRecordFile);
        m_record.Open(kRecordFile);
    }
    ~TableServerTest() override { std::remove(kRecordFile); }

    // The server is made here and not in the constructor because a derived fixture sets
    // m_nStepDelayMs in its own constructor, which runs after this class's constructor but before
    // SetUp.
    void SetUp() override
    {
        ServerSettings settings;
        settings.codec = GameCodec();
        settings.table.nSeed = 57;  // its rounds are won and drawn
        settings.table.nStepDelayMs = m_nStepDelayMs;
        settings.pRecord = &m_record;
        settings.pClock = &m_clock;
        m_pServer = std::make_unique<CTableServer>(settings);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // server that does not listen. Clients ask the server for the port it got.
        ASSERT_EQ(1, m_pServer->Listen(TABLESERVER_ANY_PORT));
    }

    std::unique_ptr<CTestClient> Connect()
    {
        auto client = std::make_unique<CTestClient>(*m_pServer, GameCodec());
        // ASSERT_EQ needs a function returning void, so a failed connection is only recorded here
        // and the caller still gets a client that is not null.
        EXPECT_EQ(1, client->Connect(Greeting()));
        return client;
    }

    // Version check and enter; the enter reply's data come back in pData.
    void Enter(CTestClient& client, std::vector<uint8_t>* pData = nullptr)
    {
        uint32_t nCode = 0;
        std::vector<uint8_t> version;
        // A failed ASSERT leaves only this helper: the calling test goes on, with pData untouched.
        ASSERT_EQ(1, client.Request(REQ_CHECK_VERSION, {}, &nCode, &version));
        EXPECT_EQ(REPLY_SUCCESS, nCode);
        const VersionReply reply = BodyAs<VersionReply>(version);
        // BodyAs zero-fills a short body and ignores extra bytes, so the length on the wire is
        // checked on its own.
        EXPECT_EQ(28u, version.size());
        EXPECT_EQ(1, reply.nMajor);
        EXPECT_EQ(1, reply.nMinor);
        // Value-initialised, so bLookOn stays 0 and the client asks for a seat and not to watch.
        EnterRequest enter{};
        enter.nUserId = kUserId;
        enter.nRoomId = kRoomId;
        enter.nTableNo = kTableNo;
        enter.nChair = kChair;
        std::vector<uint8_t> data;
        ASSERT_EQ(1, client.Request(REQ_ENTER_GAME, BodyOf(enter), &nCode, &data));
        EXPECT_EQ(REPLY_ENTERED, nCode);
        if (pData)
            *pData = data;
    }

    // Reads the file anew on each call. A line counts only if a space follows the word, so "hu"
    // does not match a longer word that begins with it.
    std::vector<std::string> RecordLines(const char* pszWord) { return RecordLinesOf(kRecordFile, pszWord); }

    // With 0 the robots do not wait for the clock. It must be set before SetUp copies it into the
    // settings.
    uint32_t m_nStepDelayMs = 0;
    CLogCapture m_log;
    CManualRulesClock m_clock;
    CRoundRecord m_record;
    // Declared last and so destroyed first: the server holds pointers to m_record and m_clock,
    // which must outlive it.
    std::unique_ptr<CTableServer> m_pServer;
};

// The ids a round sends, in the order the client relies on: four ready marks,
// the start record, the play, the result and then the scores.
void ExpectRoundOrder(const std::vector<uint32_t>& ids)
{
    // Four ready marks, start, result and scores make 7, the length of a round without any play.
    // The ASSERT also keeps the indexing below within the vector.
    ASSERT_GE(ids.size(), 7u);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(REQ_SEND_START, ids[c]);
    EXPECT_EQ(GAME_NOTIFY_START, ids[4]);
    // Counted from the end, because the length of the play differs from round to round.
    EXPECT_EQ(GAME_NOTIFY_RESULT, ids[ids.size() - 2]);
    EXPECT_EQ(NOTIFY_SCORES, ids.back());
    // Only membership is checked: the order of these ids within the play is left open.
    const std::set<uint32_t> play = {GAME_NOTIFY_CARD_TURNED, GAME_NOTIFY_CARD_DISCARDED, GAME_NOTIFY_OWN_HAND,
                                     GAME_NOTIFY_PENG,        GAME_NOTIFY_CHI,            GAME_NOTIFY_GANG,
                                     GAME_NOTIFY_GANG_ON_PENG, GAME_NOTIFY_CARD_GIVEN,    GAME_NOTIFY_PASS};
    // Covers what lies between the start record and the last two ids: with 10 ids it checks 5, 6
    // and 7, with 7 ids none.
    for (size_t i = 5; i + 2 < ids.size(); ++i)
        EXPECT_TRUE(play.count(ids[i])) << "notification " << ids[i] << " at " << i;
}

// Compares three accounts of the same rounds: the result sent to the client, the running scores
// sent after it, and the lines in the record file.
TEST_F(TableServerTest, HumanPlaysRoundsWithTheRobotsToTheirSettlement)
{
    auto client = Connect();
    Enter(*client);
    CHumanSeat human(*client, m_clock, OwnHead(), false);
    const int kRounds = 4;
    std::vector<std::vector<int>> deltas;
    // Summed over all rounds and never reset, to match the totals in the score message.
    int anScore[4] = {}, anSilver[4] = {};
    for (int nRound = 0; nRound < kRounds; ++nRound) {
        std::vector<uint8_t> bytes;
        // Returns the ids of the round's notifications and puts the result's data in bytes, which
        // ReadRoundResult parses below.
        const std::vector<uint32_t> ids = human.PlayRound(&bytes);
        ExpectRoundOrder(ids);
        RoundResult result;
        ASSERT_EQ(1, ReadRoundResult(bytes.data(), bytes.size(), result));
        // Copies the four deltas out, because result lives for one pass only and they are compared
        // with the record file after the loop.
        deltas.emplace_back(result.anScoreDelta, result.anScoreDelta + 4);
        // The scores after a result hold the running totals, this round included.
        ASSERT_EQ(4, CountScoreEntries(human.m_scores.data(), human.m_scores.size()));
        for (int c = 0; c < 4; ++c) {
            anScore[c] += result.anScoreDelta[c];
            anSilver[c] += result.anStakeDelta[c];
            const ScoreEntry entry = GetScoreEntry(human.m_scores.data(), c);
            EXPECT_EQ(anScore[c], entry.nScore);
            EXPECT_EQ(anSilver[c], entry.nSilver);
            // Compares two truth values: chair 1 must carry user 4321, and no other chair may
            // carry it.
            EXPECT_EQ(c == kChair, entry.nUserId == kUserId);
        }
    }
    // Without a single decision the rounds would have shown only the robots' play.
    EXPECT_GT(human.m_nDecisions, 0);

    const std::vector<std::string> results = RecordLines("result");
    ASSERT_EQ(size_t(kRounds), results.size());
    // Every won round has its one hu line, and the seed gives both kinds of round.
    const size_t nWins = static_cast<size_t>(std::count_if(
        results.begin(), results.end(), [](const std::string& line) { return line.find("result win") == 0; }));
    EXPECT_EQ(nWins, RecordLines("hu").size());
    // Together with the next check this asks for 1 to 3 wins in the 4 rounds, so both the won and
    // the drawn path have run.
    EXPECT_GT(nWins, 0u);
    EXPECT_LT(nWins, size_t(kRounds));
    for (int nRound = 0; nRound < kRounds; ++nRound) {
        const std::vector<int> recorded = NumbersAfter(results[nRound], "deltas");
        EXPECT_EQ(deltas[nRound], recorded) << results[nRound];
        // What some chairs gain the others lose, so the four deltas cancel out.
        EXPECT_EQ(0, std::accumulate(recorded.begin(), recorded.end(), 0)) << results[nRound];
    }
    // Every round's deal lays out 20 distinct cards per chair and the open card.
    const std::vector<std::string> hands = RecordLines("hand"), opens = RecordLines("open");
    ASSERT_EQ(size_t(4 * kRounds), hands.size());
    ASSERT_EQ(size_t(kRounds), opens.size());
    for (int nRound = 0; nRound < kRounds; ++nRound) {
        // The card is the second number after the word, hence index 1.
        std::set<int> cards = {NumbersAfter(opens[nRound], "open")[1]};
        for (int c = 0; c < 4; ++c) {
            const std::vector<int> numbers = NumbersAfter(hands[4 * nRound + c], "hand");
            EXPECT_EQ(c, numbers[0]);
            // The first number is the chair, so only the numbers after it are cards.
            cards.insert(numbers.begin() + 1, numbers.end());
        }
        // 4 * 20 + 1 = 81. The set drops duplicates, so a card dealt twice would leave fewer.
        EXPECT_EQ(81u, cards.size());
    }
}

// The last argument of CHumanSeat is true here and false in the test above. The round must still
// send its ids in the same order and be recorded with exactly one result.
TEST_F(TableServerTest, StalledHumanIsPlayedByTheTimeOut)
{
    auto client = Connect();
    Enter(*client);
    CHumanSeat human(*client, m_clock, OwnHead(), true);
    std::vector<uint8_t> bytes;
    ExpectRoundOrder(human.PlayRound(&bytes));
    EXPECT_EQ(1u, RecordLines("result").size());
}

// With a step delay the robots wait for the clock, so the round is still
// running after the start.
class TableServerPacedTest : public TableServerTest {
protected:
    TableServerPacedTest() { m_nStepDelayMs = 500; }
};

// The first client starts a round and goes away, one step passes with nobody connected, and a
// second client takes the same seat. It must get the state of the running round and then its
// further notifications.
TEST_F(TableServerPacedTest, EnteringAgainFindsTheRunningRound)
{
    const std::vector<uint8_t> head = BodyOf(TableRequest{OwnHead(), {}});
    uint32_t nCode = 0;
    {
        // The block ends this client's life: its destructor closes the socket and runs the server
        // once, so the server sees the close before the clock moves on.
        auto first = Connect();
        Enter(*first);
        ASSERT_EQ(1, first->Request(REQ_IS_GAME_RUNNING, head, &nCode));
        // REPLY_SUCCESS is the answer while no round runs; the same request gives
        // REPLY_GAME_RUNNING after the start.
        EXPECT_EQ(REPLY_SUCCESS, nCode);
        first->Send(REQ_SEND_START, head);
        first->Pump();
        ASSERT_EQ(1, first->Request(REQ_IS_GAME_RUNNING, head, &nCode));
        EXPECT_EQ(REPLY_GAME_RUNNING, nCode);
    }
    // The first connection is gone; the round goes on without it.
    m_clock.Advance(500);
    // The clock has moved by exactly one step delay, so a step can fall due while no client is
    // connected.
    m_pServer->RunOnce(1);
    auto second = Connect();
    std::vector<uint8_t> entered, fetched;
    Enter(*second, &entered);
    // The clock stands still between entering and this request, so both must return the same
    // bytes.
    ASSERT_EQ(1, second->Request(REQ_FETCH_GAME_DATA, head, &nCode, &fetched));
    EXPECT_EQ(REPLY_SUCCESS, nCode);
    StartInfo info;
    ASSERT_EQ(1, ReadStartInfo(entered.data(), entered.size(), info));
    EXPECT_EQ(sizeof(StartInfo), entered.size());
    EXPECT_EQ(fetched, entered);
    // nState holds bit flags, so other bits may be set as well.
    EXPECT_TRUE(info.head.nState & STATE_PLAYING);
    // The round's next steps (after the time-out, should the human's decision
    // be due) reach the new connection.
    m_clock.Advance(31000);
    second->Pump();
    m_clock.Advance(500);
    second->Pump();
    // How many notifications arrive depends on whose turn it was, so one is enough.
    EXPECT_FALSE(second->notifications.empty());
}

// Each case sends one bad request on a fresh connection and expects an exact reply code, a
// "refused" line in the log and a connection that still answers.
TEST_F(TableServerTest, BadRequestsAreRefusedAndTheSessionGoesOn)
{
    EnterRequest watcher{};
    watcher.nUserId = kUserId;
    watcher.nChair = kChair;
    watcher.bLookOn = 1;
    EnterRequest badChair = watcher;
    // Cleared so that the request asks for a seat: watching has its own refusal,
    // REPLY_NO_LOOKON_SEAT.
    badChair.bLookOn = 0;
    badChair.nChair = 7;
    EnterRequest other = badChair;
    other.nChair = 2;
    ClaimRequestBody peng{};
    peng.head = OwnHead();
    // The deck that PreparedDeal builds has the ids 0 to 116, so 500 is not a card.
    peng.nCard = 500;
    ClaimRequestBody strangerPeng = peng;
    strangerPeng.head.nUserId = kUserId + 1;
    DiscardRequestBody discard{};
    discard.head = peng.head;
    discard.nCardCount = 1000;
    std::vector<uint8_t> discardBody = BodyOf(discard);
    // The count says 1000 cards, but only 4 bytes follow the minimum length, so the count must be
    // checked against the body before the cards are read.
    discardBody.resize(DISCARD_REQUEST_MIN + 4);
    discard.nCardCount = 1;
    std::vector<uint8_t> oneCard = BodyOf(discard);
    // The same length as the body above, now with a count of 1. The fill value 5 goes only into
    // bytes that resize adds.
    oneCard.resize(DISCARD_REQUEST_MIN + 4, 5);
    std::vector<uint8_t> huBody = BodyOf(peng);
    huBody.resize(sizeof(HuRequestBody));
    ChatRequest chat{};
    chat.head = OwnHead();
    // Fills the whole array, so there is no terminating zero within the text.
    std::memset(chat.szText, 'a', sizeof chat.szText);
    GameDataRequestBody data{};
    data.head = peng.head;
    data.nKind = GAME_DATA_ONLINE_LIST;
    // The length is split into bytes, low byte first: 300 gives 44 and 1, and 44 + 1 * 256 = 300.
    data.anLength[0] = 300 & 0xff;
    data.anLength[1] = 300 >> 8;
    const struct {
        const char* pszName;
        // False sends the request on a connection that has only greeted, true after Enter().
        bool bEntered;
        uint32_t nId;
        std::vector<uint8_t> body;
        uint32_t nCode;
    } cases[] = {
        {"game request before enter", false, GAME_REQ_PENG, BodyOf(peng), REPLY_FAILED},
        {"short enter body", false, REQ_ENTER_GAME, std::vector<uint8_t>(100), REPLY_FAILED},
        {"enter on chair 7", false, REQ_ENTER_GAME, BodyOf(badChair), REPLY_FAILED},
        {"enter as a watcher", false, REQ_ENTER_GAME, BodyOf(watcher), REPLY_NO_LOOKON_SEAT},
        {"enter again as another user", true, REQ_ENTER_GAME, BodyOf(other), REPLY_OBJECT_EXISTS},
        {"another user's head", true, GAME_REQ_PENG, BodyOf(strangerPeng), REPLY_FAILED},
        {"short claim body", true, GAME_REQ_PENG, std::vector<uint8_t>(20), REPLY_FAILED},
        {"claim of card 500", true, GAME_REQ_PENG, BodyOf(peng), REPLY_FAILED},
        {"discard of 1000 cards", true, GAME_REQ_DISCARD, discardBody, REPLY_FAILED},
        {"discard before the round", true, GAME_REQ_DISCARD, oneCard, REPLY_FAILED},
        {"card request before the round", true, GAME_REQ_CARD, BodyOf(CardRequestBody{OwnHead(), 5, 0}),
         REPLY_FAILED},
        // The client reports a failed hu only for the code 0.
        {"hu before the round", true, GAME_REQ_HU, huBody, 0},
        {"chat text without its end", true, REQ_SEND_CHAT, BodyOf(chat), REPLY_FAILED},
        {"game data of 300 bytes", true, GAME_REQ_GAME_DATA, BodyOf(data), REPLY_FAILED},
        {"keep-alive of another user", true, REQ_KEEP_ALIVE, BodyOf(KeepAliveRequest{kUserId + 1, {}}),
         REPLY_FAILED},
        {"unknown framework request", true, 201999, BodyOf(TableRequest{OwnHead(), {}}), REPLY_UNSUPPORTED},
        {"unknown game request", true, 229999, BodyOf(peng), REPLY_UNSUPPORTED},
    };
    // The connection is new in each pass but the server is shared, so a request that upset the
    // table would show in the later cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        auto client = Connect();
        if (c.bEntered)
            Enter(*client);
        // The search below starts here, so a "refused" logged by Enter() or an earlier case does
        // not count.
        const size_t nLogSize = m_log.Text().size();
        uint32_t nCode = 0;
        // Request() returns 1 for any reply, whatever its code: a refusal must be answered and not
        // met with silence.
        ASSERT_EQ(1, client->Request(c.nId, c.body, &nCode));
        EXPECT_EQ(c.nCode, nCode);
        EXPECT_NE(std::string::npos, m_log.Text().find("refused", nLogSize));
        ASSERT_EQ(1, client->Request(REQ_CHECK_VERSION, {}, &nCode));
        EXPECT_EQ(REPLY_SUCCESS, nCode);
        // A refused request must not reach the table either: the bad chat text, for example, is
        // not relayed.
        EXPECT_TRUE(client->notifications.empty());
    }
}

// Unlike a refused request, a stream that breaks the packet format costs the client its
// connection. A good client must be able to enter right after each case.
TEST_F(TableServerTest, BrokenStreamsCloseTheirConnectionOnly)
{
    std::vector<uint8_t> wrongGreeting = Greeting();
    wrongGreeting[6] ^= 1;
    std::vector<uint8_t> badCrc = MessageWire(PACKET_TYPE_MESSAGE, 1, REQ_CHECK_VERSION, 0);
    // Flipped after the packet was built, so its bytes no longer agree with its CRC.
    badCrc[PACKET_CHUNK_OFFSET + 3] ^= 0x40;
    std::vector<uint8_t> shortPacket = MessageWire(PACKET_TYPE_MESSAGE, 1, REQ_CHECK_VERSION, 0);
    shortPacket[0] = 24;
    // Built by the same helper as the messages: what is wrong is its type, as replies go from
    // server to client.
    const std::vector<uint8_t> reply = MessageWire(PACKET_TYPE_REPLY, 1, REPLY_SUCCESS, 0);
    const struct {
        const char* pszName;
        std::vector<uint8_t> greeting;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"wrong greeting", wrongGreeting, {}},
        {"packet with a wrong CRC", Greeting(), badCrc},
        {"packet length 24", Greeting(), shortPacket},
        {"a reply from the client", Greeting(), reply},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CTestClient bad(*m_pServer, GameCodec());
        // The result is not checked, because the server may already close on a wrong greeting
        // while Connect() pumps.
        bad.Connect(c.greeting);
        bad.SendRaw(c.bytes);
        // Stops as soon as the close is seen; the limit of 20 keeps a server that never closes
        // from hanging the test.
        for (int i = 0; i < 20 && !bad.IsClosed(); ++i)
            bad.Pump(1);
        EXPECT_TRUE(bad.IsClosed());
        auto good = Connect();
        Enter(*good);
        // The bad client object still exists here, so a count of 1 shows that the server itself
        // dropped its connection.
        EXPECT_EQ(1, m_pServer->GetConnectionCount());
    }
}

TEST_F(TableServerTest, ChatIsRelayedAndLeaveClosesTheConnection)
{
    auto client = Connect();
    Enter(*client);
    ChatRequest chat{};
    chat.head = OwnHead();
    // The struct was zeroed, so the bytes after the text are defined and the whole body can be
    // compared below.
    std::strcpy(chat.szText, "hello");
    client->Send(REQ_SEND_CHAT, BodyOf(chat));
    client->Pump();
    ASSERT_EQ(1u, client->notifications.size());
    EXPECT_EQ(NOTIFY_CHAT, client->notifications[0].nId);
    // The sender gets its own chat back, byte for byte, as a notification.
    EXPECT_EQ(BodyOf(chat), client->notifications[0].body);
    client->Send(REQ_LEAVE_TABLE, BodyOf(LeaveRequest{kUserId, kRoomId, kTableNo, kChair, 0, kTableNo, kChair,
                                                       kUserId, {}, {}}));
    client->Pump();
    EXPECT_TRUE(client->IsClosed());
    EXPECT_EQ(0, m_pServer->GetConnectionCount());
}

// Two servers live at once, so the second finds the first one's port taken. It needs no record or
// clock and so does without the fixture.
TEST(TableServerPort, BusyDefaultPortMovesToTheNextOne)
{
    ServerSettings settings;
    settings.codec = GameCodec();
    CTableServer first(settings), second(settings);
    ASSERT_EQ(1, first.Listen(0));
    ASSERT_EQ(1, second.Listen(0));
    EXPECT_NE(first.GetPort(), second.GetPort());
    for (const CTableServer* pServer : {&first, &second}) {
        // Another program may hold the default port, so the test asks for a port within the range
        // tried and not for exact numbers.
        EXPECT_GE(pServer->GetPort(), TABLESERVER_DEFAULT_PORT);
        EXPECT_LT(pServer->GetPort(), TABLESERVER_DEFAULT_PORT + TABLESERVER_PORT_TRIES);
    }
}

} // namespace
