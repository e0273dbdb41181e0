/*
 * Plays whole rounds against the rules object, from the deal to the result record, with prepared
 * decks, a scripted random source and a clock moved by hand. A claim goes through a request check,
 * then a test for higher claims that are still undecided, and then the step that applies it; after
 * that the claimant is the current chair and must discard before anyone draws. Play runs 0, 3, 2,
 * 1, and that order also settles priorities and ties. After each fixture test, the card check in
 * TearDown runs on the table as the test left it.
 */
#include "FourColorTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

// Returns a value the test sets; 0 at first, so the first banker is chair 0.
class CScriptedRandom : public IRandomSource
{
public:
    // A bound of zero or less answers 0, which also avoids a division by zero. Any other value is
    // wrapped into the range, so nValue picks chair 2 when it is 2 and there are four chairs.
    int Below(int n) override { return n > 0 ? nValue % n : 0; }
    int nValue = 0;
};

// White 炮, the card most tables below turn up for the banker.
constexpr int kPao = Card(0, 6, 0);

// Chair 1's hand wins on a white 炮 with 17 points (run, four held triples, run,
// three singles); chair 3's with 13.
std::vector<int> WinsOnPaoChair1()
{
    // Twenty cards, a full hand, and none of them is in the hand for chair 3 below, so one deal
    // can hold both. The white pair of shapes 4 and 5 is what waits for the 炮.
    return {Card(0, 4, 1), Card(0, 5, 1), Card(1, 1, 0), Card(1, 1, 1), Card(1, 1, 2), Card(1, 7, 0), Card(1, 7, 1),
            Card(1, 7, 2), Card(2, 1, 0), Card(2, 1, 1), Card(2, 1, 2), Card(2, 7, 0), Card(2, 7, 1), Card(2, 7, 2),
            Card(3, 4, 0), Card(3, 5, 0), Card(3, 6, 0), Card(3, 1, 0), Card(3, 7, 0), Card(3, 7, 1)};
}

std::vector<int> WinsOnPaoChair3()
{
    // Three held triples give 9 points and the four runs, one of them completed by the 炮, give 4.
    return {Card(0, 4, 2), Card(0, 5, 2), Card(0, 1, 0), Card(0, 1, 1), Card(0, 1, 2), Card(0, 7, 0), Card(0, 7, 1),
            Card(0, 7, 2), Card(3, 1, 1), Card(3, 1, 2), Card(3, 1, 3), Card(1, 4, 0), Card(1, 5, 0), Card(1, 6, 0),
            Card(2, 4, 0), Card(2, 5, 0), Card(2, 6, 0), Card(3, 4, 1), Card(3, 5, 1), Card(3, 6, 1)};
}

class FourColorRulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The random source must be in place before a round starts, since the first banker is
        // drawn from it. The clock decides how long claims stay open, and the log keeps the lines
        // of refused requests.
        rules.SetRandom(&random);
        rules.SetClock(&clock);
        rules.SetLog(&log);
        SeatFour(rules);
    }

    void Start(const PreparedDeal& deal)
    {
        rules.order = DeckOrder(deal);
        ASSERT_EQ(1, StartRound(rules));
        // The tests below name chairs as seen from banker 0, so a different banker would make
        // their hands and turn order meaningless.
        ASSERT_EQ(0, rules.GetBanker());
    }

    // Every operation below must leave all 117 cards accounted for.
    void TearDown() override { EXPECT_EQ("", CheckCards(rules)); }

    RoundResult Result()
    {
        // The filler bytes are not zero, so a field that FillResult left unwritten would stand out
        // in the comparisons instead of passing for an expected 0.
        std::vector<unsigned char> bytes(rules.GetResultSize(), 0xCD);
        EXPECT_EQ(1, rules.FillResult(bytes.data(), 0, 0));
        RoundResult result{};
        EXPECT_EQ(1, ReadRoundResult(bytes.data(), bytes.size(), result));
        return result;
    }

    // The claimant discards the engine's choice.
    void AutoDiscard(int nChair)
    {
        OperationRequest discard = OperationRequest::Empty();
        discard.nChair = nChair;
        // A failed assertion leaves this helper but not the test that called it. Callers therefore
        // wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(1, rules.ChooseAutoDiscard(&discard));
        ASSERT_EQ(1, rules.PlayCards(nChair, discard.anCardList));
    }

    int Owner(int nCard) { return rules.GetCardOwner(nCard); }
    int State(int nCard) { return rules.GetCardState(nCard); }

    // The sources are declared before the rules object, which holds pointers to them. Members are
    // destroyed in reverse order, so the rules go first and can still read the clock in their
    // destructor. Moving rules up would break that.
    CScriptedRandom random;
    CManualRulesClock clock;
    CTestLog log;
    CPreparedRules rules;
};

// --- deal ------------------------------------------------------------------------

TEST_F(FourColorRulesTest, DealGivesTwentyEachInTurnOrderAndTurnsUpTheBankersCard)
{
    PreparedDeal deal;
    deal.hands[2] = {Card(0, 2, 0), Card(0, 2, 1), Card(0, 2, 2), Card(0, 2, 3), kGong};
    deal.nOpen = Card(1, 5);
    Start(deal);

    // The deck is dealt one card at a time in turn order, so index i belongs to the chair at place
    // i % 4. Eighty cards go to the hands, index 80 is the banker's turned-up card and indices 81
    // to 116 are the wall.
    const int anChairOfSlot[kChairCount] = {0, 3, 2, 1};
    for (int i = 0; i < 80; ++i)
        EXPECT_EQ(anChairOfSlot[i % 4], rules.GetDeckRecord(i).nOwner) << "deck index " << i;
    EXPECT_EQ(deal.nOpen, rules.GetLastCard());
    EXPECT_EQ(0, rules.GetLastCardChair());
    EXPECT_EQ(CARD_OPEN, State(deal.nOpen));
    EXPECT_EQ(0, Owner(deal.nOpen));
    int anWall[kWallCards];
    EXPECT_EQ(kWallCards, rules.GetUndrawnCards(anWall));
    EXPECT_EQ(81, rules.GetDealtCount());
    EXPECT_EQ(81, rules.GetDrawPosition());
    // The turned-up card belongs to the banker but is not counted among his held cards.
    EXPECT_EQ(20, static_cast<int>(HeldCards(rules, 0).size()));
    // Four equal cards and the extra card are laid on the table at the deal: 20 - 4 - 1 = 15.
    EXPECT_EQ(15, static_cast<int>(HeldCards(rules, 2).size()));
    ASSERT_EQ(2u, rules.GetTableMelds(2).size());
    EXPECT_EQ(MELD_DEALT_FOUR, rules.GetTableMelds(2)[0].type);
    EXPECT_EQ(MELD_EXTRA, rules.GetTableMelds(2)[1].type);
    // 8 for the dealt four and 3 for the extra card.
    EXPECT_EQ(11, rules.CountTablePoints(2));
    // The banker has the turn although his own card lies open, and the flag for a round without
    // claims starts at 1.
    EXPECT_EQ(STATE_ACTS_AGAIN, rules.GetState());
    EXPECT_EQ(0, rules.GetCurrentChair());
    EXPECT_EQ(1, rules.GetNoClaimFlag());
}

TEST(FourColorDeal, ShuffledDealFollowsTheTurnOrderFromAnyBanker)
{
    for (uint64_t nSeed = 1; nSeed <= 8; ++nSeed) {
        CSeededRandom random(nSeed);
        CFourColorRules rules;
        rules.SetRandom(&random);
        SeatFour(rules);
        ASSERT_EQ(1, StartRound(rules));
        ASSERT_EQ(1, rules.CheckDeck());
        // Follows GetNextChair from whichever banker the seed gives, so the check does not depend
        // on a fixed chair order.
        int c = rules.GetBanker();
        for (int i = 0; i < 80; ++i, c = rules.GetNextChair(c))
            ASSERT_EQ(c, rules.GetDeckRecord(i).nOwner) << "seed " << nSeed << " index " << i;
        EXPECT_EQ(rules.GetBanker(), rules.GetDeckRecord(80).nOwner);
        EXPECT_EQ("", CheckCards(rules));
    }
}

TEST(FourColorDeal, TheSameSeedDealsTheSameDeck)
{
    // Builds a new rules object for each call, which leaves the seed as the one thing two calls
    // share. The random source is declared first and so outlives the rules that point to it.
    auto deck = [](uint64_t nSeed) {
        CSeededRandom random(nSeed);
        CFourColorRules rules;
        rules.SetRandom(&random);
        SeatFour(rules);
        EXPECT_EQ(1, StartRound(rules));
        std::vector<int> ids;
        for (int i = 0; i < rules.GetDeckSize(); ++i)
            ids.push_back(rules.GetDeckRecord(i).nId);
        return ids;
    };
    EXPECT_EQ(deck(11), deck(11));
    EXPECT_NE(deck(11), deck(12));
}

TEST(FourColorDeal, ARefusedStartDealsNothingAndCountsNothing)
{
    CFourColorRules rules;
    // Chair 3 stays empty. The refused start has to name it.
    for (int c = 0; c < 3; ++c) {
        auto* pUser = new TableUserRecord;
        pUser->nUserId = 1000 + c;
        rules.SeatUser(c, pUser, 0);
    }
    // An impossible chair number to begin with shows that the call really writes the empty chair.
    int nChair = -1;
    EXPECT_EQ(ROUND_EMPTY_CHAIR, rules.StartRound(&nChair, RoundStartValues::NoLimits()));
    EXPECT_EQ(3, nChair);
    // The refusal has to come before any counter is raised or any card is laid out. The later
    // successful start then counts as the first round, not the second.
    EXPECT_EQ(0, rules.GetTableRoundCount());
    EXPECT_EQ(0, rules.GetSeatUser(0)->nRoundsPlayed);
    EXPECT_EQ(0, rules.GetDeckSize());
    EXPECT_EQ(0, rules.IsPlaying());
    auto* pUser = new TableUserRecord;
    pUser->nUserId = 1003;
    rules.SeatUser(3, pUser, 0);
    EXPECT_EQ(1, StartRound(rules));
    EXPECT_EQ(1, rules.GetTableRoundCount());
}

TEST(FourColorDeal, DeckCheckRefusesAMissingOrDuplicatedCard)
{
    CPreparedRules rules;
    for (int id = 0; id < kCardCount; ++id)
        rules.order.push_back(id);
    rules.ShuffleDeck();
    EXPECT_EQ(1, rules.CheckDeck());
    // Card 6 is now there twice and card 5 is missing while the number of cards is still right, so
    // a check of the size alone would not notice.
    rules.order[5] = 6;
    rules.ShuffleDeck();
    EXPECT_EQ(0, rules.CheckDeck());
    rules.order.pop_back();
    // Card 5 is back in place. What is wrong now is just the length, with one card missing from
    // the end.
    rules.order[5] = 5;
    rules.ShuffleDeck();
    EXPECT_EQ(0, rules.CheckDeck());
}

TEST_F(FourColorRulesTest, PreparedHandsAreLaidOutForTheirChairs)
{
    int hands[kChairCount][kMaxHandCards];
    int others[37];
    std::vector<int> order = DeckOrder(PreparedDeal{});
    const int anChairOfSlot[kChairCount] = {0, 3, 2, 1};
    // This undoes the deal: place i % 4 gives the chair and i / 4 the position in its hand. The 37
    // remaining cards are the turned-up one and the 36 of the wall.
    for (int i = 0; i < 80; ++i)
        hands[anChairOfSlot[i % 4]][i / 4] = order[i];
    for (int i = 0; i < 37; ++i)
        others[i] = order[80 + i];
    ASSERT_EQ(1, rules.BuildDeckFromHands(hands, others));
    for (int i = 0; i < kCardCount; ++i)
        EXPECT_EQ(order[i], rules.GetDeckRecord(i).nId);
    // One card is given twice, so the build is refused and leaves an empty deck behind, not a
    // half-built one.
    others[3] = others[4];
    EXPECT_EQ(0, rules.BuildDeckFromHands(hands, others));
    EXPECT_EQ(0, rules.GetDeckSize());
    // The refused build has left no cards. A normal round deals them again, so that TearDown finds
    // all 117.
    rules.order = order;
    ASSERT_EQ(1, StartRound(rules));
}

// --- draws and turns -------------------------------------------------------------------

TEST_F(FourColorRulesTest, DrawsKeepTheTurnForJiangBingAndExtrasAndPassItOtherwise)
{
    PreparedDeal deal;
    deal.nOpen = Card(1, 3);
    deal.wall = {Card(1, 7, 3), Card(2, 5, 3), 114, Card(3, 3, 3)};
    Start(deal);
    // Each step names the drawn card with the state and the current chair that follow, and then
    // what becomes of the card that lay open before.
    struct Step { int nCard, nState, nCurrent; int nSettled, nSettledState, nSettledMeld; };
    // A bing or an extra card keeps the turn with its drawer, a plain card hands it on from 0 to 3
    // and from 3 to 2. When the next card is drawn, an unclaimed bing or extra card turns into a
    // meld of the chair that drew it, while a plain card joins that chair's discards.
    const Step steps[] = {
        {Card(1, 7, 3), STATE_ACTS_AGAIN, 0, Card(1, 3), CARD_PASSED, 0},
        {Card(2, 5, 3), STATE_CARD_OPEN, 3, Card(1, 7, 3), CARD_IN_MELD, MELD_SINGLE},
        {114, STATE_ACTS_AGAIN, 3, Card(2, 5, 3), CARD_PASSED, 0},
        {Card(3, 3, 3), STATE_CARD_OPEN, 2, 114, CARD_IN_MELD, MELD_EXTRA},
    };
    int nIndex = 81;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.nCard);
        // Both chairs are read before the draw, because drawing replaces the last card and may
        // move the turn.
        const int nDrawer = rules.GetCurrentChair();
        const int nSettledChair = rules.GetLastCardChair();
        // DrawCard answers the deck index of the card. The first draw takes index 81, right after
        // the hands and the turned-up card.
        ASSERT_EQ(nIndex++, rules.DrawCard(nDrawer));
        EXPECT_EQ(step.nCard, rules.GetLastCard());
        EXPECT_EQ(nDrawer, rules.GetLastCardChair());
        EXPECT_EQ(step.nState, rules.GetState());
        EXPECT_EQ(step.nCurrent, rules.GetCurrentChair());
        EXPECT_EQ(step.nSettledState, State(step.nSettled));
        EXPECT_EQ(nSettledChair, Owner(step.nSettled));
        if (step.nSettledMeld) {
            EXPECT_EQ(step.nSettledMeld, rules.GetTableMelds(nSettledChair).back().type);
            EXPECT_EQ(step.nSettled, rules.GetTableMelds(nSettledChair).back().card0);
        } else {
            EXPECT_EQ(step.nSettled, rules.GetDiscards(nSettledChair).back());
        }
    }
    // The drawn extra card offers only hu, and only to its drawer.
    for (int c = 0; c < kChairCount; ++c)
        EXPECT_EQ(0, rules.GetClaimWord(c) & ~OP_HU);
}

TEST_F(FourColorRulesTest, TheWallEndsAfterThirtySixDrawsAndTheNextDrawChangesNothing)
{
    Start(PreparedDeal{});
    for (int i = 0; i < kWallCards; ++i)
        ASSERT_EQ(81 + i, rules.DrawCard(rules.GetCurrentChair())) << "draw " << i;
    // The records are copied, since GetDeckRecord gives access to the live ones and a comparison
    // with those would prove nothing.
    std::vector<CardRecord> deck;
    for (int i = 0; i < kCardCount; ++i)
        deck.push_back(rules.GetDeckRecord(i));
    const int nState = rules.GetState(), nCurrent = rules.GetCurrentChair(), nLast = rules.GetLastCard();
    // With the wall empty the draw answers -1 and has to leave the state, the turn, the last card
    // and the whole deck as they were.
    EXPECT_EQ(-1, rules.DrawCard(nCurrent));
    EXPECT_EQ(nState, rules.GetState());
    EXPECT_EQ(nCurrent, rules.GetCurrentChair());
    EXPECT_EQ(nLast, rules.GetLastCard());
    EXPECT_EQ(kCardCount, rules.GetDealtCount());
    for (int i = 0; i < kCardCount; ++i)
        EXPECT_EQ(0, std::memcmp(&deck[i], &rules.GetDeckRecord(i), sizeof(CardRecord)));
}

TEST_F(FourColorRulesTest, OnlyTheCurrentChairDrawsAndUndecidedClaimsHoldTheDraw)
{
    PreparedDeal deal;
    deal.hands[2] = {Card(0, 6, 1), Card(0, 6, 2)};     // a peng that must be taken
    deal.nOpen = kPao;
    // Puts the fourth white 炮 in the wall, so that chair 2 has a peng and no chair can hold a
    // further copy.
    deal.wall = {Card(0, 6, 3)};
    Start(deal);
    ASSERT_TRUE(rules.GetClaimWord(2) & OP_PENG);
    // Chair 3 is refused because it does not have the turn. Chair 0 does have it, but the peng of
    // chair 2 is still undecided.
    EXPECT_EQ(0, rules.CanDraw(3));
    EXPECT_EQ(0, rules.CanDraw(0));
    // Just past the claim window of 19000 milliseconds. From then on an unanswered claim no longer
    // blocks the draw.
    clock.Advance(19001);
    EXPECT_EQ(1, rules.CanDraw(0));
    // Once the chair has passed, the peng is no longer its to take.
    rules.ResolveClaims(2, 0);
    EXPECT_EQ(0, rules.GetClaimWord(2));
    EXPECT_EQ(0, rules.CheckPengRequest(Request(2, 0, kPao, {Card(0, 6, 1), Card(0, 6, 2)})));
}

// --- discards ----------------------------------------------------------------------------

class FourColorDiscardTest : public FourColorRulesTest
{
protected:
    // Chair 2 pengs the banker's white 炮 and must discard.
    void SetUp() override
    {
        // The base part comes first: it seats the players and connects the random source, the
        // clock and the log that the deal needs.
        FourColorRulesTest::SetUp();
        PreparedDeal deal;
        // Besides the two 炮 for the peng, the hand has three equal plain cards and a jiang. The
        // tests below use them for allowed and refused discards and for claims on the chair's own
        // card.
        deal.hands[2] = {Card(0, 6, 1), Card(0, 6, 2), Card(2, 4, 0), Card(2, 4, 1), Card(2, 4, 2), Card(1, 1, 0)};
        deal.nOpen = kPao;
        deal.wall = {Card(0, 6, 3), Card(2, 4, 3)};
        Start(deal);
        const OperationRequest peng = Request(2, 0, kPao, {Card(0, 6, 1), Card(0, 6, 2)});
        ASSERT_EQ(1, rules.CheckPengRequest(peng));
        for (int c : {0, 1, 3})
            rules.ResolveClaims(c, 0);      // whatever the filler offers them, they pass
        // The order matters: the request is checked, the other chairs pass, and once nothing
        // outranks the peng it is applied.
        ASSERT_EQ(0, rules.IsPengOutranked(peng));
        rules.ApplyPeng(peng);
    }

    OperationRequest Discard(int nChair, std::vector<int> cards)
    {
        OperationRequest request = OperationRequest::Empty();
        request.nChair = nChair;
        request.nCardCount = static_cast<int>(cards.size());
        for (size_t i = 0; i < cards.size(); ++i)
            request.anCardList[i] = cards[i];
        return request;
    }
};

TEST_F(FourColorDiscardTest, APengLeavesTheMeldAndTheDiscardToTheClaimant)
{
    ASSERT_EQ(1u, rules.GetTableMelds(2).size());
    // The meld remembers the chair the card came from, here 0, and has the claimed card in first
    // place.
    const MELD expected = MakeMeld(MELD_PENG, 0, kPao, Card(0, 6, 1), Card(0, 6, 2));
    EXPECT_EQ(0, std::memcmp(&expected, &rules.GetTableMelds(2)[0], sizeof expected));
    for (int nCard : {kPao, Card(0, 6, 1), Card(0, 6, 2)}) {
        EXPECT_EQ(CARD_IN_MELD, State(nCard));
        EXPECT_EQ(2, Owner(nCard));
    }
    // The two cards have left the hand, so the tally must no longer count them; a later search for
    // a win would otherwise use them twice.
    EXPECT_EQ(0, rules.GetTally(2)[GetCardCode(kPao)]);
    EXPECT_EQ(STATE_MUST_DISCARD, rules.GetState());
    EXPECT_EQ(2, rules.GetCurrentChair());
    EXPECT_EQ(0, rules.GetNoClaimFlag());
    // The claimed card is now part of a meld. With no last card left, nobody can claim it again,
    // and all claim, pass and priority words are cleared with it.
    EXPECT_EQ(-1, rules.GetLastCard());
    for (int c = 0; c < kChairCount; ++c)
        EXPECT_EQ(0, rules.GetClaimWord(c) | rules.GetPassWord(c) | rules.GetRecordedPriority(c));
    EXPECT_EQ(0, rules.CanDraw(2));     // the claimant discards first
}

TEST_F(FourColorDiscardTest, DiscardsAreRefusedUnlessTheCurrentChairPlaysOnePlainHeldCard)
{
    struct Case { const char* pName; int nChair; std::vector<int> cards; };
    // Each row breaks a single rule. A jiang is refused although the chair holds it, because only
    // plain cards may be discarded.
    const Case refused[] = {
        {"not the current chair", 1, {Card(2, 4, 0)}},
        {"a jiang", 2, {Card(1, 1, 0)}},
        {"a card the chair does not hold", 2, {Card(3, 4, 3)}},
        {"a card in a meld", 2, {Card(0, 6, 1)}},
        {"an id outside the deck", 2, {117}},
        {"two cards", 2, {Card(2, 4, 0), Card(2, 4, 1)}},
        {"no card", 2, {}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.pName);
        EXPECT_EQ(0, rules.CheckDiscardRequest(Discard(c.nChair, c.cards)));
        // PlayCards gets a bare list without a count, so the unused places must be -1. It has to
        // refuse the same requests by itself, as it is called here without relying on the check
        // before it.
        std::vector<int> list(64, -1);
        std::copy(c.cards.begin(), c.cards.end(), list.begin());
        EXPECT_EQ(0, rules.PlayCards(c.nChair, list.data()));
        EXPECT_EQ(STATE_MUST_DISCARD, rules.GetState());
    }
    EXPECT_EQ(0, rules.PlayCards(2, nullptr));
    // A body cut short before its card list reads as no card at all.
    const OperationRequest whole = Discard(2, {Card(2, 4, 0)});
    EXPECT_EQ(1, rules.CheckDiscardRequest(OperationRequest::FromBody(&whole, sizeof whole)));
    EXPECT_EQ(0, rules.CheckDiscardRequest(OperationRequest::FromBody(&whole, 104)));
}

TEST_F(FourColorDiscardTest, ADiscardOpensClaimsToOthersAndHandsTheTurnOn)
{
    const int nCard = Card(2, 4, 0);
    ASSERT_EQ(1, rules.CheckDiscardRequest(Discard(2, {nCard})));
    ASSERT_EQ(1, rules.PlayCards(2, Discard(2, {nCard}).anCardList));
    EXPECT_EQ(CARD_OPEN, State(nCard));
    EXPECT_EQ(2, Owner(nCard));
    EXPECT_EQ(nCard, rules.GetLastCard());
    EXPECT_EQ(2, rules.GetLastCardChair());
    // Three of these were held and one has been played.
    EXPECT_EQ(2, rules.GetTally(2)[GetCardCode(nCard)]);
    EXPECT_EQ(STATE_CARD_OPEN, rules.GetState());
    // The turn goes from chair 2 to chair 1 as soon as the card is down, while the claims on it
    // are still open.
    EXPECT_EQ(1, rules.GetCurrentChair());
    // The discarder is offered nothing on his own card: a peng or chi he asks for is refused.
    EXPECT_EQ(0, rules.GetClaimWord(2));
    // Chair 2 still holds two cards of this code, so the cards would make a peng. The refusal
    // comes from the card being its own discard.
    EXPECT_EQ(0, rules.CheckPengRequest(Request(2, 2, nCard, {Card(2, 4, 1), Card(2, 4, 2)})));
    EXPECT_EQ(0, rules.CheckChiRequest(Request(2, 2, nCard, {Card(2, 4, 1)}, MELD_CHI_PAIR)));
    EXPECT_EQ(0, rules.CheckHuRequest(Request(2, 2, nCard)));
}

TEST_F(FourColorDiscardTest, AutomaticDiscardTakesTheFirstPlainHeldCard)
{
    OperationRequest request = Discard(2, {});
    // The choice fills in the whole request: one card, the discard flag, and -1 after the card. It
    // can therefore be passed on to the normal discard check as it is.
    ASSERT_EQ(1, rules.ChooseAutoDiscard(&request));
    EXPECT_EQ(1, request.nCardCount);
    EXPECT_EQ(1, request.nDiscardFlag);
    EXPECT_TRUE(IsPlainCard(request.anCardList[0]));
    EXPECT_EQ(-1, request.anCardList[1]);
    EXPECT_EQ(1, rules.CheckDiscardRequest(request));
}

TEST(FourColorAutoDiscard, AChairHoldingOnlyJiangAndBingHasNoDiscard)
{
    CScriptedRandom random;
    CPreparedRules rules;
    rules.SetRandom(&random);
    SeatFour(rules);
    PreparedDeal deal;
    // Three jiang and two bing in each of four colours make 4 * 3 + 4 * 2 = 20 cards, a full hand
    // without a single plain card.
    for (int k = 0; k < 4; ++k)
        for (int n = 0; n < 3; ++n)
            deal.hands[1].push_back(Card(k, 1, n));
    for (int k = 0; k < 4; ++k)
        for (int n = 0; n < 2; ++n)
            deal.hands[1].push_back(Card(k, 7, n));
    rules.order = DeckOrder(deal);
    ASSERT_EQ(1, StartRound(rules));
    OperationRequest request = OperationRequest::Empty();
    request.nChair = 1;
    // With nothing to discard the call answers 0 and the card list stays empty, so a caller must
    // test the answer before it plays the card.
    EXPECT_EQ(0, rules.ChooseAutoDiscard(&request));
    EXPECT_EQ(-1, request.anCardList[0]);
}

// --- offers ----------------------------------------------------------------------------------

struct OfferCase {
    const char* pName;
    PreparedDeal deal;
    int nChair;
    int nWanted;    // bits that must be set
    int nRefused;   // bits that must be clear
};

TEST_F(FourColorRulesTest, OffersFollowTheCardClassAndTheChair)
{
    auto dealWith = [](int nOpen, int nChair, std::vector<int> hand) {
        PreparedDeal deal;
        deal.nOpen = nOpen;
        deal.hands[nChair] = std::move(hand);
        return deal;
    };
    // Two 炮 and eighteen jiang and bing fill the hand. A peng would use up both 炮 and leave no
    // card that may be discarded, so it must not be offered. The hu is still there, at 1 + 6 * 3 =
    // 19 points.
    std::vector<int> onlyJiangAndBing = {Card(0, 6, 1), Card(0, 6, 2)};
    for (int k = 0; k < 3; ++k)
        for (int n = 0; n < 3; ++n)
            onlyJiangAndBing.push_back(Card(k, 1, n)), onlyJiangAndBing.push_back(Card(k, 7, n));
    // Chair 3 follows the banker and is the one that may chi. A gang or a peng comes without the
    // pass bit, while a hu or a chi may be passed. For a chair with both a gang and a chi, the
    // gang alone is offered.
    const OfferCase cases[] = {
        {"a turned-up bing: gang for three held, no pass", dealWith(Card(1, 7, 0), 2, {Card(1, 7, 1), Card(1, 7, 2), Card(1, 7, 3)}),
         2, OP_GANG, OP_PENG | OP_CHI | OP_HU | OP_PASS},
        {"a turned-up bing: no peng", dealWith(Card(1, 7, 0), 2, {Card(1, 7, 1), Card(1, 7, 2)}), 2, 0,
         OP_PENG | OP_CHI | OP_HU},
        {"a turned-up jiang: chi for the next chair", dealWith(Card(1, 1, 0), 3, {Card(1, 2, 0), Card(1, 3, 0)}), 3,
         OP_CHI | OP_PASS, OP_PENG},
        {"chi only for the next chair", dealWith(Card(1, 1, 0), 2, {Card(1, 2, 0), Card(1, 3, 0)}), 2, 0, OP_CHI},
        {"a gang hides chi and the pass",
         dealWith(kPao, 3, {Card(0, 6, 1), Card(0, 6, 2), Card(0, 6, 3), Card(0, 4, 0), Card(0, 5, 0)}), 3, OP_GANG,
         OP_CHI | OP_PASS | OP_PENG},
        {"a peng may not be passed", dealWith(kPao, 1, {Card(0, 6, 1), Card(0, 6, 2)}), 1, OP_PENG, OP_PASS},
        {"no peng that leaves only jiang and bing", dealWith(kPao, 2, onlyJiangAndBing), 2, OP_HU, OP_PENG},
        {"a hu may be passed", dealWith(kPao, 1, WinsOnPaoChair1()), 1, OP_HU | OP_PASS, 0},
        {"an extra card offers nothing to others", dealWith(kGong, 1, WinsOnPaoChair1()), 1, 0, ~0},
    };
    for (const OfferCase& c : cases) {
        SCOPED_TRACE(c.pName);
        // From the second case on, the previous round must be ended first: the draw is set, the
        // result is filled, and FinishRound takes that result. The banker is then put back to
        // chair 0, because the cases count their chairs from there.
        if (rules.IsPlaying()) {
            rules.SetResultKindDraw(0);
            std::vector<unsigned char> result(rules.GetResultSize());
            rules.FillResult(result.data(), 0, 0);
            rules.FinishRound(result.data(), 0);
            rules.SetBanker(0);
        }
        rules.order = DeckOrder(c.deal);
        ASSERT_EQ(1, StartRound(rules));
        // Claims and the permission to pass are kept in two words. Joining them lets one mask ask
        // for both.
        const int nWord = rules.GetClaimWord(c.nChair) | rules.GetPassWord(c.nChair);
        EXPECT_EQ(c.nWanted, nWord & c.nWanted);
        EXPECT_EQ(0, nWord & c.nRefused);
    }
}

// --- claims --------------------------------------------------------------------------------------

struct ClaimCase {
    const char* pName;
    OperationRequest request;
    int bValid;
};

TEST_F(FourColorRulesTest, PengAndChiRequestsAreCheckedAgainstTheOfferAndTheHand)
{
    PreparedDeal deal;
    deal.nOpen = kPao;
    deal.hands[2] = {Card(0, 6, 1), Card(0, 6, 2)};
    // Shapes 4 and 5 give chair 3 its run with the 炮. The white bing is the stray card for the
    // refused run.
    deal.hands[3] = {Card(0, 4, 0), Card(0, 5, 0), Card(0, 7, 0), Card(2, 2, 0)};
    deal.wall = {Card(0, 6, 3)};
    Start(deal);
    const int p1 = Card(0, 6, 1), p2 = Card(0, 6, 2);
    // The first row is valid and each later one changes one detail: the held cards, the claimed
    // card, the chair it came from or the claiming chair. Naming one held card twice is refused
    // although chair 2 does hold that card.
    const ClaimCase pengs[] = {
        {"the offered peng", Request(2, 0, kPao, {p1, p2}), 1},
        {"a card not held", Request(2, 0, kPao, {p1, Card(0, 6, 3)}), 0},
        {"one card twice", Request(2, 0, kPao, {p1, p1}), 0},
        {"not the last card", Request(2, 0, Card(0, 6, 3), {p1, p2}), 0},
        {"the card is not the other chair's", Request(2, 1, kPao, {p1, p2}), 0},
        {"a chair never offered", Request(3, 0, kPao, {Card(0, 4, 0), Card(0, 5, 0)}), 0},
        {"a chair outside the table", Request(4, 0, kPao, {p1, p2}), 0},
        {"a card outside the deck", Request(2, 0, 117, {p1, p2}), 0},
    };
    for (const ClaimCase& c : pengs)
        EXPECT_EQ(c.bValid, rules.CheckPengRequest(c.request)) << c.pName;
    // The meld type of the request decides which cards must match: two for a run, one of the same
    // code for a pair. A type that is neither is refused even with the right cards for a run.
    const ClaimCase chis[] = {
        {"the offered run", Request(3, 0, kPao, {Card(0, 4, 0), Card(0, 5, 0)}, MELD_CHI_RUN), 1},
        {"a run with a stray card", Request(3, 0, kPao, {Card(0, 4, 0), Card(0, 7, 0)}, MELD_CHI_RUN), 0},
        {"a pair without a card of the code", Request(3, 0, kPao, {Card(0, 4, 0)}, MELD_CHI_PAIR), 0},
        {"an unknown meld type", Request(3, 0, kPao, {Card(0, 4, 0), Card(0, 5, 0)}, 9), 0},
        {"a chair with no chi offered", Request(2, 0, kPao, {Card(0, 4, 0), Card(0, 5, 0)}, MELD_CHI_RUN), 0},
    };
    for (const ClaimCase& c : chis)
        EXPECT_EQ(c.bValid, rules.CheckChiRequest(c.request)) << c.pName;
}

TEST_F(FourColorRulesTest, ChiOfAPairAndOfARunMakeTheirMelds)
{
    PreparedDeal deal;
    deal.nOpen = kPao;
    // One 炮 for the pair and shapes 4 and 5 for the run, so both kinds of chi are open at once and
    // the request has to say which is meant.
    deal.hands[3] = {Card(0, 6, 1), Card(0, 4, 0), Card(0, 5, 0), Card(2, 2, 0)};
    Start(deal);
    const OperationRequest pair = Request(3, 0, kPao, {Card(0, 6, 1)}, MELD_CHI_PAIR);
    ASSERT_EQ(1, rules.CheckChiRequest(pair));
    const OperationRequest run = Request(3, 0, kPao, {Card(0, 4, 0), Card(0, 5, 0)}, MELD_CHI_RUN);
    ASSERT_EQ(1, rules.CheckChiRequest(run));
    ASSERT_EQ(0, rules.IsChiOutranked(run));
    rules.ApplyChi(run);
    const MELD expected = MakeMeld(MELD_CHI_RUN, 0, kPao, Card(0, 4, 0), Card(0, 5, 0));
    EXPECT_EQ(0, std::memcmp(&expected, &rules.GetTableMelds(3).back(), sizeof expected));
    // The card that could have made the pair was not named in the run and stays in the hand.
    EXPECT_EQ(CARD_HELD, State(Card(0, 6, 1)));
    EXPECT_EQ(STATE_MUST_DISCARD, rules.GetState());
    EXPECT_EQ(3, rules.GetCurrentChair());
}

TEST_F(FourColorRulesTest, AnExposedGangTakesTheThreeHeldCards)
{
    PreparedDeal deal;
    deal.nOpen = kPao;
    deal.hands[1] = {Card(0, 6, 1), Card(0, 6, 2), Card(0, 6, 3)};
    Start(deal);
    ASSERT_EQ(OP_GANG, rules.GetClaimWord(1) & OP_GANG);
    // Two right cards and one of another shape: all three held cards must have the code of the
    // claimed one.
    EXPECT_EQ(0, rules.CheckExposedGangRequest(Request(1, 0, kPao, {Card(0, 6, 1), Card(0, 6, 2), Card(0, 5, 0)})));
    const OperationRequest gang = Request(1, 0, kPao, {Card(0, 6, 1), Card(0, 6, 2), Card(0, 6, 3)});
    ASSERT_EQ(1, rules.CheckExposedGangRequest(gang));
    ASSERT_EQ(0, rules.IsGangOutranked(gang));
    rules.ApplyExposedGang(gang);
    const MELD expected = MakeMeld(MELD_GANG, 0, kPao, Card(0, 6, 1), Card(0, 6, 2), Card(0, 6, 3));
    EXPECT_EQ(0, std::memcmp(&expected, &rules.GetTableMelds(1).back(), sizeof expected));
    // All three copies leave the hand. The claimant has the turn afterwards, although he sits last
    // in the turn order after the banker.
    EXPECT_EQ(0, rules.GetTally(1)[GetCardCode(kPao)]);
    EXPECT_EQ(1, rules.GetCurrentChair());
}

TEST_F(FourColorRulesTest, AnAddedGangUsesThePengCardsWhateverTheRequestNames)
{
    const int m0 = Card(0, 5, 0), m1 = Card(0, 5, 1), m2 = Card(0, 5, 2), m3 = Card(0, 5, 3);
    PreparedDeal deal;
    deal.nOpen = m0;
    deal.hands[2] = {m1, m2, Card(2, 4, 0)};
    // After the peng and the discard of chair 2, chairs 1, 0 and 3 draw the first three cards. The
    // fourth, which completes the peng, then falls to chair 2.
    deal.wall = {Card(1, 3, 0), Card(1, 3, 1), Card(1, 3, 2), m3};
    Start(deal);
    const OperationRequest peng = Request(2, 0, m0, {m1, m2});
    ASSERT_EQ(1, rules.CheckPengRequest(peng));
    rules.ApplyPeng(peng);
    ASSERT_NO_FATAL_FAILURE(AutoDiscard(2));
    // Each of the first three cards is plain, so every draw hands the turn on and the loop reaches
    // chair 2 with the fourth.
    for (int nDrawer : {1, 0, 3, 2}) {
        ASSERT_EQ(nDrawer, rules.GetCurrentChair());
        ASSERT_GE(rules.DrawCard(nDrawer), 0);
    }
    ASSERT_EQ(m3, rules.GetLastCard());
    ASSERT_TRUE(rules.GetClaimWord(2) & OP_ADDED_GANG);
    EXPECT_EQ(0, rules.CheckAddedGangRequest(Request(1, 2, m3, {m0, m1, m2})));  // not the drawer
    // The request names the drawn card three times. It passes because the check relies on the
    // chair's peng meld and not on the cards listed.
    const OperationRequest forged = Request(2, 2, m3, {m3, m3, m3});
    ASSERT_EQ(1, rules.CheckAddedGangRequest(forged));
    ASSERT_EQ(0, rules.IsAddedGangOutranked(forged));
    EXPECT_EQ(1, rules.ApplyAddedGang(forged));
    // The gang takes the place of the peng instead of being added next to it, or the three cards
    // would be on the table twice.
    ASSERT_EQ(1u, rules.GetTableMelds(2).size());
    // The drawn card comes first and chair 2 itself is the source; the other three cards come from
    // the old peng.
    const MELD expected = MakeMeld(MELD_GANG, 2, m3, m0, m1, m2);
    EXPECT_EQ(0, std::memcmp(&expected, &rules.GetTableMelds(2)[0], sizeof expected));
    EXPECT_EQ(STATE_MUST_DISCARD, rules.GetState());
    EXPECT_EQ(2, rules.GetCurrentChair());
}

// --- priorities and the claim window ----------------------------------------------------------------

TEST(FourColorPriority, PriorityByClaimAndSeatDistance)
{
    CFourColorRules rules;
    const int anBits[] = {OP_HU, OP_GANG, OP_ADDED_GANG, OP_PENG, OP_CHI, OP_HU | OP_PENG, 0};
    // When several bits are set, the highest claim counts: hu with peng gives 400. No bit gives 0,
    // whatever the chair.
    const int anBase[] = {400, 300, 300, 200, 100, 400, 0};
    const int anChairs[] = {0, 3, 2, 1};    // from chair 0: itself, next, opposite, previous
    for (int b = 0; b < 7; ++b)
        for (int d = 0; d < 4; ++d)
            EXPECT_EQ(anBase[b] ? anBase[b] - d : 0, rules.GetClaimPriority(anChairs[d], 0, anBits[b]))
                << "bits " << anBits[b] << " chair " << anChairs[d];
}

class FourColorArbitrationTest : public FourColorRulesTest
{
protected:
    // On the banker's white 炮: chair 1 may hu (397), chair 2 must peng (198),
    // chair 3 may chi (99).
    void SetUp() override
    {
        FourColorRulesTest::SetUp();
        PreparedDeal deal;
        deal.nOpen = kPao;
        // This hand needs the white 炮 for its run. Chairs 2 and 3 get the other cards that go with
        // it, so three different claims meet on one card.
        deal.hands[1] = WinsOnPaoChair1();
        deal.hands[2] = {Card(0, 6, 1), Card(0, 6, 2)};
        deal.hands[3] = {Card(0, 4, 0), Card(0, 5, 0), Card(2, 2, 0)};
        deal.wall = {Card(0, 6, 3)};
        Start(deal);
        // The words are compared in full, not by mask: the waiting rules tested below depend on
        // exactly who may pass and who may not.
        ASSERT_EQ(OP_HU | OP_PASS, rules.GetClaimWord(1) | rules.GetPassWord(1));
        ASSERT_EQ(OP_PENG, rules.GetClaimWord(2) | rules.GetPassWord(2));
        ASSERT_EQ(OP_CHI | OP_PASS, rules.GetClaimWord(3) | rules.GetPassWord(3));
    }

    const OperationRequest peng = Request(2, 0, kPao, {Card(0, 6, 1), Card(0, 6, 2)});
    const OperationRequest chi = Request(3, 0, kPao, {Card(0, 4, 0), Card(0, 5, 0)}, MELD_CHI_RUN);
};

TEST_F(FourColorArbitrationTest, APengWaitsForTheUndecidedHuThenProceedsWhenItPasses)
{
    ASSERT_EQ(1, rules.CheckPengRequest(peng));
    // Chair 1 has not answered yet and its 397 is above 198, so the peng has to wait. Its priority
    // is recorded in the meantime, and that makes the chi with 99 wait as well.
    EXPECT_EQ(1, rules.IsPengOutranked(peng));
    EXPECT_EQ(198, rules.GetRecordedPriority(2));
    EXPECT_EQ(1, rules.IsChiOutranked(chi));            // below the recorded peng
    EXPECT_EQ(0, rules.CanDraw(0));
    // The refused draw writes this line, and the waiting claims before it have written none.
    EXPECT_EQ(std::vector<std::string>{"有玩家等待操作,摸牌失败!"}, log.lines);
    EXPECT_EQ(0, rules.ResolveClaims(2, 0));            // a waiting chair cannot pass
    // The answer 1 says that the best claim still open has already been made and can now be
    // carried out.
    EXPECT_EQ(1, rules.ResolveClaims(1, 0));            // the hu passes: the peng may go
    EXPECT_EQ(0, rules.CheckHuRequest(Request(1, 0, kPao)));
    EXPECT_EQ(0, rules.IsPengOutranked(peng));
    rules.ApplyPeng(peng);
    EXPECT_EQ(2, rules.GetCurrentChair());
}

TEST_F(FourColorArbitrationTest, TheClaimWindowLetsTheWaitingPengGoAfterNineteenSeconds)
{
    EXPECT_EQ(1, rules.IsPengOutranked(peng));
    // One millisecond before the limit the peng still waits; at exactly 19000 it may go although
    // the hu was never answered.
    clock.Advance(18999);
    EXPECT_EQ(1, rules.IsPengOutranked(peng));
    clock.Advance(1);
    EXPECT_EQ(0, rules.IsPengOutranked(peng));
    // The recorded priority is cleared once the peng may proceed, so it cannot hold back later
    // claims.
    EXPECT_EQ(0, rules.GetRecordedPriority(2));
}

TEST_F(FourColorArbitrationTest, ResolutionWaitsForTheHighestChairToClaim)
{
    // Here the answer is 0 although chair 3's pass is accepted. It tells that the best open claim
    // has not been made yet, not that the pass failed.
    EXPECT_EQ(0, rules.ResolveClaims(3, 0));    // the hu chair has not answered
    EXPECT_EQ(0, rules.GetClaimWord(3));
    EXPECT_EQ(0, rules.ResolveClaims(1, 0));    // now the peng chair has not
    // Both other chairs have passed, so the peng goes through at once without waiting for the
    // clock.
    EXPECT_EQ(0, rules.IsPengOutranked(peng));
}

// --- hu ---------------------------------------------------------------------------------------------

TEST_F(FourColorArbitrationTest, HuRequestsAreRefusedInOrderWithTheirLogLines)
{
    const OperationRequest hu = Request(1, 0, kPao);
    struct Case { const char* pName; OperationRequest request; const char* pLog; };
    // A null log text means that the refusal must be silent. This holds for a wrong card and for a
    // chair outside the table; the other two write one line each.
    const Case cases[] = {
        {"not the last card", Request(1, 0, Card(0, 6, 3)), nullptr},
        {"the card is not the other chair's", Request(1, 2, kPao), "胡牌检验失败,打出的牌不属于打出者!"},
        {"hu was never offered", Request(3, 0, kPao), "胡牌检验失败,没有可胡的牌!"},
        {"a chair outside the table", Request(-1, 0, kPao), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        log.lines.clear();
        EXPECT_EQ(0, rules.CheckHuRequest(c.request));
        // Compares the whole log, so an additional line would fail as well as a missing one.
        EXPECT_EQ(c.pLog ? std::vector<std::string>{c.pLog} : std::vector<std::string>{}, log.lines);
    }
    const int nState = rules.GetState();
    // From here on the request itself is valid. First the state and then the card's own state is
    // made wrong, each is put back afterwards, and each must produce its own line.
    rules.SetState(STATE_MUST_DISCARD);
    log.lines.clear();
    EXPECT_EQ(0, rules.CheckHuRequest(hu));
    EXPECT_EQ(std::vector<std::string>{"胡牌检验失败,不是等待抓牌要牌状态!"}, log.lines);
    rules.SetState(nState);
    rules.SetCardState(kPao, CARD_PASSED);
    log.lines.clear();
    EXPECT_EQ(0, rules.CheckHuRequest(hu));
    EXPECT_EQ(std::vector<std::string>{"胡牌检验失败,打出的牌牌未处于打出状态!"}, log.lines);
    rules.SetCardState(kPao, CARD_OPEN);
    // With both states restored the same request passes, which shows that the refusals before it
    // did not use up the offer.
    EXPECT_EQ(1, rules.CheckHuRequest(hu));
}

TEST_F(FourColorArbitrationTest, AHuByClaimIsPaidByEveryOtherChair)
{
    const OperationRequest hu = Request(1, 0, kPao);
    ASSERT_EQ(1, rules.CheckHuRequest(hu));
    ASSERT_EQ(1, rules.ApplyHu(hu));
    EXPECT_EQ(1, rules.GetWinner());
    // The card came from the banker, and no claim was made before the win, which doubles for a
    // chair that is not the banker.
    EXPECT_EQ(RESULT_WIN_ON_OTHERS_CARD | RESULT_NON_BANKER_NO_CLAIM, rules.SetWinFlags(1));
    const RoundResult r = Result();
    EXPECT_EQ(17, r.winnerHu.reserved[0]);
    EXPECT_EQ(34, r.winnerHu.reserved[1]);      // doubled: nobody claimed since the deal
    // Each of the other three pays 34, not just the chair that showed the card: 3 * 34 = 102.
    EXPECT_EQ((std::vector<int>{-34, 102, -34, -34}), std::vector<int>(r.anScoreDelta, r.anScoreDelta + 4));
    EXPECT_EQ(1, r.nWinner);
    EXPECT_EQ(0, r.nFromChair);
    EXPECT_EQ(kPao, r.nWinningCard);
    EXPECT_EQ(16, r.anHuValue[1]);
    EXPECT_EQ(1, r.nNextBanker);
    EXPECT_EQ(0, r.nBankerFlag);
    // The win came on the turned-up card, before any draw, so the wall is still complete.
    EXPECT_EQ(kWallCards, r.nWallCount);
}

TEST_F(FourColorArbitrationTest, TheWaitingFlagMarksAHandThatWinsOnSomeCard)
{
    // Chair 1 lacks one card, the 炮, while no card completes the hand of chair 2.
    rules.UpdateWaitingFlag(1);
    rules.UpdateWaitingFlag(2);
    EXPECT_EQ(1, rules.GetWaitingFlag(1));
    EXPECT_EQ(0, rules.GetWaitingFlag(2));
    rules.Reset(0);
    EXPECT_EQ(0, rules.GetWaitingFlag(1));
    rules.order.clear();
    // Deals a new round after the Reset, so that TearDown has all cards to account for.
    ASSERT_EQ(1, StartRound(rules));
}

TEST_F(FourColorArbitrationTest, APassedHuCannotWin)
{
    EXPECT_EQ(0, rules.ResolveClaims(1, 0));     // the peng chair has yet to claim
    // A copy, because GetDecomposition gives access to the live data that the refused call might
    // change.
    const HuDecomposition before = rules.GetDecomposition(1);
    // ApplyHu is called without the check before it. It has to notice by itself that the hu was
    // passed, and must leave the winner and the stored split alone.
    EXPECT_EQ(0, rules.ApplyHu(Request(1, 0, kPao)));
    EXPECT_EQ(-1, rules.GetWinner());
    EXPECT_EQ(0, std::memcmp(&before, &rules.GetDecomposition(1), sizeof before));
}

TEST_F(FourColorRulesTest, TheFirstOpenHuAfterTheCardsChairTakesTheWin)
{
    PreparedDeal deal;
    deal.nOpen = kPao;
    deal.hands[1] = WinsOnPaoChair1();
    deal.hands[3] = WinsOnPaoChair3();
    Start(deal);
    ASSERT_TRUE(rules.GetClaimWord(1) & OP_HU);
    ASSERT_TRUE(rules.GetClaimWord(3) & OP_HU);
    // Both chairs may hu. Chair 3 is one step after the banker and chair 1 three steps, which
    // gives 400 - 1 and 400 - 3.
    EXPECT_EQ(399, rules.GetClaimPriority(3, 0, rules.GetClaimWord(3)));
    EXPECT_EQ(397, rules.GetClaimPriority(1, 0, rules.GetClaimWord(1)));
    const OperationRequest hu = Request(1, 0, kPao);
    // The request of chair 1 is valid in itself, so the check accepts it. Who really wins is
    // decided in ApplyHu.
    ASSERT_EQ(1, rules.CheckHuRequest(hu));
    EXPECT_EQ(1, rules.ApplyHu(hu));
    // The call succeeds but the winner is chair 3, not the one that asked. A caller must read the
    // winner from GetWinner and not from the request.
    EXPECT_EQ(3, rules.GetWinner());
    EXPECT_EQ(0, rules.GetHuValue(1));
    // Once chair 3 has passed, the win goes to chair 1.
    ASSERT_EQ(0, rules.ResolveClaims(3, 0));
    EXPECT_EQ(1, rules.ApplyHu(hu));
    EXPECT_EQ(1, rules.GetWinner());
}

TEST_F(FourColorRulesTest, TheBankerWinsOnHisOwnCardTripledWithHisDealtFourDoubled)
{
    // The banker wins on his own turned-up white 炮 with four yellow 相 declared
    // at the deal; chair 2 also holds a dealt four.
    PreparedDeal deal;
    deal.nOpen = kPao;
    // Shapes 4 and 5 wait for the 炮, and the yellow jiang aside, the hand holds two singles of
    // colour 3, four triples and the dealt four: 4 + 12 + 4 = 20 cards.
    std::vector<int> banker = {Card(0, 4, 1), Card(0, 5, 1), Card(3, 1, 0), Card(3, 7, 0)};
    for (int k = 1; k <= 2; ++k)
        for (int n = 0; n < 3; ++n)
            banker.push_back(Card(k, 1, n)), banker.push_back(Card(k, 7, n));
    for (int n = 0; n < 4; ++n)
        banker.push_back(Card(2, 3, n));
    deal.hands[0] = banker;
    deal.hands[2] = {Card(3, 3, 0), Card(3, 3, 1), Card(3, 3, 2), Card(3, 3, 3)};
    Start(deal);
    ASSERT_TRUE(rules.GetClaimWord(0) & OP_HU);
    random.nValue = 2;          // the next banker is drawn at random after a dealt four
    const OperationRequest hu = Request(0, 0, kPao);
    ASSERT_EQ(1, rules.CheckHuRequest(hu));
    ASSERT_EQ(1, rules.ApplyHu(hu));
    EXPECT_EQ(RESULT_WIN_ON_OWN_CARD | RESULT_BANKER_NO_CLAIM, rules.SetWinFlags(0));
    const RoundResult r = Result();
    const int nPoints = rules.GetChairPoints(0);
    // The dealt four lies on the table and gives 8. The hand gives 1 for the run, 12 for the
    // triples and 2 for the singles, so the total is 23.
    EXPECT_EQ(8 + CountMeldPoints(rules.GetDecomposition(0)), nPoints);
    EXPECT_EQ(nPoints, r.winnerHu.reserved[0]);
    // Doubled for the winner's dealt four and tripled for a banker without claims: 23 * 2 * 3 =
    // 138. The win on the own card adds no further doubling.
    const int a = nPoints * 2 * 3;
    EXPECT_EQ(a, r.winnerHu.reserved[1]);
    // Chair 2's dealt four is paid besides the win, 8 from each other chair including the winner.
    // The winner's own dealt four has already doubled the amount and is not paid again.
    EXPECT_EQ((std::vector<int>{3 * a - 8, -a - 8, -a + 24, -a - 8}),
              std::vector<int>(r.anScoreDelta, r.anScoreDelta + 4));
    EXPECT_EQ(1, r.anDealtFourCount[0]);
    EXPECT_EQ(1, r.anDealtFourCount[2]);
    EXPECT_EQ(2, r.nNextBanker);
    EXPECT_EQ(1, r.nBankerFlag);
}

TEST_F(FourColorRulesTest, ADrawAtTheEndOfTheWallPaysGangsAndDealtFours)
{
    PreparedDeal deal;
    deal.nOpen = kPao;
    // Chair 1 can make a gang of the turned-up card, and chair 3 has its four equal cards laid
    // down at the deal. That puts both kinds of payment into one draw.
    deal.hands[1] = {Card(0, 6, 1), Card(0, 6, 2), Card(0, 6, 3)};
    deal.hands[3] = {Card(3, 3, 0), Card(3, 3, 1), Card(3, 3, 2), Card(3, 3, 3)};
    Start(deal);
    const OperationRequest gang = Request(1, 0, kPao, {Card(0, 6, 1), Card(0, 6, 2), Card(0, 6, 3)});
    ASSERT_EQ(1, rules.CheckExposedGangRequest(gang));
    rules.ApplyExposedGang(gang);
    // After a gang the claimant must discard before the round can go on to the draws.
    ASSERT_NO_FATAL_FAILURE(AutoDiscard(1));
    // Runs until DrawCard answers -1 for the empty wall, with the whole work done in the
    // condition.
    while (rules.DrawCard(rules.GetCurrentChair()) >= 0) {
    }
    rules.SetResultKindDraw(0);
    const RoundResult r = Result();
    EXPECT_EQ(RESULT_DRAW, r.nResultWord);
    // The gang brings chair 1 three times 6 and the dealt four brings chair 3 three times 8. Each
    // of them also pays for the other, so chair 1 ends at 18 - 8 = 10 and the four changes sum to
    // zero.
    EXPECT_EQ((std::vector<int>{-6 - 8, 18 - 8, -6 - 8, -6 + 24}),
              std::vector<int>(r.anScoreDelta, r.anScoreDelta + 4));
    EXPECT_EQ(0, r.nWallCount);
    // Used-up wall places are marked -1, since 0 is a valid card id.
    for (int nCard : r.anWall)
        EXPECT_EQ(-1, nCard);
    // Without a winner the whole decomposition must be zero, including the places for points and
    // amount.
    const HuDecomposition zero{};
    EXPECT_EQ(0, std::memcmp(&zero, &r.winnerHu, sizeof zero));
    EXPECT_EQ(0, r.nNextBanker);
    EXPECT_EQ(1, r.nBankerFlag);
}

// --- records ---------------------------------------------------------------------------------------------

TEST_F(FourColorRulesTest, RecordsCarryTheTableWithinTheirSlots)
{
    PreparedDeal deal;
    deal.hands[2] = {Card(0, 2, 0), Card(0, 2, 1), Card(0, 2, 2), Card(0, 2, 3)};
    Start(deal);
    std::vector<unsigned char> bytes(sizeof(StartInfo));
    // One byte less than the record needs is refused, so the size has to be tested before anything
    // is relied on.
    EXPECT_EQ(0, rules.FillStartInfo(bytes.data(), static_cast<int>(bytes.size()) - 1, 1, 0));
    ASSERT_EQ(1, rules.FillStartInfo(bytes.data(), static_cast<int>(bytes.size()), 1, 0));
    StartInfo info;
    ASSERT_EQ(1, ReadStartInfo(bytes.data(), bytes.size(), info));
    EXPECT_EQ(0, info.head.nBanker);
    EXPECT_EQ(STATE_ACTS_AGAIN, info.head.nState);
    EXPECT_EQ(81, info.head.nDrawPosition);
    EXPECT_EQ(20, info.head.nClaimWait);
    EXPECT_EQ(2, info.head.nHeadMode);
    EXPECT_EQ(-1, info.head.nSpecialIndex);
    EXPECT_EQ(-1, info.head.nSpecialIndexCard);
    // Chair 2 has laid down its dealt four and holds 16; the banker's turned-up card is not
    // counted in his 20.
    EXPECT_EQ(std::vector<int>({20, 20, 16, 20}), std::vector<int>(info.blocks.anHeldCount, info.blocks.anHeldCount + 4));
    // The record carries the hand of the chair it is made for, here chair 1, and fills the places
    // after the last card with -1.
    EXPECT_EQ(HeldCards(rules, 1), std::vector<int>(info.blocks.anHand, info.blocks.anHand + 20));
    EXPECT_EQ(-1, info.blocks.anHand[20]);
    EXPECT_EQ(1, info.blocks.anMeldCount[2]);
    const MELD zero{};
    EXPECT_EQ(0, std::memcmp(&zero, &info.blocks.aMelds[1][0], sizeof zero));
    // With 1 as the last argument the same record is made without the hand: every place reads -1.
    ASSERT_EQ(1, rules.FillStartInfo(bytes.data(), static_cast<int>(bytes.size()), 1, 1));
    ASSERT_EQ(1, ReadStartInfo(bytes.data(), bytes.size(), info));
    for (int nCard : info.blocks.anHand)
        EXPECT_EQ(-1, nCard);

    std::vector<unsigned char> snap(sizeof(GameSnapshot));
    // With 0 as the last argument the answer is the number of cards chair 2 holds, 16. With 7, as
    // at the end of the test, the answer is 7.
    EXPECT_EQ(16, rules.FillSnapshot(snap.data(), static_cast<int>(snap.size()), 2, 0));
    GameSnapshot snapshot;
    ASSERT_EQ(1, ReadGameSnapshot(snap.data(), snap.size(), snapshot));
    EXPECT_EQ(HeldCards(rules, 2), std::vector<int>(snapshot.blocks.anHand, snapshot.blocks.anHand + 16));
    EXPECT_EQ(7, rules.FillSnapshot(snap.data(), static_cast<int>(snap.size()), 2, 7));
}

TEST_F(FourColorRulesTest, PassedCountsStayWithinTheRecordSlots)
{
    Start(PreparedDeal{});
    // Draws the wall empty without a single claim, which makes the discard piles as long as plain
    // draws can make them here.
    while (rules.DrawCard(rules.GetCurrentChair()) >= 0) {
    }
    size_t nLongest = 0;
    for (int c = 0; c < kChairCount; ++c)
        nLongest = std::max(nLongest, rules.GetDiscards(c).size());
    std::vector<unsigned char> bytes(sizeof(GameSnapshot));
    rules.FillSnapshot(bytes.data(), static_cast<int>(bytes.size()), 0, 1);
    GameSnapshot snapshot;
    ASSERT_EQ(1, ReadGameSnapshot(bytes.data(), bytes.size(), snapshot));
    // A pile may be longer than its slot in the record. The count is then cut to kMaxHandCards, so
    // a reader that trusts it stays within the slot.
    for (int c = 0; c < kChairCount; ++c)
        EXPECT_EQ(std::min<int>(static_cast<int>(rules.GetDiscards(c).size()), kMaxHandCards),
                  snapshot.blocks.anPassedCount[c]);
    EXPECT_GT(nLongest, 0u);
}

TEST(FourColorRules, GameDataTypesAndZeroScoreState)
{
    CFourColorRules rules;
    // The accepted types run from 19840324 to 19840332 with both ends included; the neighbours on
    // either side are refused.
    EXPECT_EQ(0, rules.IsGameDataType(19840323));
    EXPECT_EQ(1, rules.IsGameDataType(19840324));
    EXPECT_EQ(1, rules.IsGameDataType(19840332));
    EXPECT_EQ(0, rules.IsGameDataType(19840333));
    EXPECT_EQ(-1, rules.GetZeroScoreState());
    // The sizes are given as plain numbers, so a field added to one of the records fails here
    // instead of silently changing the layout.
    EXPECT_EQ(2768, rules.GetStartInfoSize());
    EXPECT_EQ(2704, rules.GetSnapshotSize());
    EXPECT_EQ(2116, rules.GetResultSize());
    EXPECT_EQ(10716, rules.GetTableStateSize());
}

} // namespace

namespace {

// Counts the steps of the winning-hand search; may refuse every step.
class CSearchWatchingRules : public CPreparedRules
{
public:
    // Counts the step and then either stops or hands over to the real search. The count covers
    // deeper levels only if the search calls itself through this virtual method.
    int SearchHu(int nChair, HuSearch& search, HuDecomposition& work) override
    {
        ++nSteps;
        nChairSeen = nChair;
        return bRefuse ? 0 : CPreparedRules::SearchHu(nChair, search, work);
    }
    int nSteps = 0;
    int nChairSeen = -1;
    // When set, each step answers 0 at once, which ends the search at its first level.
    bool bRefuse = false;
};

} // namespace

// Every level of the search comes back through the object's own SearchHu.
TEST(FourColorRules, TheWinningSearchRunsThroughTheOverridableStep)
{
    CZeroRandom random;
    CManualRulesClock clock;  // outlives the rules, whose destructor reads it
    CSearchWatchingRules rules;
    rules.SetRandom(&random);
    rules.SetClock(&clock);
    SeatFour(rules);
    PreparedDeal deal;
    deal.nOpen = kPao;
    deal.hands[1] = WinsOnPaoChair1();
    rules.order = DeckOrder(deal);
    ASSERT_EQ(1, StartRound(rules));
    HuDecomposition hu{};
    // Dealing works out the offers and may already have run searches, so the count starts again
    // here.
    rules.nSteps = 0;
    EXPECT_EQ(OP_HU, rules.CheckHu(1, kPao, &hu, OP_HU));
    // More than one step shows that the deeper levels also came through the override, and not just
    // the first call.
    EXPECT_GT(rules.nSteps, 1);
    EXPECT_EQ(1, rules.nChairSeen);
    EXPECT_EQ(17, CountMeldPoints(hu));
    rules.bRefuse = true;
    rules.nSteps = 0;
    EXPECT_EQ(0, rules.CheckHu(1, kPao, &hu, OP_HU));
    // Exactly one: the refused first step must end the search, with no second way around the
    // override.
    EXPECT_EQ(1, rules.nSteps);
}

// A deal prepared in the test file, laid out for banker 2, replayed through
// the object's own shuffle: the banker wins on his turned-up 炮 with no claim
// made, 17 points tripled, paid by each of the three others.
TEST_F(FourColorRulesTest, TestFileDealForAnotherBankerPlaysToItsKnownResult)
{
    PreparedDeal deal;
    deal.nOpen = kPao;
    deal.hands[2] = WinsOnPaoChair1();
    // The order is laid out for banker 2, so the random source must also name chair 2 or the hands
    // would fall to the wrong chairs.
    const std::vector<int> order = DeckOrder(deal, 2);
    const std::string path = "rules_four_colour_deal_test.ini";
    {
        // Binary mode keeps the written line ends the same on every platform. The inner block
        // closes the file, and so writes it out, before the round reads it.
        std::ofstream file(path, std::ios::binary);
        file << "[Card]\r\nMade=1\r\nTotal=";
        // The ids follow in deck order, with a separator after each one, the last included.
        for (int nId : order)
            file << nId << '|';
        file << "\r\n";
    }
    rules.SetTestIniPath(path);
    random.nValue = 2;  // the first banker
    ASSERT_EQ(1, StartRound(rules));
    // The round has read its deck by now, so the file can go before the checks that might end the
    // test early.
    std::remove(path.c_str());
    ASSERT_EQ(2, rules.GetBanker());
    // The deck must match the file card by card, which shows that the deal came from there and was
    // not shuffled again.
    for (int i = 0; i < kCardCount; ++i)
        ASSERT_EQ(order[static_cast<size_t>(i)], rules.GetDeckRecord(i).nId) << "deck index " << i;
    std::vector<int> held = HeldCards(rules, 2), wanted = WinsOnPaoChair1();
    // The hand may be stored in another order than it was written down, so both lists are sorted
    // before they are compared.
    std::sort(held.begin(), held.end());
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(wanted, held);
    EXPECT_EQ(kPao, rules.GetLastCard());
    EXPECT_EQ(2, rules.GetLastCardChair());

    ASSERT_TRUE(rules.GetClaimWord(2) & OP_HU);
    // The claiming chair and the card's chair are both 2, which makes this a win on the own card.
    const OperationRequest hu = Request(2, 2, kPao);
    ASSERT_EQ(1, rules.CheckHuRequest(hu));
    ASSERT_EQ(1, rules.ApplyHu(hu));
    EXPECT_EQ(RESULT_WIN_ON_OWN_CARD | RESULT_BANKER_NO_CLAIM, rules.SetWinFlags(2));
    const RoundResult r = Result();
    EXPECT_EQ(2, r.nWinner);
    EXPECT_EQ(17, r.winnerHu.reserved[0]);
    // 17 * 3 = 51 for the banker without claims, with nothing added for the own card. Three chairs
    // pay it, which gives 153.
    EXPECT_EQ(51, r.winnerHu.reserved[1]);
    EXPECT_EQ((std::vector<int>{-51, -51, 153, -51}), std::vector<int>(r.anScoreDelta, r.anScoreDelta + 4));
    EXPECT_EQ(2, r.nNextBanker);
}
