// Two human clients and watchers at one table of the stand-in server, over
// loopback in one process: they sit, start and play a round together with
// two robots; see-cards and exit requests go between the people and the
// robots answer theirs; a player who drops out enters again, is restored
// and the round goes on to its end.
#include "HumanSeat.h"
#include "TableTestUtil.h"
#include "TestClient.h"

#include "game/GameProtocol.h"
#include "net/Wire.h"
#include "rules/RoundRecords.h"
#include "tests/net/NetTestUtil.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

const char kRecordFile[] = "tableseats_test_rounds.txt";
const int kRoomId = 7, kTableNo = 3;
const RequestHead kPlayerA = {4321, kRoomId, kTableNo, 1};
const RequestHead kPlayerB = {4322, kRoomId, kTableNo, 3};
const RequestHead kWatcher = {900, kRoomId, kTableNo, 1};       // watches A
const RequestHead kRobotWatcher = {901, kRoomId, kTableNo, 0};  // watches a robot

// The notifications of one id a client has received, taken out of its queue.
std::vector<TestNotification> Take(CTestClient& client, uint32_t nId)
{
    std::vector<TestNotification> taken;
    auto& notes = client.notifications;
    for (auto it = notes.begin(); it != notes.end();) {
        if (it->nId == nId) {
            taken.push_back(*it);
            it = notes.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

class TableSeatsTest : public ::testing::Test {
protected:
    TableSeatsTest() : m_log("TableSeatsTest")
    {
        std::remove(kRecordFile);
        m_record.Open(kRecordFile);
    }
    ~TableSeatsTest() override { std::remove(kRecordFile); }

    void SetUp() override
    {
        ServerSettings settings;
        settings.codec = GameCodec();
        settings.table.nSeed = 11;
        settings.table.nRobots = 2;
        settings.table.nStepDelayMs = m_nStepDelayMs;
        settings.pRecord = &m_record;
        settings.pClock = &m_clock;
        m_pServer = std::make_unique<CTableServer>(settings);
        ASSERT_EQ(1, m_pServer->Listen(TABLESERVER_ANY_PORT));
    }

    // Connects and enters; the enter reply's code, and its data in pData.
    std::unique_ptr<CTestClient> Enter(const RequestHead& head, bool bWatcher, uint32_t* pCode,
                                       std::vector<uint8_t>* pData = nullptr)
    {
        auto client = std::make_unique<CTestClient>(*m_pServer, GameCodec());
        EXPECT_EQ(1, client->Connect(Greeting()));
        EnterRequest enter{};
        enter.nUserId = head.nUserId;
        enter.nRoomId = head.nRoomId;
        enter.nTableNo = head.nTableNo;
        enter.nChair = head.nChair;
        enter.bLookOn = bWatcher ? 1 : 0;
        std::vector<uint8_t> data;
        EXPECT_EQ(1, client->Request(REQ_ENTER_GAME, BodyOf(enter), pCode, &data));
        if (pData)
            *pData = data;
        return client;
    }
    std::unique_ptr<CTestClient> EnterOk(const RequestHead& head, bool bWatcher = false,
                                         std::vector<uint8_t>* pData = nullptr)
    {
        uint32_t nCode = 0;
        auto client = Enter(head, bWatcher, &nCode, pData);
        EXPECT_EQ(uint32_t(REPLY_ENTERED), nCode);
        return client;
    }

    uint32_t Ask(CTestClient& client, uint32_t nId, const std::vector<uint8_t>& body)
    {
        uint32_t nCode = 0;
        EXPECT_EQ(1, client.Request(nId, body, &nCode));
        return nCode;
    }

    // Both players press start; the round begins with the second.
    void StartBoth(CTestClient& a, CTestClient& b)
    {
        a.Send(REQ_SEND_START, BodyOf(TableRequest{kPlayerA, {}}));
        a.Pump();
        b.Send(REQ_SEND_START, BodyOf(TableRequest{kPlayerB, {}}));
        b.Pump();
        a.Pump();
    }

    uint32_t m_nStepDelayMs = 0;
    CLogCapture m_log;
    CManualRulesClock m_clock;
    CRoundRecord m_record;
    std::unique_ptr<CTableServer> m_pServer;
};

TEST_F(TableSeatsTest, TwoHumansAndAWatcherPlayARoundTogether)
{
    uint32_t nCode = 0;
    // Nobody plays at the table yet: nothing to watch.
    Enter(kWatcher, true, &nCode);
    EXPECT_EQ(uint32_t(REPLY_NO_LOOKON_SEAT), nCode);
    auto a = EnterOk(kPlayerA);
    auto watcher = EnterOk(kWatcher, true);
    auto b = EnterOk(kPlayerB);
    const struct {
        const char* pszName;
        RequestHead head;
    } refused[] = {
        {"a third human where two robots play", {4323, kRoomId, kTableNo, 2}},
        {"another user in a human's chair", {4324, kRoomId, kTableNo, kPlayerA.nChair}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.pszName);
        Enter(c.head, false, &nCode);
        EXPECT_EQ(uint32_t(REPLY_ENTER_FAILED), nCode);
    }
    // A watcher plays no part.
    EXPECT_EQ(uint32_t(REPLY_FAILED), Ask(*watcher, REQ_SEND_START, BodyOf(TableRequest{kWatcher, {}})));

    // One ready mark, and the round waits for the other player.
    a->Send(REQ_SEND_START, BodyOf(TableRequest{kPlayerA, {}}));
    a->Pump();
    b->Pump();
    const std::vector<TestNotification> ready = Take(*b, REQ_SEND_START);
    ASSERT_EQ(1u, ready.size());
    EXPECT_EQ(kPlayerA.nChair, BodyAs<TableRequest>(ready[0].body).head.nChair);
    EXPECT_TRUE(Take(*a, GAME_NOTIFY_START).empty());

    CHumanSeat seatA(*a, m_clock, kPlayerA, false, false), seatB(*b, m_clock, kPlayerB, false, false);
    a->notifications.clear();
    seatB.PressStart();
    ASSERT_EQ(1, PlayTogether({&seatA, &seatB}, m_clock));
    for (CHumanSeat* pSeat : {&seatA, &seatB}) {
        // The other's ready mark (A's was taken above), the two robots', the
        // start, the play, the result, the scores.
        EXPECT_EQ(GAME_NOTIFY_START, *std::find_if(pSeat->m_ids.begin(), pSeat->m_ids.end(),
                                                   [](uint32_t n) { return n != REQ_SEND_START; }));
        ASSERT_GE(pSeat->m_ids.size(), 2u);
        EXPECT_EQ(GAME_NOTIFY_RESULT, pSeat->m_ids[pSeat->m_ids.size() - 2]);
        EXPECT_EQ(NOTIFY_SCORES, pSeat->m_ids.back());
    }
    EXPECT_EQ(seatA.m_result, seatB.m_result);

    // The watcher saw the round without A's cards.
    watcher->Pump();
    const std::vector<TestNotification> starts = Take(*watcher, GAME_NOTIFY_START);
    ASSERT_EQ(1u, starts.size());
    StartInfo info;
    ASSERT_EQ(1, ReadStartInfo(starts[0].body.data(), starts[0].body.size(), info));
    EXPECT_GT(info.blocks.anHeldCount[kPlayerA.nChair], 0);
    EXPECT_TRUE(std::all_of(std::begin(info.blocks.anHand), std::end(info.blocks.anHand),
                            [](int n) { return n == -1; }));
    EXPECT_TRUE(Take(*watcher, GAME_NOTIFY_OWN_HAND).empty());
    ASSERT_EQ(1u, Take(*watcher, GAME_NOTIFY_RESULT).size());
    EXPECT_EQ(1u, Take(*watcher, NOTIFY_SCORES).size());

    // Every human's chair is in the record.
    const std::vector<std::string> humans = RecordLinesOf(kRecordFile, "human");
    EXPECT_EQ((std::vector<std::string>{"human 1 4321", "human 3 4322"}), humans);
    EXPECT_EQ(1u, RecordLinesOf(kRecordFile, "result").size());
}

// With a step delay the round is still running after the start.
class TableSeatsPacedTest : public TableSeatsTest {
protected:
    TableSeatsPacedTest() { m_nStepDelayMs = 500; }
};

TEST_F(TableSeatsPacedTest, SeeCardsAndExitRequestsGoBetweenThePeople)
{
    auto a = EnterOk(kPlayerA);
    auto b = EnterOk(kPlayerB);
    auto watcher = EnterOk(kWatcher, true);
    auto robotWatcher = EnterOk(kRobotWatcher, true);
    // Nothing to ask before the round.
    EXPECT_EQ(uint32_t(REPLY_FAILED), Ask(*watcher, GAME_REQ_SEE_CARDS, BodyOf(TableRequest{kWatcher, {}})));
    StartBoth(*a, *b);
    ASSERT_EQ(1u, Take(*a, GAME_NOTIFY_START).size());

    // The watcher asks A, who allows it: the watcher gets the answer and A's hand.
    EXPECT_EQ(uint32_t(REPLY_SUCCESS), Ask(*watcher, GAME_REQ_SEE_CARDS, BodyOf(TableRequest{kWatcher, {}})));
    a->Pump();
    const std::vector<TestNotification> asked = Take(*a, GAME_NOTIFY_SEE_CARDS_ASKED);
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ(kWatcher.nUserId, BodyAs<UserNotice>(asked[0].body).nUserId);
    EXPECT_TRUE(Take(*b, GAME_NOTIFY_SEE_CARDS_ASKED).empty());
    // A player may not ask, and nobody answers an ask that was not made.
    EXPECT_EQ(uint32_t(REPLY_FAILED), Ask(*a, GAME_REQ_SEE_CARDS, BodyOf(TableRequest{kPlayerA, {}})));
    EXPECT_EQ(uint32_t(REPLY_FAILED), Ask(*b, GAME_REQ_ANSWER_SEE_CARDS, BodyOf(AnswerBody{kPlayerB, 900, 1, {}})));
    EXPECT_EQ(uint32_t(REPLY_SUCCESS), Ask(*a, GAME_REQ_ANSWER_SEE_CARDS, BodyOf(AnswerBody{kPlayerA, 900, 1, {}})));
    watcher->Pump();
    const std::vector<TestNotification> answers = Take(*watcher, GAME_NOTIFY_SEE_CARDS_ANSWER);
    ASSERT_EQ(1u, answers.size());
    const AnswerBody answer = BodyAs<AnswerBody>(answers[0].body);
    EXPECT_EQ(kPlayerA.nUserId, answer.head.nUserId);
    EXPECT_EQ(kPlayerA.nChair, answer.head.nChair);
    EXPECT_EQ(kWatcher.nUserId, answer.nUserId);
    EXPECT_EQ(1, answer.nAnswer);
    const std::vector<TestNotification> hands = Take(*watcher, GAME_NOTIFY_OWN_HAND);
    ASSERT_EQ(1u, hands.size());
    const OwnHandNotifyBody hand = BodyAs<OwnHandNotifyBody>(hands[0].body);
    EXPECT_EQ(kPlayerA.nChair, hand.nChair);
    EXPECT_GT(hand.nCardCount, 0);

    // A robot lets its watcher see at once.
    EXPECT_EQ(uint32_t(REPLY_SUCCESS),
              Ask(*robotWatcher, GAME_REQ_SEE_CARDS, BodyOf(TableRequest{kRobotWatcher, {}})));
    const std::vector<TestNotification> robotAnswers = Take(*robotWatcher, GAME_NOTIFY_SEE_CARDS_ANSWER);
    ASSERT_EQ(1u, robotAnswers.size());
    EXPECT_EQ(1, BodyAs<AnswerBody>(robotAnswers[0].body).nAnswer);
    EXPECT_EQ(0, BodyAs<AnswerBody>(robotAnswers[0].body).head.nChair);
    EXPECT_EQ(1u, Take(*robotWatcher, GAME_NOTIFY_OWN_HAND).size());

    // A asks to leave: B hears it, the two robots agree, B refuses.
    ExitRequestBody exit{};
    exit.head = kPlayerA;
    std::strcpy(exit.szReason, "家里有事");
    EXPECT_EQ(uint32_t(REPLY_SUCCESS), Ask(*a, GAME_REQ_EXIT, BodyOf(exit)));
    b->Pump();
    const std::vector<TestNotification> requests = Take(*b, GAME_NOTIFY_EXIT_REQUEST);
    ASSERT_EQ(1u, requests.size());
    const ExitRequestBody relayed = BodyAs<ExitRequestBody>(requests[0].body);
    EXPECT_EQ(kPlayerA.nUserId, relayed.head.nUserId);
    EXPECT_STREQ("家里有事", relayed.szReason);
    EXPECT_TRUE(Take(*a, GAME_NOTIFY_EXIT_REQUEST).empty());
    EXPECT_EQ(uint32_t(REPLY_SUCCESS), Ask(*b, GAME_REQ_ANSWER_EXIT, BodyOf(AnswerBody{kPlayerB, 4321, 0, {}})));
    a->Pump();
    const std::vector<TestNotification> replies = Take(*a, GAME_NOTIFY_EXIT_REPLY);
    ASSERT_EQ(3u, replies.size());
    std::vector<std::vector<int>> seen;
    for (const TestNotification& reply : replies) {
        const AnswerBody body = BodyAs<AnswerBody>(reply.body);
        seen.push_back({body.head.nChair, body.nUserId, body.nAnswer});
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ((std::vector<std::vector<int>>{{0, 4321, 1}, {2, 4321, 1}, {3, 4321, 0}}), seen);
    EXPECT_EQ(3u, Take(*b, GAME_NOTIFY_EXIT_REPLY).size());

    ExitRequestBody unterminated = exit;
    std::memset(unterminated.szReason, 'x', sizeof unterminated.szReason);
    const struct {
        const char* pszName;
        CTestClient* pClient;
        uint32_t nId;
        std::vector<uint8_t> body;
    } refused[] = {
        {"a reason without its end", a.get(), GAME_REQ_EXIT, BodyOf(unterminated)},
        {"a watcher's exit request", watcher.get(), GAME_REQ_EXIT, BodyOf(ExitRequestBody{kWatcher, {}})},
        {"an answer to nobody's request", b.get(), GAME_REQ_ANSWER_EXIT, BodyOf(AnswerBody{kPlayerB, 77, 1, {}})},
        {"an answer to one's own request", a.get(), GAME_REQ_ANSWER_EXIT, BodyOf(AnswerBody{kPlayerA, 4321, 1, {}})},
        {"a watcher's pass", watcher.get(), GAME_REQ_PASS, BodyOf(PassRequestBody{kWatcher, 0, 0, {}})},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(uint32_t(REPLY_FAILED), Ask(*c.pClient, c.nId, c.body));
    }
    EXPECT_EQ(1u, RecordLinesOf(kRecordFile, "exit-request").size());
    EXPECT_EQ(3u, RecordLinesOf(kRecordFile, "exit-answer").size());
}

TEST_F(TableSeatsPacedTest, AReEnteringPlayerIsRestoredAndTheRoundFinishes)
{
    auto a = EnterOk(kPlayerA);
    std::unique_ptr<CTestClient> b = EnterOk(kPlayerB);
    StartBoth(*a, *b);
    m_clock.Advance(500);
    a->Pump();
    b.reset();  // B's connection drops
    a->Pump();
    const auto presence = [&](int nKind) {
        int nCount = 0;
        for (const TestNotification& note : Take(*a, GAME_NOTIFY_GAME_DATA)) {
            EXPECT_EQ(uint32_t(kPlayerB.nChair), ReadU32(note.body.data() + GAME_DATA_NOTIFY_CHAIR));
            nCount += ReadU32(note.body.data() + GAME_DATA_NOTIFY_KIND) == uint32_t(nKind);
        }
        return nCount;
    };
    EXPECT_EQ(1, presence(GAME_DATA_PLAYER_DROPPED));
    // The online list shows B away.
    GameDataRequestBody online{};
    online.head = kPlayerA;
    online.nKind = GAME_DATA_ONLINE_LIST;
    EXPECT_EQ(uint32_t(REPLY_SUCCESS), Ask(*a, GAME_REQ_GAME_DATA, BodyOf(online)));
    const std::vector<TestNotification> lists = Take(*a, GAME_NOTIFY_GAME_DATA);
    ASSERT_EQ(1u, lists.size());
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(c == kPlayerB.nChair ? 0u : 1u, ReadU32(lists[0].body.data() + GAME_DATA_NOTIFY_DATA + 4 * c));

    // B enters again: the enter reply and the game data request give the
    // running round as his chair sees it.
    std::vector<uint8_t> entered, fetched;
    b = EnterOk(kPlayerB, false, &entered);
    EXPECT_EQ(uint32_t(REPLY_GAME_RUNNING), Ask(*b, REQ_IS_GAME_RUNNING, BodyOf(TableRequest{kPlayerB, {}})));
    uint32_t nCode = 0;
    ASSERT_EQ(1, b->Request(REQ_FETCH_GAME_DATA, BodyOf(TableRequest{kPlayerB, {}}), &nCode, &fetched));
    EXPECT_EQ(uint32_t(REPLY_SUCCESS), nCode);
    EXPECT_EQ(fetched, entered);
    StartInfo info;
    ASSERT_EQ(1, ReadStartInfo(entered.data(), entered.size(), info));
    EXPECT_TRUE(info.head.nState & STATE_PLAYING);
    const int nHeld = info.blocks.anHeldCount[kPlayerB.nChair];
    EXPECT_GT(nHeld, 0);
    EXPECT_TRUE(std::none_of(info.blocks.anHand, info.blocks.anHand + nHeld, [](int n) { return n < 0; }));
    a->Pump();
    EXPECT_EQ(1, presence(GAME_DATA_PLAYER_BACK));

    // Both play the round to its end.
    CHumanSeat seatA(*a, m_clock, kPlayerA, false, false), seatB(*b, m_clock, kPlayerB, false, false);
    std::vector<uint8_t> current;
    ASSERT_EQ(1, a->Request(REQ_FETCH_GAME_DATA, BodyOf(TableRequest{kPlayerA, {}}), &nCode, &current));
    a->notifications.clear();
    seatA.Restore(current);
    seatB.Restore(entered);
    ASSERT_EQ(1, PlayTogether({&seatA, &seatB}, m_clock));
    EXPECT_EQ(seatA.m_result, seatB.m_result);
    EXPECT_EQ(1u, RecordLinesOf(kRecordFile, "result").size());
}

} // namespace
