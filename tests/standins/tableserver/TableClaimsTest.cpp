// The table on prepared deals, without sockets: two chairs want the banker's
// open card and the rules engine ranks them, holds the lower claim and lets
// it go when the higher one passes or the engine's window closes; a human
// whose claim waited hears the pass notice and sends it again; the drawer's
// own 将 waits for his request of the next card.
#include "TableTestUtil.h"

#include "game/GameProtocol.h"
#include "standins/tableserver/TableGame.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const char kRecordFile[] = "tableclaims_test_rounds.txt";
const char kDeckFile[] = "tableclaims_test_deck.ini";
const uint64_t kSeed = 5;
const uint32_t kWindowMs = 19000;  // the engine's claim window

// The four copies of a plain card (kind 3, shape 5) and of a 将 (kind 3, shape 1).
const int kPlain[4] = {88, 95, 102, 109};
const int kJiang = 84;

class CNotes : public ITableOutput {
public:
    void OnTableNotify(uint32_t nId, const std::vector<uint8_t>& body) override { notes.push_back({nId, body}); }
    int Count(uint32_t nId) const
    {
        return static_cast<int>(std::count_if(notes.begin(), notes.end(), [&](const Note& n) { return n.nId == nId; }));
    }
    std::vector<uint32_t> Ids() const
    {
        std::vector<uint32_t> ids;
        for (const Note& note : notes)
            ids.push_back(note.nId);
        return ids;
    }
    struct Note {
        uint32_t nId;
        std::vector<uint8_t> body;
    };
    std::vector<Note> notes;
};

class TableClaimsTest : public ::testing::Test {
protected:
    TableClaimsTest() : m_log("TableClaimsTest")
    {
        std::remove(kRecordFile);
        m_record.Open(kRecordFile);
    }
    ~TableClaimsTest() override
    {
        std::remove(kRecordFile);
        std::remove(kDeckFile);
    }

    // Makes the table of the deal with humans at the given places in dealing
    // order (see PreparedDeal); the chairs are known once the banker is.
    void MakeTable(const PreparedDeal& deal, const std::vector<int>& humanPlaces)
    {
        deal.Write(kDeckFile);
        TableSettings settings;
        settings.nSeed = kSeed;
        settings.deckFile = kDeckFile;
        settings.nRobots = 4 - static_cast<int>(humanPlaces.size());
        // The banker follows from the seed and who sits where: seat the
        // humans for a guess until the deal agrees with it.
        for (int nGuess = 0, nTry = 0; nTry < 4; ++nTry) {
            std::remove(kRecordFile);
            m_record.Open(kRecordFile);
            m_nBanker = nGuess;
            for (CNotes& notes : m_notes)
                notes.notes.clear();
            m_pTable = std::make_unique<CTableGame>(settings, &m_record, &m_clock);
            for (int nPlace : humanPlaces) {
                const int c = Chair(nPlace);
                ASSERT_EQ(SEAT_TAKEN, m_pTable->SeatHuman(c, 500 + c, &m_notes[c]));
            }
            for (int nPlace : humanPlaces)
                m_pTable->OnStart(Chair(nPlace));
            if (humanPlaces.empty())
                m_pTable->StartRound();
            else
                ASSERT_TRUE(m_pTable->IsRoundRunning());
            if (m_pTable->GetBanker() == nGuess)
                return;
            nGuess = m_pTable->GetBanker();
        }
        FAIL() << "no seating agrees with its banker";
    }

    int Chair(int nPlace) const { return (m_nBanker + 4 - nPlace) % 4; }

    OperationRequest Claim(int nChair, const std::vector<int>& cards, int nKind = 0) const
    {
        OperationRequest request = OperationRequest::Empty();
        request.nChair = nChair;
        request.nOtherChair = m_nBanker;
        request.nCard = m_nOpen;
        std::copy(cards.begin(), cards.end(), request.anCards);
        request.nKind = nKind;
        return request;
    }

    std::string Dump() const
    {
        std::ifstream in(kRecordFile);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<std::string> Lines(const std::string& word) const { return RecordLinesOf(kRecordFile, word); }
    std::string Line(const std::string& word, std::vector<int> numbers) const
    {
        std::string line = word;
        for (int n : numbers)
            line += " " + std::to_string(n);
        return line;
    }
    bool HasLine(const std::string& word, std::vector<int> numbers) const
    {
        const std::vector<std::string> lines = Lines(word);
        return std::find(lines.begin(), lines.end(), Line(word, numbers)) != lines.end();
    }

    CLogCapture m_log;
    CManualRulesClock m_clock;
    CRoundRecord m_record;
    std::unique_ptr<CTableGame> m_pTable;
    CNotes m_notes[4];
    int m_nBanker = -1;
    int m_nOpen = -1;
};

// The opposite chair holds two copies of the banker's open card (peng), the
// next chair one (chi, the pair form).
class ContestedCardTest : public TableClaimsTest {
protected:
    void MakeContest(const std::vector<int>& humanPlaces)
    {
        PreparedDeal deal;
        deal.nOpen = m_nOpen = kPlain[0];
        deal.anFixed[2] = {kPlain[1], kPlain[2]};
        deal.anFixed[1] = {kPlain[3]};
        MakeTable(deal, humanPlaces);
    }
    int Opposite() const { return Chair(2); }
    int Next() const { return Chair(1); }
    OperationRequest Peng() const { return Claim(Opposite(), {kPlain[1], kPlain[2], -1}); }
    OperationRequest Chi() const { return Claim(Next(), {kPlain[3], -1}, MELD_CHI_PAIR); }
    bool Pengs() const { return HasLine("peng", {Opposite(), m_nBanker, kPlain[0], kPlain[1], kPlain[2], -1}); }
    bool Chis() const { return HasLine("chi", {Next(), m_nBanker, kPlain[0], kPlain[3], -1, -1}); }
};

TEST_F(ContestedCardTest, TheDealOffersPengToOneChairAndChiToTheNext)
{
    MakeContest({2});
    const std::vector<std::string> offers = Lines("offers");
    ASSERT_FALSE(offers.empty());
    const std::vector<int> bits = NumbersAfter(offers[0], "offers");
    ASSERT_EQ(4u, bits.size());
    EXPECT_EQ(OP_PENG, bits[Opposite()] & (OP_PENG | OP_CHI));
    EXPECT_EQ(OP_CHI, bits[Next()] & (OP_PENG | OP_CHI));
    // The robot's chi waits for the human's peng offer.
    EXPECT_TRUE(HasLine("wait", {Next(), OP_CHI, kPlain[0]}));
    EXPECT_FALSE(Chis());
}

TEST_F(ContestedCardTest, TheEngineDecidesBetweenTheTwoClaims)
{
    const struct {
        const char* pszName;
        std::vector<int> humans;    // places in dealing order
        int nAction;                // what the opposite human does: 0 nothing, 1 peng
        uint32_t nWaitMs;           // then the clock moves on and the table ticks
        bool bPeng, bChi;
    } cases[] = {
        {"two robots: the peng outranks the chi", {}, 0, 0, true, false},
        {"the human takes the peng", {2}, 1, 0, true, false},
        {"the human thinks: the chi waits within the window", {2}, 0, kWindowMs - 1000, false, false},
        {"the human thinks past the window: the chi goes on", {2}, 0, kWindowMs + 1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        std::remove(kRecordFile);
        m_record.Open(kRecordFile);
        MakeContest(c.humans);
        if (c.nAction == 1) {
            EXPECT_EQ(uint32_t(REPLY_CLAIM_ACCEPTED), m_pTable->OnClaim(Opposite(), OP_PENG, Peng()));
        }
        m_clock.Advance(c.nWaitMs);
        m_pTable->OnTick();
        EXPECT_EQ(c.bPeng, Pengs()) << Dump();
        EXPECT_EQ(c.bChi, Chis()) << Dump();
        if (!c.humans.empty()) {
            // What the human hears of it.
            EXPECT_EQ(c.bPeng ? 1 : 0, m_notes[Opposite()].Count(GAME_NOTIFY_PENG));
            EXPECT_EQ(c.bChi ? 1 : 0, m_notes[Opposite()].Count(GAME_NOTIFY_CHI));
        }
        m_notes[Opposite()].notes.clear();
    }
}

TEST_F(ContestedCardTest, AHumanWhoseClaimWaitedHearsThePassNoticeAndClaimsAgain)
{
    MakeContest({1, 2});
    CNotes& next = m_notes[Next()];
    EXPECT_EQ(uint32_t(REPLY_CLAIM_ACCEPTED), m_pTable->OnClaim(Next(), OP_CHI, Chi()));
    EXPECT_TRUE(HasLine("wait", {Next(), OP_CHI, kPlain[0]}));
    EXPECT_EQ(0, next.Count(GAME_NOTIFY_PASS));
    // A claim of the waiting chair other than its own is refused, and a peng
    // may not be passed.
    EXPECT_EQ(uint32_t(REPLY_FAILED), m_pTable->OnClaim(Next(), OP_PENG, Chi()));
    EXPECT_EQ(0, m_pTable->OnPass(Opposite(), Peng()));
    m_clock.Advance(kWindowMs - 1000);
    m_pTable->OnTick();
    EXPECT_EQ(0, next.Count(GAME_NOTIFY_PASS));
    // The engine's window closes while the peng chair still thinks.
    m_clock.Advance(1001);
    m_pTable->OnTick();
    EXPECT_EQ(1, next.Count(GAME_NOTIFY_PASS));
    EXPECT_FALSE(Chis());
    EXPECT_EQ(uint32_t(REPLY_CLAIM_ACCEPTED), m_pTable->OnClaim(Next(), OP_CHI, Chi()));
    EXPECT_TRUE(Chis());
    const MeldNotifyBody chi = BodyAs<MeldNotifyBody>(next.notes[next.notes.size() - 2].body);
    EXPECT_EQ(GAME_NOTIFY_CHI, next.notes[next.notes.size() - 2].nId);
    EXPECT_EQ(Next(), chi.nClaimer);
    EXPECT_EQ(m_nBanker, chi.nGiver);
    EXPECT_EQ(MELD_CHI_PAIR, chi.nMeldType);
    // Its hand follows, less the card it gave up.
    const OwnHandNotifyBody hand = BodyAs<OwnHandNotifyBody>(next.notes.back().body);
    EXPECT_EQ(GAME_NOTIFY_OWN_HAND, next.notes.back().nId);
    EXPECT_EQ(19, hand.nCardCount);
    EXPECT_EQ(hand.anCards + 19, std::find(hand.anCards, hand.anCards + 19, kPlain[3]));
}

TEST_F(ContestedCardTest, TheWindowRunningOutPassesTheHumansOrTakesTheirForcedClaims)
{
    MakeContest({1, 2});
    EXPECT_EQ(uint32_t(REPLY_SUCCESS), m_pTable->OnWindowOver(Next()));
    // The chi may be passed, the peng may not.
    EXPECT_TRUE(HasLine("pass", {Next(), kPlain[0]}));
    EXPECT_TRUE(Pengs()) << Dump();
    EXPECT_FALSE(Chis());
    EXPECT_EQ(1, m_notes[Next()].Count(GAME_NOTIFY_PENG));
}

// The banker's open card is a 将 nobody can claim: he asks for his next card.
class CardRequestTest : public TableClaimsTest {
protected:
    void MakeJiangDeal()
    {
        PreparedDeal deal;
        deal.nOpen = m_nOpen = kJiang;
        for (int id = kJiang + 1; id < 112; ++id)
            deal.wallFirst.push_back(id);
        MakeTable(deal, {0});
    }
};

TEST_F(CardRequestTest, TheDrawerAsksForTheNextCardAndIsGivenIt)
{
    MakeJiangDeal();
    CNotes& banker = m_notes[m_nBanker];
    EXPECT_TRUE(Lines("offers").empty());
    EXPECT_TRUE(Lines("draw").empty()) << Dump();
    const struct {
        const char* pszName;
        int nChair;
        int nCard;
    } refused[] = {
        {"another card", m_nBanker, kJiang + 1},
        {"another chair", Chair(1), kJiang},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(uint32_t(REPLY_FAILED), m_pTable->OnCardRequest(c.nChair, c.nCard));
        EXPECT_TRUE(Lines("draw").empty());
    }
    banker.notes.clear();
    EXPECT_EQ(uint32_t(REPLY_CLAIM_ACCEPTED), m_pTable->OnCardRequest(m_nBanker, kJiang));
    ASSERT_GE(banker.notes.size(), 2u);
    EXPECT_EQ(GAME_NOTIFY_CARD_GIVEN, banker.notes[0].nId);
    const CardGivenNotifyBody given = BodyAs<CardGivenNotifyBody>(banker.notes[0].body);
    EXPECT_EQ(24u, banker.notes[0].body.size());
    EXPECT_EQ(m_nBanker, given.nChair);
    EXPECT_EQ(kJiang, given.nCard);
    EXPECT_EQ(0, given.nFlag);
    // Then his next card, the wall's first.
    EXPECT_EQ(GAME_NOTIFY_CARD_TURNED, banker.notes[1].nId);
    const CardTurnedNotifyBody turned = BodyAs<CardTurnedNotifyBody>(banker.notes[1].body);
    EXPECT_EQ(m_nBanker, turned.nChair);
    EXPECT_EQ(kJiang + 1, turned.nCard);
    EXPECT_TRUE(HasLine("draw", {m_nBanker, kJiang + 1}));
    // Once only.
    EXPECT_EQ(uint32_t(REPLY_FAILED), m_pTable->OnCardRequest(m_nBanker, kJiang));
}

TEST_F(CardRequestTest, ADrawerWhoDoesNotAskIsGivenTheCardAfterTheTimeOut)
{
    MakeJiangDeal();
    m_clock.Advance(29000);
    m_pTable->OnTick();
    EXPECT_TRUE(Lines("given").empty());
    m_clock.Advance(1000);
    m_pTable->OnTick();
    EXPECT_TRUE(HasLine("given", {m_nBanker, kJiang}));
    EXPECT_TRUE(HasLine("draw", {m_nBanker, kJiang + 1}));
}

} // namespace
