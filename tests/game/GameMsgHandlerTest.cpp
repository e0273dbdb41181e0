/*
 * Feeds raw notification bodies to CGameMsgHandler and compares the operations it calls as lines
 * of text. CFakeScene and CFakeShell write into one shared list, so the order between table and
 * windows is checked along with the arguments, while calls to the framework's views land in a list
 * of their own. A test hands a body over with Notify and empties the shared list with Take. Some
 * notifications that arrive while another is being dispatched are queued, and come out one at a
 * time through ProcessNextMessage.
 */
#include "game/GameMsgHandler.h"

#include "game/GameNotifyBodies.h"
#include "tests/framework/FakeFrameworkApp.h"
#include "tests/framework/TestBytes.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Puts a space before each number, so a name and its values join directly: "ready" + Ints({2})
// gives "ready 2".
std::string Ints(std::initializer_list<int> values)
{
    std::string text;
    for (int n : values)
        text += " " + std::to_string(n);
    return text;
}

// The table scene, writing down each operation; a hook may run inside the
// peng operation, as a modal loop of the real scene would.
class CFakeScene : public ITableSceneOps {
public:
    explicit CFakeScene(Calls& calls) : m_calls(calls) {}
    void MarkReady(int nChair) override { Note("ready" + Ints({nChair})); }
    void OnGameStart() override { Note("game start"); }
    void SetLastResult(const RoundResult& result) override { Note("last result" + Ints({result.nWinner})); }
    void OnRoundResult() override { Note("round result"); }
    void OnCardDrawn(const CardDiscardedNotifyBody& b) override
    {
        Note("drawn" + Ints({b.nChair, b.anCards[0], b.anOperation[0], b.anOperation[3]}));
    }
    void OnHandUpdate(const OwnHandNotifyBody& b) override
    {
        // Three cards are written whatever the count is. A hand of two in a 20-byte body shows 0
        // as its third, so the handler must pass a full body with the rest cleared, not the short
        // bytes it got.
        Note("hand" + Ints({b.nChair, b.nCardCount, b.anCards[0], b.anCards[1], b.anCards[2]}));
    }
    void OnCardTurned(const CardTurnedNotifyBody& b, int bRestore) override
    {
        Note("turned" + Ints({b.nChair, b.nCard, b.anOperation[1], bRestore}));
    }
    void OnPassNotify() override { Note("pass"); }
    void OnPengNotify(const MeldNotifyBody& b) override
    {
        Note("peng" + Ints({b.nClaimer, b.nGiver, b.anCards[0], b.anCards[1], b.anCards[2]}));
        // Runs behind the note, so the peng line stands before whatever the hook causes.
        if (m_duringPeng)
            m_duringPeng();
    }
    void OnChiNotify(const MeldNotifyBody& b) override
    {
        Note("chi" + Ints({b.nClaimer, b.nGiver, b.anCards[0], b.nMeldType}));
    }
    void OnGangNotify(uint32_t nId, const MeldNotifyBody& b) override
    {
        // 229195 and 229199 share this operation, so the id is passed along and written down to
        // tell them apart.
        Note("gang" + Ints({int(nId), b.nClaimer, b.nGiver, b.anCards[3]}));
    }
    void OnGameData(const GameDataNotice& n) override
    {
        int32_t nFirst = 0;
        // The data begins 38 bytes into the body and so need not be aligned for an int32_t, hence
        // memcpy. With fewer than four bytes nothing is read and nFirst stays 0.
        std::memcpy(&nFirst, n.pData, n.nLength >= 4 ? 4 : 0);
        Note("game data" + Ints({n.nKind, n.nChair, int(n.nLength), nFirst}));
    }
    void OnCardGiven(const CardGivenNotifyBody& b) override { Note("given" + Ints({b.nChair, b.nCard, b.nFlag})); }
    void HideCountdown() override { Note("hide countdown"); }

    std::function<void()> m_duringPeng;

private:
    void Note(const std::string& call) { m_calls.push_back(call); }
    Calls& m_calls;
};

class CFakeShell : public IGameShell {
public:
    explicit CFakeShell(Calls& calls) : m_calls(calls) {}
    int OnNetworkError(int bShowLine) override
    {
        Note("network error" + Ints({bShowLine}));
        return 0;
    }
    int GetRejectSeeCards() const override { return m_bReject; }
    void ShowChatText(const char* pszMarkup) override { Note(std::string("chat ") + pszMarkup); }
    void ShowPlayerStarted(const RequestHead& start) override { Note("started" + Ints({start.nUserId})); }
    void ShowSeeCardsAnswer(const AnswerBody& a) override
    {
        Note("see-cards answer" + Ints({a.head.nUserId, a.nUserId, a.nAnswer}));
    }
    void AddRoundColumn(const RoundResult& result) override { Note("round column" + Ints({result.nWinner})); }
    void ShowSeeCardsRequest(int nUserId) override { Note("see-cards popup" + Ints({nUserId})); }
    void ShowExitRequestDlg(int nUserId, const char* pszReason) override
    {
        Note("exit popup" + Ints({nUserId}) + " " + pszReason);
    }
    int ShowMessageDlg(const char* pszText, int nSeconds, int nStyle) override
    {
        Note("box" + Ints({nSeconds, nStyle}) + " " + pszText);
        return 1;
    }
    void BringMainWndToFront() override { Note("front"); }
    void CloseMainWnd() override { Note("close main"); }

    int m_bReject = 0;

private:
    void Note(const std::string& call) { m_calls.push_back(call); }
    Calls& m_calls;
};

// Layout in bytes: claimer at 12, giver at 16, three cards from 20, the fourth card at 32 and the
// type at 36.
std::string MeldBody(int nClaimer, int nGiver, int nType, int nFourth = 0)
{
    return CBytes(64).Word(12, nClaimer).Word(16, nGiver).Word(20, 40).Word(24, 41).Word(28, 42).Word(32, nFourth)
        .Word(36, nType).m_bytes;
}

// The head is 38 bytes, with chair and kind inside it. The notice's length counts only the data
// behind it, so {1, 0, 1, 1} gives 16.
std::string GameDataBody(int nKind, std::initializer_list<int32_t> data, int nChair = 1)
{
    const std::vector<uint8_t> words = Words(data);
    return CBytes(38).Word(12, nChair).Word(24, nKind).m_bytes + std::string(words.begin(), words.end());
}

GameSnapshot StartRecord()
{
    GameSnapshot start;
    std::memset(&start, 0, sizeof start);
    start.head.nBanker = 2;
    start.blocks.nLastCard = -1;
    return start;
}

RoundResult Result(int nWinner)
{
    RoundResult result;
    std::memset(&result, 0, sizeof result);
    result.nWinner = nWinner;
    return result;
}

template <class T>
std::string BytesOf(const T& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

class GameMsgHandlerTest : public ::testing::Test {
protected:
    GameMsgHandlerTest() : m_scene(m_calls), m_shell(m_calls), m_handler(&m_app, &m_shell, &m_scene, &m_info)
    {
        m_app.Seat(101, 1, 0, "me");
        m_app.Seat(102, 2, 0, "you");
        m_app.Seat(103, 3, 0, "him", "he");
        // The seats must be stored before FindUser can return the record that the next line
        // changes. User 103 becomes the unwelcome one.
        EXPECT_EQ(1, m_app.StoreSeats());
        m_app.m_records.FindUser(103)->bUnwelcome = 1;
    }

    int Notify(uint32_t nId, const std::string& body)
    {
        return m_handler.OnNotify(nId, body.data(), body.size());
    }
    Calls Take()
    {
        Calls calls;
        calls.swap(m_calls);
        return calls;
    }

    // The order of declaration matters: the list comes before the fakes that refer to it, and the
    // handler last, since it is given pointers to the app, both fakes and the state holder.
    CLogCapture m_log{"gamemsghandler"};
    CFakeApp m_app;
    Calls m_calls;
    CFakeScene m_scene;
    CFakeShell m_shell;
    CGameInfo m_info;
    CGameMsgHandler m_handler;
};

TEST_F(GameMsgHandlerTest, EachNotificationReachesItsOperation)
{
    // Word takes a byte offset and a value. In the 221170 case the operation words start at 24,
    // the count 1 stands at 80 and the card at 84; 0x41 comes out as 65. Chi type 7, a pair, may
    // have -1 as its third card.
    const struct Case {
        uint32_t nId;
        std::string body;
        Calls expected;
    } cases[] = {
        {201160, CBytes(16).Word(0, 102).Word(12, 2).m_bytes, {"started 102", "ready 2"}},
        {211080, BytesOf(Result(3)), {"round column 3", "last result 3", "round result"}},
        {221050, CBytes(4).Word(0, 102).m_bytes, {"see-cards popup 102"}},
        {221050, CBytes(4).Word(0, 103).m_bytes, {}},  // an unwelcome asker
        {221160, CBytes(24).Word(0, 102).Word(16, 101).Word(20, 1).m_bytes, {"see-cards answer 102 101 1"}},
        {221170, CBytes(88).Word(4, 2).Word(24, 0x41).Word(36, 8).Word(80, 1).Word(84, 40).m_bytes,
         {"drawn 2 40 65 8"}},
        {221200, CBytes(20).Word(4, 1).Word(8, 2).Word(12, 40).Word(16, 116).m_bytes, {"hand 1 2 40 116 0"}},
        {229160, CBytes(44).Word(0, 3).Word(4, 40).Word(16, 0x10).m_bytes, {"turned 3 40 16 0"}},
        {229165, "", {"pass"}},
        {229185, MeldBody(2, 3, 6), {"peng 2 3 40 41 42"}},
        {229190, MeldBody(2, 3, 8), {"chi 2 3 40 8"}},
        {229190, CBytes(64).Word(12, 2).Word(16, 3).Word(20, 40).Word(24, 41).Word(28, -1).Word(36, 7).m_bytes,
         {"chi 2 3 40 7"}},
        {229195, MeldBody(0, 1, 0, 43), {"gang 229195 0 1 43"}},
        {229199, MeldBody(0, 0, 0, 43), {"gang 229199 0 0 43"}},
        {229500, GameDataBody(19840325, {2}), {"game data 19840325 1 4 2"}},
        {229500, GameDataBody(19840331, {1, 0, 1, 1}), {"game data 19840331 1 16 1"}},
        {229500, GameDataBody(19840329, {}), {"game data 19840329 1 0 0"}},
        {400006, CBytes(80).Word(0, 102).Text(16, "有事").m_bytes,
         {"exit popup 102 有事", "chat  <c=2906200>you请求退出 \r\n"}},
        {400007, CBytes(40).Word(0, 103).Word(16, 101).Word(20, 0).m_bytes,
         {"chat  <c=2906200>him[he]拒绝me的退出请求 \r\n"}},
        {400007, CBytes(24).Word(0, 102).Word(16, 101).Word(20, 1).m_bytes,
         {"chat  <c=2906200>you答应me的退出请求 \r\n"}},
        {400008, CBytes(24).Word(12, 2).Word(16, 40).Word(20, 1).m_bytes, {"given 2 40 1"}},
    };
    for (const Case& c : cases) {
        // 1 means the message was handled, which holds for the unwelcome asker too, though nothing
        // is shown.
        EXPECT_EQ(1, Notify(c.nId, c.body)) << c.nId;
        EXPECT_EQ(c.expected, Take()) << c.nId;
        EXPECT_EQ(0, m_handler.GetQueuedCount()) << c.nId;
    }
    EXPECT_EQ(1, m_info.GetSeeCardsGranted());
    EXPECT_EQ(3, m_info.GetWinnerChair());
    EXPECT_EQ(std::string::npos, m_log.Text().find("refused"));
    // The answers to the requests between people are logged, either way.
    for (const char* pszLine : {"see-cards answer of user 102: allowed",
                                "exit request of user 101 declined by user 103",
                                "exit request of user 101 agreed to by user 102"})
        EXPECT_NE(std::string::npos, m_log.Text().find(pszLine)) << pszLine;

    // The framework's own ids go down to it; unknown ids are nobody's.
    EXPECT_EQ(1, Notify(NOTIFY_CHAT, CBytes(128).Text(48, "hi").m_bytes));
    // Chat is passed on to the framework, whose views show it; the game's own shell gets no call.
    EXPECT_EQ(Calls{"chat hi"}, m_app.m_views.m_calls);
    EXPECT_EQ(0, Notify(123456, "1234"));
    EXPECT_EQ(Calls{}, Take());
}

TEST_F(GameMsgHandlerTest, GameStartFillsTheStateHolderFirst)
{
    EXPECT_EQ(1, Notify(211040, BytesOf(StartRecord())));
    EXPECT_EQ(Calls{"game start"}, Take());
    EXPECT_EQ(2, m_info.GetBanker());
    // -1 is a valid last card in a start record, although a card of -1 in an own hand is refused.
    EXPECT_EQ(-1, m_info.GetLastCard());
}

TEST_F(GameMsgHandlerTest, SeeCardsRequestsAreRefusedWhenTheSettingSaysSo)
{
    m_shell.m_bReject = 1;
    EXPECT_EQ(1, Notify(221050, CBytes(4).Word(0, 102).m_bytes));
    EXPECT_EQ(Calls{}, Take());
}

TEST_F(GameMsgHandlerTest, MalformedBodiesAreRefusedWithALogLine)
{
    GameSnapshot badStart = StartRecord();
    badStart.head.nBanker = 9;
    // The bodies of 15, 2703 and 43 bytes miss their size by just one. Counts are tried from two
    // sides: 22 cards in 172 bytes fit the length, 84 + 22 * 4, and fail only on the limit of 21,
    // while 3 cards in 88 bytes fail on the length, as they need 96. Own hands work alike, with 12
    // bytes ahead of the cards.
    const struct Case {
        const char* pszName;
        uint32_t nId;
        std::string body;
    } cases[] = {
        {"start line short", 201160, CBytes(15).m_bytes},
        {"start line chair 4", 201160, CBytes(16).Word(12, 4).m_bytes},
        {"game start short", 211040, BytesOf(StartRecord()).substr(0, 2703)},
        {"game start banker 9", 211040, BytesOf(badStart)},
        {"result short", 211080, BytesOf(Result(1)).substr(0, 2115)},
        {"result winner 5", 211080, BytesOf(Result(5))},
        {"see-cards ask short", 221050, "abc"},
        {"see-cards answer short", 221160, CBytes(23).m_bytes},
        {"discard count 0", 221170, CBytes(88).Word(4, 2).Word(80, 0).m_bytes},
        {"discard count 22", 221170, CBytes(172).Word(4, 2).Word(80, 22).m_bytes},
        {"discard count 3 in 88 bytes", 221170, CBytes(88).Word(4, 2).Word(80, 3).m_bytes},
        {"discard count -1", 221170, CBytes(88).Word(4, 2).Word(80, -1).m_bytes},
        {"discard chair -1", 221170, CBytes(88).Word(4, -1).Word(80, 1).Word(84, 40).m_bytes},
        {"discard card 117", 221170, CBytes(88).Word(4, 2).Word(80, 1).Word(84, 117).m_bytes},
        {"discard short of its count", 221170, CBytes(83).m_bytes},
        {"hand count 22", 221200, CBytes(100).Word(4, 1).Word(8, 22).m_bytes},
        {"hand count 2 in 16 bytes", 221200, CBytes(16).Word(4, 1).Word(8, 2).m_bytes},
        {"hand card -1", 221200, CBytes(20).Word(4, 1).Word(8, 2).Word(12, 4).Word(16, -1).m_bytes},
        {"hand chair 4", 221200, CBytes(12).Word(4, 4).m_bytes},
        {"turned short", 229160, CBytes(43).m_bytes},
        {"turned card 117", 229160, CBytes(44).Word(4, 117).m_bytes},
        {"turned chair 4", 229160, CBytes(44).Word(0, 4).m_bytes},
        {"peng short", 229185, MeldBody(2, 3, 6).substr(0, 63)},
        {"peng giver 5", 229185, MeldBody(2, 5, 6)},
        {"chi type 6", 229190, MeldBody(2, 3, 6)},
        {"chi pair second card -1", 229190,
         CBytes(64).Word(12, 2).Word(16, 3).Word(20, 40).Word(24, -1).Word(36, 7).m_bytes},
        {"chi run third card -1", 229190,
         CBytes(64).Word(12, 2).Word(16, 3).Word(20, 40).Word(24, 41).Word(28, -1).Word(36, 8).m_bytes},
        {"gang fourth card 200", 229195, MeldBody(2, 3, 0, 200)},
        {"gang on peng fourth card -1", 229199, MeldBody(2, 3, 0, -1)},
        {"game data short", 229500, CBytes(37).m_bytes},
        {"player back without data", 229500, GameDataBody(19840324, {})},
        {"player dropped chair 7", 229500, GameDataBody(19840325, {7})},
        {"auto-play of chair 9", 229500, GameDataBody(19840326, {1}, 9)},
        {"online list short", 229500, GameDataBody(19840331, {1, 1, 1})},
        {"exit reason without its end", 400006, CBytes(80).Fill(16, 64, 'x').m_bytes},
        {"exit request short", 400006, CBytes(79).m_bytes},
        {"exit reply short", 400007, CBytes(23).m_bytes},
        {"card given card 117", 400008, CBytes(24).Word(12, 1).Word(16, 117).m_bytes},
        {"card given chair -1", 400008, CBytes(24).Word(12, -1).Word(16, 1).m_bytes},
    };
    for (const Case& c : cases) {
        // The log grows over the cases, so the search begins where it ended before this one; an
        // earlier refusal cannot count for it.
        const size_t nLogBefore = m_log.Text().size();
        // A refused body still returns 1: the id is the handler's own, so it is not left for
        // anyone else.
        EXPECT_EQ(1, Notify(c.nId, c.body)) << c.pszName;
        EXPECT_EQ(Calls{}, Take()) << c.pszName;
        EXPECT_EQ(0, m_handler.GetQueuedCount()) << c.pszName;
        EXPECT_NE(std::string::npos, m_log.Text().find("refused", nLogBefore)) << c.pszName;
    }
    // The bad start had banker 9 and the holder still says 0, so the check comes before the record
    // is stored.
    EXPECT_EQ(0, m_info.GetBanker());
    EXPECT_EQ(0, m_info.GetSeeCardsGranted());
    // A null body is refused even though its stated size of 44 is right.
    EXPECT_EQ(1, m_handler.OnNotify(229160, nullptr, 44));
    EXPECT_EQ(Calls{}, Take());
}

TEST_F(GameMsgHandlerTest, QueuedCopiesHaveTheirSizes)
{
    // The body is longer than needed: the copy takes the 84 bytes ahead of the cards plus 3 * 4,
    // which is 96.
    const std::string drawn3 = CBytes(200).Word(80, 3).m_bytes;
    EXPECT_EQ(96u, QueuedCopySize(221170, drawn3.data()));
    // The size of these depends on the id alone, so the body may be null.
    EXPECT_EQ(44u, QueuedCopySize(229160, nullptr));
    EXPECT_EQ(64u, QueuedCopySize(229199, nullptr));
    EXPECT_EQ(24u, QueuedCopySize(400008, nullptr));
    EXPECT_EQ(0u, QueuedCopySize(229165, nullptr));
    EXPECT_EQ(0u, QueuedCopySize(211080, nullptr));
}

TEST_F(GameMsgHandlerTest, ArrivalsDuringADispatchWaitForTheScenesReleases)
{
    // Not const, because the hook overwrites both after delivery. The 0xFF bytes would come out as
    // -1 if the handler had kept a pointer instead of a copy.
    std::string turned = CBytes(44).Word(0, 3).Word(4, 40).m_bytes;
    std::string given = CBytes(24).Word(12, 2).Word(16, 41).m_bytes;
    m_scene.m_duringPeng = [&] {
        Notify(229160, turned);
        Notify(400008, given);
        Notify(211080, BytesOf(Result(1)));  // not queued: handled at once
        // The peng being dispatched is counted along with the two that wait; 2 remain once it has
        // returned.
        EXPECT_EQ(3, m_handler.GetQueuedCount());
        // The caller's blocks are gone once it has delivered them.
        turned.assign(44, '\xFF');
        given.assign(24, '\xFF');
    };
    EXPECT_EQ(1, Notify(229185, MeldBody(2, 3, 6)));
    m_scene.m_duringPeng = nullptr;
    EXPECT_EQ((Calls{"peng 2 3 40 41 42", "round column 1", "last result 1", "round result"}), Take());
    EXPECT_EQ(2, m_handler.GetQueuedCount());

    // Each release hands out one message, in order of arrival; on an empty queue it does nothing.
    m_handler.ProcessNextMessage();
    EXPECT_EQ(Calls{"turned 3 40 0 0"}, Take());
    EXPECT_EQ(1, m_handler.GetQueuedCount());
    m_handler.ProcessNextMessage();
    EXPECT_EQ(Calls{"given 2 41 0"}, Take());
    EXPECT_EQ(0, m_handler.GetQueuedCount());
    m_handler.ProcessNextMessage();
    EXPECT_EQ(Calls{}, Take());
}

TEST_F(GameMsgHandlerTest, AReleaseDuringADispatchNeverHandlesItAgain)
{
    m_scene.m_duringPeng = [&] {
        // Nothing is waiting yet, so the release is remembered: the message that arrives next goes
        // out as soon as the peng returns, and the peng itself is not run twice.
        m_handler.ProcessNextMessage();  // the scene releases before it returns
        Notify(229160, CBytes(44).Word(0, 3).Word(4, 40).m_bytes);
    };
    EXPECT_EQ(1, Notify(229185, MeldBody(2, 3, 6)));
    m_scene.m_duringPeng = nullptr;
    // The release took effect when the peng's dispatch returned.
    EXPECT_EQ((Calls{"peng 2 3 40 41 42", "turned 3 40 0 0"}), Take());
    EXPECT_EQ(0, m_handler.GetQueuedCount());
}

TEST_F(GameMsgHandlerTest, APlayerWhoLeftEndsTheTable)
{
    // Byte 4 holds the chair, 8 the flag for a forced exit, 20 and 24 the two amounts. The text
    // shows the amounts with their sign turned, so -300 reads 300 and 7 reads -7. INT_MIN becomes
    // 2147483648, which an int cannot hold.
    const struct Case {
        std::string body;
        std::string box;
    } cases[] = {
        {CBytes(28).Word(4, 2).Word(8, 1).Word(20, -5).Word(24, -300).m_bytes,
         "box 10 65 you 已经强行退出，游戏结束。(扣除300两,5分)"},
        {CBytes(28).Word(4, 3).Word(8, 1).Word(20, 7).Word(24, INT_MIN).m_bytes,
         "box 10 65 him[he] 已经强行退出，游戏结束。(扣除2147483648两,-7分)"},
        {CBytes(28).Word(4, 2).m_bytes, "box 10 65 you 已经离开，游戏结束。"},
    };
    for (const Case& c : cases) {
        // Take empties only the shared list; the framework's own list must be cleared by hand for
        // each case.
        m_app.m_views.m_calls.clear();
        EXPECT_EQ(1, Notify(NOTIFY_PLAYER_LEFT, c.body));
        EXPECT_EQ((Calls{"end table", "status 0", "close"}), m_app.m_views.m_calls);
        EXPECT_EQ((Calls{"front", "hide countdown", c.box, "close main"}), Take());
    }
    m_app.m_views.m_calls.clear();
    // One byte short, then a chair beyond 3: both are taken as handled, and the table stays open.
    EXPECT_EQ(1, Notify(NOTIFY_PLAYER_LEFT, CBytes(27).m_bytes));
    EXPECT_EQ(1, Notify(NOTIFY_PLAYER_LEFT, CBytes(28).Word(4, 4).m_bytes));
    EXPECT_EQ(Calls{}, m_app.m_views.m_calls);
    EXPECT_EQ(Calls{}, Take());
}

}  // namespace
