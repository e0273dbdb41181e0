// The game notifications as the scene takes them: refusals of what the table
// does not hold, claims, given cards, game data, restore and the round's end.

#include "TablePlayFixture.h"

#include "game/table/TableSceneRules.h"

#include <tuple>

namespace {

// Feeds server notices to a dealt table and compares where the card sprites end up. Most tests
// deal first, deliver one or more notice bodies, let the motion settle and then read cards by
// owner and state, the pending operation and the current chair. Refused notices are judged by a
// full snapshot of the sprites taken before and after. Restores take another way in: the round is
// put into the application's state holder and RestoreTable builds the table from it, also over a
// running deal or effect.
const std::vector<int> kHand = { 4, 11, 1, 2, 0, 33, 34, 37, 38, 60, 61, 62, 64, 65, 89, 90, 92, 93, 94, 96 };

using SpriteState = std::tuple<int, int, int, int, int, int, int>;

class NotifyTest : public TablePlayTest {
protected:
    // Dealt with chair 1 as banker; the banker's first card (ma 18) open.
    void Deal(int nBits = OPBIT_PENG | OPBIT_PASS | OPBIT_HU)
    {
        Start(0);
        GameSnapshot snapshot = MakeSnapshot(1, 0, kHand);
        snapshot.blocks.nLastCard = 18;
        snapshot.blocks.nLastCardChair = 1;
        snapshot.blocks.anOperation[0] = nBits;
        snapshot.head.nState = 1 | STATE_CLAIMS_WINDOW;
        DeliverStart(snapshot);
        Settle();
        m_app.m_requests.m_sent.clear();
    }
    // Records owner, state, card, seat and position of each sprite. The pending operation is
    // repeated in each entry, so one comparison of two captures covers it too. Settling first
    // keeps cards still in motion from showing up as differences.
    std::vector<SpriteState> Capture()
    {
        Settle();
        std::vector<SpriteState> states;
        for (int i = 0; i < kCardCount; ++i) {
            const CCardSprite* p = m_scene.GetCardSprite(i);
            states.emplace_back(p->m_nOwner, p->m_nState, p->m_nCard, p->m_nSeat, p->m_pPicture->GetX(),
                                p->m_pPicture->GetY(), m_scene.m_nPending);
        }
        return states;
    }
    // Builds the body shared by peng, gang and chi. For a claim the open card comes first and the
    // claimer's own cards follow. Unused places are filled with 0, which is also a card id (the
    // jiang in kHand), so an empty place cannot be told by its value.
    static MeldNotifyBody Meld(int nClaimer, int nGiver, std::vector<int> cards, int nType = 0)
    {
        MeldNotifyBody body = {};
        body.nClaimer = nClaimer;
        body.nGiver = nGiver;
        for (size_t i = 0; i < 4; ++i)
            body.anCards[i] = i < cards.size() ? cards[i] : 0;
        body.nMeldType = nType;
        return body;
    }
    // A round in play: chair 2 to discard; chair 1 passed ma 18; chair 3
    // holds a peng of pao 5, 12, 19 claimed from chair 2.
    GameSnapshot MidRound() const
    {
        GameSnapshot snapshot = MakeSnapshot(1, 0, kHand);
        snapshot.head.nCurrentChair = 2;
        snapshot.head.nState = 1 | STATE_DISCARD_TURN;
        // The counts must add up with the passed and melded cards below: chair 1 has 19 + 1 passed
        // and chair 3 has 17 + 3 in the peng, both 20. Chair 2 has 21 because it still has to
        // discard.
        snapshot.blocks.anHeldCount[1] = 19;
        snapshot.blocks.anHeldCount[2] = 21;
        snapshot.blocks.anHeldCount[3] = 17;
        snapshot.blocks.anPassed[1][0] = 18;
        snapshot.blocks.anPassedCount[1] = 1;
        // The claimed card 19 goes first, after the chair that gave it; 5 and 12 come from the
        // claimer's hand.
        snapshot.blocks.aMelds[3][0] = MakeMeld(MELD_PENG, 2, 19, 5, 12);
        snapshot.blocks.anMeldCount[3] = 1;
        return snapshot;
    }
};

}  // namespace

// Each row contradicts the table in one way: a card that lies elsewhere, a claim that does not
// start with the open card 18, a missing peng, or data out of range. The rows share one deal,
// which works only because each of them must leave the table as it was.
TEST_F(NotifyTest, WhatTheTableDoesNotHoldIsRefusedAndChangesNothing)
{
    Deal();
    struct Case { const char* pszName; std::function<void()> deliver; };
    OwnHandNotifyBody hand = {};
    hand.nChair = 0;
    hand.nCardCount = 20;
    for (int i = 0; i < 20; ++i)
        hand.anCards[i] = kHand[i];
    // Replaces 96, so the hand still has 20 different cards but claims one that lies open in front
    // of chair 1.
    hand.anCards[19] = 18;   // open at chair 1
    const Case cases[] = {
        { "drawn card held by the own chair", [&] {
              CardDiscardedNotifyBody body = {};
              body.nChair = 2;
              body.nCardCount = 1;
              body.anCards[0] = 4;
              Deliver(GAME_NOTIFY_CARD_DISCARDED, body);
          } },
        { "turned card held by the own chair", [&] {
              CardTurnedNotifyBody body = {};
              body.nChair = 2;
              body.nCard = 11;
              Deliver(GAME_NOTIFY_CARD_TURNED, body);
          } },
        { "peng with a card not held", [&] { Deliver(GAME_NOTIFY_PENG, Meld(0, 1, { 18, 4, 25 })); } },
        { "peng not naming the open card", [&] { Deliver(GAME_NOTIFY_PENG, Meld(0, 1, { 25, 4, 11 })); } },
        // (the handler's checks refuse it before; the scene checks again)
        { "chi of an unknown form", [&] { m_scene.OnChiNotify(Meld(0, 1, { 18, 4, 11 }, 9)); } },
        { "gang of another card", [&] { Deliver(GAME_NOTIFY_GANG, Meld(0, 1, { 25, 4, 11, 18 })); } },
        { "gang onto a peng that is not there", [&] { Deliver(GAME_NOTIFY_GANG_ON_PENG, Meld(0, 1, { 18, 4, 11, 25 })); } },
        { "own hand naming the open card", [&] { Deliver(GAME_NOTIFY_OWN_HAND, hand); } },
        { "player back at no chair", [&] {
              // Chairs run from 0 to 3, so 9 would index past the seats if it were not refused.
              const int32_t anData[1] = { 9 };
              m_scene.OnGameData(GameDataNotice{ 0, GAME_DATA_PLAYER_BACK, reinterpret_cast<const uint8_t*>(anData), 4 });
          } },
        { "online list too short", [&] {
              m_scene.OnGameData(GameDataNotice{ 0, GAME_DATA_ONLINE_LIST, nullptr, 0 });
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        const std::vector<SpriteState> before = Capture();
        // The chat is compared as well: these refusals must be silent, unlike the given card
        // without an open card, which does write a line.
        const size_t nChat = m_app.m_chat.size();
        c.deliver();
        EXPECT_EQ(before, Capture());
        EXPECT_EQ(nChat, m_app.m_chat.size());
        ExpectConsistentTable(0);
    }
}

// The application holds back the next notice until the scene releases it. A refused notice that
// did not release would stall the rest of the game, and a double release would let two through, so
// the count must rise by exactly one.
TEST_F(NotifyTest, QueuedNoticesReleaseTheNextOneAlsoWhenRefused)
{
    Deal();
    struct Case { uint32_t nId; MeldNotifyBody body; };
    const Case cases[] = {
        { GAME_NOTIFY_PENG, Meld(0, 1, { 18, 4, 25 }) },
        { GAME_NOTIFY_GANG, Meld(0, 1, { 25, 4, 11, 18 }) },
        { GAME_NOTIFY_CHI, Meld(0, 1, { 18, 4, 25 }, MELD_CHI_PAIR) },
    };
    for (const Case& c : cases) {
        const int nReleases = m_app.m_nReleases;
        Deliver(c.nId, c.body);
        EXPECT_EQ(nReleases + 1, m_app.m_nReleases) << c.nId;
    }
    // The own chair's discard comes back from the server as a notice. The scene must not play it a
    // second time, but still has to release the queue.
    CardDiscardedNotifyBody own = {};
    own.nChair = 0;
    own.nCardCount = 1;
    own.anCards[0] = 4;
    const std::vector<SpriteState> before = Capture();
    const int nReleases = m_app.m_nReleases;
    Deliver(GAME_NOTIFY_CARD_DISCARDED, own);   // the own discard is shown already
    EXPECT_EQ(nReleases + 1, m_app.m_nReleases);
    EXPECT_EQ(before, Capture());
}

// The own chair gives 4 and 11 from its 20 cards, leaving 18 held, and the open ma 18 moves over
// from chair 1. No open card remains, and the own seat goes into discard mode because the claimer
// now has to discard.
TEST_F(NotifyTest, PengOfTheOwnChairMakesAMeldAndADiscardTurn)
{
    Deal();
    Deliver(GAME_NOTIFY_PENG, Meld(0, 1, { 18, 4, 11 }));
    EXPECT_EQ((std::vector<int>{ 4, 11, 18 }), CardsOf(0, CARD_IN_MELD));
    EXPECT_EQ(18u, CardsOf(0, CARD_HELD).size());
    EXPECT_EQ(nullptr, m_scene.GetClaimCard());
    EXPECT_EQ(PENDING_DISCARD, m_scene.m_nPending);
    EXPECT_EQ(SEAT_MODE_DISCARD, m_scene.GetOwnSeat()->m_nMode);
    EXPECT_EQ(0, m_app.m_info.GetCurrentChair());
    ExpectConsistentTable(1);
}

// The hand of chair 2 lies face down, so the notice is what tells which two cards join the open
// one; its held count falls from 20 to 18. The pending operation is the discard here too: it
// describes the turn at the table, and the current chair says whose turn it is.
TEST_F(NotifyTest, ClaimsOfAnotherChairTakeItsFaceDownCards)
{
    Deal();
    Deliver(GAME_NOTIFY_PENG, Meld(2, 1, { 18, 25, 32 }));
    EXPECT_EQ((std::vector<int>{ 18, 25, 32 }), CardsOf(2, CARD_IN_MELD));
    EXPECT_EQ(18u, CardsOf(2, CARD_HELD).size());
    EXPECT_EQ(PENDING_DISCARD, m_scene.m_nPending);
    EXPECT_EQ(2, m_app.m_info.GetCurrentChair());
    ExpectConsistentTable(1);
}

// With the flag set, the banker takes its own open card into the hand: 20 + 1 makes 21, and it has
// to discard next.
TEST_F(NotifyTest, AGivenCardWithAFlagJoinsTheHand)
{
    Deal();
    CardGivenNotifyBody body = {};
    body.nChair = 1;
    body.nCard = 18;
    body.nFlag = 1;
    Deliver(GAME_NOTIFY_CARD_GIVEN, body);
    const std::vector<int> held = CardsOf(1, CARD_HELD);
    EXPECT_NE(held.end(), std::find(held.begin(), held.end(), 18));
    EXPECT_EQ(21u, held.size());
    EXPECT_EQ(PENDING_DISCARD, m_scene.m_nPending);
    ExpectConsistentTable(1);
}

TEST_F(NotifyTest, AGivenCardWithFlagZeroIsSettled)
{
    Deal();
    // The zeroed body leaves the flag at 0, for both deliveries below.
    CardGivenNotifyBody body = {};
    body.nChair = 1;
    body.nCard = 18;
    Deliver(GAME_NOTIFY_CARD_GIVEN, body);
    EXPECT_EQ(std::vector<int>{ 18 }, CardsOf(1, CARD_PASSED));
    // The first notice has moved 18 to the passed cards, so nothing is open when the second one
    // arrives and it is answered with the failure line.
    body.nCard = 19;
    Deliver(GAME_NOTIFY_CARD_GIVEN, body);
    EXPECT_TRUE(m_app.ChatHas("没牌可要！！失败"));
    ExpectConsistentTable(1);
}

// The player concerned comes from different places. For dropped and back it is the first data
// value, and the notice's chair is ignored; for auto-play it is the notice's chair, and the value
// says on or off. The online list carries one value per chair, so { 1, 0, 1, 1 } shows player 1 as
// offline. The dropped row must come before the back row, since it sets the mark that the other
// one clears.
TEST_F(NotifyTest, GameDataLines)
{
    Deal();
    struct Case { int nKind; int nChair; std::vector<int32_t> data; const char* pszLine; int nMarkChair; int bMark; };
    const Case cases[] = {
        { GAME_DATA_PLAYER_DROPPED, 0, { 2 }, "玩家2掉线了,两分钟后退出!", 2, 1 },
        { GAME_DATA_PLAYER_BACK, 0, { 2 }, "玩家2重新回到了游戏!", 2, 0 },
        { GAME_DATA_AUTO_PLAY, 3, { 1 }, "玩家3已进入托管状态!", -1, 0 },
        { GAME_DATA_AUTO_PLAY, 3, { 0 }, "玩家3结束托管!", -1, 0 },
        { GAME_DATA_ONLINE_LIST, 0, { 1, 0, 1, 1 }, "       <c=4953725>玩家1<c=65280>[离线]", -1, 0 },
        { GAME_DATA_ONLINE_LIST, 0, { 1, 0, 1, 1 }, "       <c=16711680>玩家0<c=255>[在线]", -1, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszLine);
        // The notice takes the size in bytes, four for each value.
        m_scene.OnGameData(GameDataNotice{ c.nChair, c.nKind, reinterpret_cast<const uint8_t*>(c.data.data()),
                                           4 * c.data.size() });
        EXPECT_TRUE(m_app.ChatHas(c.pszLine));
        if (c.nMarkChair >= 0) {
            EXPECT_EQ(c.bMark, m_scene.GetSeat(c.nMarkChair)->m_pDisconnected->IsVisible());
        }
    }
    m_app.m_requests.m_sent.clear();
    m_scene.OnGameData(GameDataNotice{ 0, GAME_DATA_PING, nullptr, 0 });
    EXPECT_EQ(std::vector<uint32_t>{ GAME_DATA_PONG }, m_app.m_requests.Ids());
    // Delivered last, because it ends the game: one report to the hall, one message box and one
    // destroy.
    m_scene.OnGameData(GameDataNotice{ 0, GAME_DATA_CONNECTION_LOST, nullptr, 0 });
    EXPECT_EQ(1, m_play.m_nHallReports);
    EXPECT_EQ(std::vector<std::string>{ "网络连接中断，请重新登录大厅" }, m_play.m_boxes);
    EXPECT_EQ(1, m_play.m_nDestroyed);
}

TEST_F(NotifyTest, ARestoreBuildsTheTableFromTheStateHolder)
{
    Start(0);
    // The round is only stored here. Nothing is dealt, so the cards found below were put in place
    // by RestoreTable.
    m_app.m_info.SetStartData(MidRound());
    m_scene.RestoreTable(1);
    EXPECT_EQ(std::vector<int>{ 18 }, CardsOf(1, CARD_PASSED));
    EXPECT_EQ((std::vector<int>{ 5, 12, 19 }), CardsOf(3, CARD_IN_MELD));
    EXPECT_EQ(17u, CardsOf(3, CARD_HELD).size());
    EXPECT_EQ(21u, CardsOf(2, CARD_HELD).size());
    std::vector<int> hand = kHand;
    // CardsOf gives the ids in ascending order, while kHand is not sorted.
    std::sort(hand.begin(), hand.end());
    EXPECT_EQ(hand, CardsOf(0, CARD_HELD));
    EXPECT_EQ(PENDING_DISCARD, m_scene.m_nPending);
    EXPECT_EQ(2, m_app.m_info.GetCurrentChair());
    EXPECT_EQ(1, m_play.m_nChatCleared);
    EXPECT_TRUE(m_view.IsRunning(COUNTDOWN_TIMER_ID));
    ExpectConsistentTable(1);
}

TEST_F(NotifyTest, ARestoreWhoseCardsDoNotAddUpIsRefused)
{
    Start(0);
    GameSnapshot snapshot = MidRound();
    // Card 4 would have to lie in two places at once. The restore must notice this before it moves
    // anything, as a table half rebuilt would differ from the capture.
    snapshot.blocks.anPassed[1][0] = 4;   // also in the own hand
    m_app.m_info.SetStartData(snapshot);
    const std::vector<SpriteState> before = Capture();
    m_scene.RestoreTable(0);
    EXPECT_EQ(before, Capture());
}

// The running deal still has cards in flight and its first card to open. If it went on after the
// restore, it would move cards the restore has already placed; the Settle afterwards gives any
// such leftover time to show.
TEST_F(NotifyTest, ARestoreDuringTheDealEndsTheDealFirst)
{
    Start(0);
    GameSnapshot snapshot = MakeSnapshot(1, 0, kHand);
    snapshot.blocks.nLastCard = 18;
    snapshot.blocks.nLastCardChair = 1;
    DeliverStart(snapshot);
    Run(300);   // half dealt
    m_app.m_info.SetStartData(MidRound());
    m_scene.RestoreTable(0);
    Settle();
    EXPECT_EQ((std::vector<int>{ 5, 12, 19 }), CardsOf(3, CARD_IN_MELD));
    EXPECT_EQ(std::vector<int>{ 18 }, CardsOf(1, CARD_PASSED));
    EXPECT_EQ(nullptr, m_scene.GetClaimCard());   // the deal's first card never came
    EXPECT_EQ(PENDING_DISCARD, m_scene.m_nPending);
    ExpectConsistentTable(1);
}

// The stand-in server plays on while the client's deal still runs: its
// robots' notifications come during the deal (as ./run play logged them:
// the banker chis its own first card, then discards). Each finds the table
// as the deal leaves it: the dealt melds in place and the first card open.
TEST_F(NotifyTest, NoticesDuringTheDealFindTheDealtTable)
{
    // One card short, 19 cards, because the extra card 112 is dealt into a meld and fills the
    // twentieth place.
    const std::vector<int> ownHand(kHand.begin(), kHand.end() - 1);
    auto discarded = [](int nChair, int nCard) {
        CardDiscardedNotifyBody body = {};
        body.nChair = nChair;
        body.nCardCount = 1;
        body.anCards[0] = nCard;
        return body;
    };
    // The banker starts with 20 held and 86 open. In the first row the chi takes 100 from the hand
    // and the discard takes 66, which leaves 18; a given card makes 21; a passed one leaves 20.
    struct Case {
        const char* pszName;
        std::function<void()> deliver;
        int nOpen;                  // the card open afterwards, -1 none
        int nOpenChair;
        std::vector<int> bankerMelds;
        std::vector<int> bankerPassed;
        size_t nBankerHeld;
        int nPending;
    };
    const Case cases[] = {
        { "the banker chis its first card and discards",
          [&] {
              Deliver(GAME_NOTIFY_CHI, Meld(3, 3, { 86, 100 }, MELD_CHI_PAIR));
              Deliver(GAME_NOTIFY_CARD_DISCARDED, discarded(3, 66));
          },
          66, 3, { 86, 100 }, {}, 18, PENDING_CLAIMS },
        { "the first card is given to the banker",
          [&] {
              CardGivenNotifyBody body = {};
              body.nChair = 3;
              body.nCard = 86;
              body.nFlag = 1;
              Deliver(GAME_NOTIFY_CARD_GIVEN, body);
          },
          -1, -1, {}, {}, 21, PENDING_DISCARD },
        { "the first card is passed and the next one turned up",
          [&] {
              CardTurnedNotifyBody body = {};
              body.nChair = 2;
              body.nCard = 44;
              Deliver(GAME_NOTIFY_CARD_TURNED, body);
          },
          44, 2, {}, { 86 }, 20, PENDING_CLAIMS },
    };
    // The scene is started once, and each row delivers a new round onto the table the previous row
    // left, so clearing that table is exercised as well.
    Start(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        // Banker 3 with its first card (xiang 86) open; the own chair holds
        // an extra card dealt into a meld.
        GameSnapshot snapshot = MakeSnapshot(3, 0, ownHand);
        snapshot.blocks.nLastCard = 86;
        snapshot.blocks.nLastCardChair = 3;
        snapshot.blocks.anOperation[3] = OPBIT_CHI | OPBIT_PASS;
        snapshot.blocks.aMelds[0][0] = MakeMeld(MELD_EXTRA, 0, 112);
        snapshot.blocks.anMeldCount[0] = 1;
        snapshot.head.nState = 1 | STATE_CLAIMS_WINDOW;
        m_app.m_chat.clear();
        DeliverStart(snapshot);
        Run(300);   // partly dealt
        // Guards the test itself: if the deal were already over, the notices would arrive at a
        // finished table and the rows would prove nothing about the deal.
        ASSERT_TRUE(m_scene.IsDealing());
        c.deliver();
        Settle();
        EXPECT_EQ(0, m_scene.GetGameWorld().GetApplyCount());   // every card came to rest
        EXPECT_FALSE(m_scene.IsDealing());
        const CCardSprite* pOpen = m_scene.GetClaimCard();
        EXPECT_EQ(c.nOpen, pOpen ? pOpen->m_nCard : -1);
        EXPECT_EQ(c.nOpenChair, pOpen ? pOpen->m_nOwner : -1);
        EXPECT_EQ(c.bankerMelds, CardsOf(3, CARD_IN_MELD));
        EXPECT_EQ(c.bankerPassed, CardsOf(3, CARD_PASSED));
        EXPECT_EQ(c.nBankerHeld, CardsOf(3, CARD_HELD).size());
        EXPECT_EQ(std::vector<int>{ 112 }, CardsOf(0, CARD_IN_MELD));
        EXPECT_EQ(ownHand.size(), CardsOf(0, CARD_HELD).size());
        EXPECT_EQ(c.nPending, m_scene.m_nPending);
        // These are the lines for a refused claim and for a given card with nothing open, which
        // would appear if a notice had met the table before the first card was open.
        EXPECT_FALSE(m_app.ChatHas("游戏操作失败"));
        EXPECT_FALSE(m_app.ChatHas("没牌可要"));
        ExpectConsistentTable(1);
    }
}

// The entities are counted while the effect runs. Fewer must remain after the restore, which shows
// that the effect's own entities were removed. Chair 2 has no meld in the restored round, so the
// peng that started the effect has to be undone too.
TEST_F(NotifyTest, ARestoreDuringAMeldEffectEndsTheEffect)
{
    Deal();
    Deliver(GAME_NOTIFY_PENG, Meld(2, 1, { 18, 25, 32 }));
    Run(60);   // the effect is running
    const int nEntities = m_scene.GetGameWorld().GetEntityCount();
    m_app.m_info.SetStartData(MidRound());
    m_scene.RestoreTable(0);
    Settle();
    EXPECT_GT(nEntities, m_scene.GetGameWorld().GetEntityCount());
    EXPECT_TRUE(CardsOf(2, CARD_IN_MELD).empty());
    ExpectConsistentTable(1);
}

// Checked before the claim, two frames into the effect and after it has settled, so a flag stuck
// at either value fails.
TEST_F(NotifyTest, AClaimsEffectPlaysUntilItHasFaded)
{
    Deal();
    EXPECT_FALSE(m_scene.AnyEffectPlaying());
    Deliver(GAME_NOTIFY_PENG, Meld(2, 1, { 18, 25, 32 }));
    Run(60);
    EXPECT_TRUE(m_scene.AnyEffectPlaying());
    Settle();
    EXPECT_FALSE(m_scene.AnyEffectPlaying());
}

// A winner of -1 stands for a drawn round. The pending operation, the chat line and the stopped
// countdown are checked at once, while stamp, start button and revealed hand are checked only
// after the Settle.
TEST_F(NotifyTest, ADrawnRoundStampsRevealsAndOffersTheStart)
{
    Deal();
    RoundResult result = {};
    result.nResultWord = 2;
    result.nWinner = -1;
    // The other chairs report no cards, so only the hand of chair 0 is filled in and looked at.
    for (int c = 0; c < kChairCount; ++c)
        result.anHeldCount[c] = 0;
    for (int i = 0; i < 20; ++i)
        result.anHeld[0][i] = kHand[i];
    result.anHeldCount[0] = 20;
    Deliver(GAME_NOTIFY_RESULT, result);
    EXPECT_EQ(PENDING_ROUND_OVER, m_scene.m_nPending);
    EXPECT_TRUE(m_app.ChatHas("【第1局】荒庄。"));
    EXPECT_FALSE(m_view.IsRunning(COUNTDOWN_TIMER_ID));
    EXPECT_FALSE(m_scene.IsCountdownShown());
    Settle();
    EXPECT_TRUE(m_scene.m_pDrawnStamp->IsVisible());
    EXPECT_TRUE(m_scene.m_pStartButton->IsEntityVisible());
    EXPECT_EQ(20u, CardsOf(0, CARD_REVEALED).size());
    EXPECT_EQ(1, m_play.m_nPlayerViewQueries);
}

TEST_F(NotifyTest, DealtMeldsJoinTheirSeatsAndComeToRest)
{
    Start(0);
    GameSnapshot snapshot = MakeSnapshot(1, 0, kHand);
    snapshot.blocks.nLastCard = 18;
    snapshot.blocks.nLastCardChair = 1;
    // Two extra cards lie in melds, so 18 held cards bring the chair to 20 again.
    snapshot.blocks.anHeldCount[3] = 18;
    snapshot.blocks.aMelds[3][0] = MakeMeld(MELD_EXTRA, 3, 112);
    snapshot.blocks.aMelds[3][1] = MakeMeld(MELD_EXTRA, 3, 116);
    snapshot.blocks.anMeldCount[3] = 2;
    DeliverStart(snapshot);
    Settle();
    EXPECT_EQ((std::vector<int>{ 112, 116 }), CardsOf(3, CARD_IN_MELD));
    EXPECT_EQ(18u, CardsOf(3, CARD_HELD).size());
    // Melded cards have to finish their motion like the held ones; a count above 0 would mean the
    // world is still moving something.
    EXPECT_EQ(0, m_scene.GetGameWorld().GetApplyCount());
    ExpectConsistentTable(1);
}
