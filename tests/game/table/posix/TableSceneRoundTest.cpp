// Whole rounds of the stand-in server's table, played by the scene in
// auto-play: its requests go to the table as the wire carries them, the
// table's notifications come back one at a time, and whenever the two agree
// in time the scene's table is compared with the table's own record.

#include "../TablePlayFixture.h"

#include "TableServerLink.h"

#include "game/table/TableSceneRules.h"

#include <algorithm>
#include <memory>

namespace {

std::vector<int> Sorted(std::vector<int> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

class RoundTest : public TablePlayTest {
protected:
    void Connect(uint64_t nSeed)
    {
        m_pTable = std::make_unique<CTableServerLink>(nSeed);
        m_app.m_requests.m_server = [this](const SentRequest& r) {
            return m_pTable->Serve(r.nId, r.nOwner, r.nCard, r.anCards, r.nMeldType);
        };
        m_play.m_onStart = [this] { m_pTable->StartRound(); };
    }

    // The table's record of what chair 0 may know, against the scene's.
    void ExpectSceneAgreesWithTable()
    {
        const std::vector<uint8_t> bytes = m_pTable->StartInfo();
        GameSnapshot snapshot;
        ASSERT_TRUE(ReadGameSnapshot(bytes.data(), bytes.size(), snapshot));
        const PlayerBlocks& blocks = snapshot.blocks;
        for (int c = 0; c < kChairCount; ++c) {
            SCOPED_TRACE(testing::Message() << "chair " << c);
            std::vector<int> melded;
            for (int m = 0; m < blocks.anMeldCount[c]; ++m) {
                const MELD& meld = blocks.aMelds[c][m];
                for (int id : { meld.card0, meld.card1, meld.card2, meld.card3 })
                    if (IsValidCard(id))
                        melded.push_back(id);
            }
            EXPECT_EQ(Sorted(melded), CardsOf(c, CARD_IN_MELD));
            const std::vector<int> passed(blocks.anPassed[c], blocks.anPassed[c] + std::min(blocks.anPassedCount[c], 21));
            EXPECT_EQ(Sorted(passed), CardsOf(c, CARD_PASSED));
            const std::vector<int> held = CardsOf(c, CARD_HELD);
            EXPECT_EQ(static_cast<size_t>(blocks.anHeldCount[c]), held.size());
            if (c == 0) {
                std::vector<int> hand;
                for (int i = 0; i < blocks.anHeldCount[0]; ++i)
                    hand.push_back(blocks.anHand[i]);
                EXPECT_EQ(Sorted(hand), held);
            }
        }
        const CCardSprite* pOpen = m_scene.GetClaimCard();
        if (pOpen) {
            EXPECT_EQ(blocks.nLastCard, pOpen->m_nCard);
            EXPECT_EQ(blocks.nLastCardChair, pOpen->m_nOwner);
        }
    }

    // Notifications one at a time, frames and countdown ticks between them
    // (as on the wire, they do not wait for the deal's animation), until the
    // round's result has been shown or nMaxSteps ran out. Each time the queue
    // runs dry the scene is compared with the table; nStopAfter > 0 stops at
    // that many comparisons.
    int PlayRound(int nMaxSteps, int nStopAfter = 0)
    {
        for (int nStep = 0; nStep < nMaxSteps; ++nStep) {
            uint32_t nId = 0;
            std::vector<uint8_t> body;
            if (m_pTable->PopNotice(nId, body)) {
                Deliver(nId, body.data(), body.size());
                ++m_nNotices;
                if (nId == GAME_NOTIFY_RESULT)
                    return 1;
                if (!m_pTable->HasNotice() && m_pTable->IsRoundRunning()) {
                    ExpectConsistentTable(0);
                    ExpectSceneAgreesWithTable();
                    if (::testing::Test::HasFailure())
                        return 0;
                    if (nStopAfter > 0 && ++m_nCompared >= nStopAfter)
                        return 1;
                }
            }
            Run(30);
            if (nStep % 3 == 0)
                Tick();
        }
        return 0;
    }

    std::unique_ptr<CTableServerLink> m_pTable;
    int m_nNotices = 0;
    int m_nCompared = 0;
};

}  // namespace

TEST_F(RoundTest, AutoPlayPlaysWholeRoundsToTheirSettlement)
{
    for (uint64_t nSeed : { 3u, 11u }) {
        SCOPED_TRACE(nSeed);
        if (!m_bStarted)
            Start(0);
        Connect(nSeed);
        // Auto-play presses a start button that shows; else the player does.
        m_scene.ToggleAutoPlay();
        Run(60);
        if (!m_pTable->IsRoundRunning())
            m_scene.OnStartButton();
        ASSERT_TRUE(m_pTable->IsRoundRunning());
        ASSERT_TRUE(PlayRound(3000)) << m_nNotices << " notices";
        EXPECT_FALSE(m_pTable->IsRoundRunning());
        Settle();
        const CGameInfo& info = m_app.m_info;
        const RoundResult& result = *info.GetResult();
        EXPECT_EQ(PENDING_ROUND_OVER, m_scene.m_nPending);
        if (info.IsDrawResult()) {
            EXPECT_TRUE(m_scene.m_pDrawnStamp->IsVisible());
        } else {
            // The box shows the round result's numbers in each chair's row.
            ASSERT_TRUE(m_scene.m_pResultBox->IsVisible());
            const auto& texts = m_scene.GetSettlementTexts();
            for (int c = 0; c < kChairCount; ++c) {
                CString strDelta;
                const int nX = FormatDeltaCell(result.anStakeDelta[c], 220, strDelta);
                const int y = SETTLE_PLAYER_Y + SETTLE_PLAYER_PITCH * c;
                EXPECT_NE(texts.end(), std::find_if(texts.begin(), texts.end(), [&](const CTableScene::SettlementText& t) {
                              return t.x == nX && t.y == y && t.strText == strDelta;
                          })) << "chair " << c;
                CString strPoints;
                strPoints.Format("%d", info.GetChairBonus(c));
                EXPECT_NE(texts.end(), std::find_if(texts.begin(), texts.end(), [&](const CTableScene::SettlementText& t) {
                              return t.x == 146 && t.y == y && t.strText == strPoints;
                          })) << "chair " << c;
            }
            EXPECT_GT(m_scene.GetSettlementLayout().GetColumns().size(), 0u);
        }
        // Every chair's held cards are shown.
        for (int c = 0; c < kChairCount; ++c)
            EXPECT_EQ(static_cast<size_t>(result.anHeldCount[c]), CardsOf(c, CARD_REVEALED).size()) << c;
        m_scene.OnGameMessage(TMSG_RESULT_CLOSE, nullptr, 0);
        m_pTable->ClearNotices();
    }
}

TEST_F(RoundTest, ARestoreMidRoundGivesTheTablePlayingOnGave)
{
    Start(0);
    Connect(5);
    m_scene.ToggleAutoPlay();
    m_scene.OnStartButton();
    ASSERT_TRUE(PlayRound(3000, 5)) << m_nNotices << " notices";
    ASSERT_TRUE(m_pTable->IsRoundRunning());
    Settle();
    struct Table {
        std::vector<std::vector<int>> cards;
        int nOpen;
        int nPending;
        int nButtons;
    };
    auto capture = [this] {
        Table table;
        for (int c = 0; c < kChairCount; ++c)
            for (int nState : { CARD_HELD, CARD_PASSED, CARD_IN_MELD, CARD_OPEN })
                table.cards.push_back(CardsOf(c, nState));
        table.nOpen = m_scene.GetClaimCard() ? m_scene.GetClaimCard()->m_nCard : -1;
        table.nPending = m_scene.m_nPending;
        table.nButtons = 0;
        for (int i = 0; i < OP_BUTTON_COUNT; ++i)
            table.nButtons |= m_scene.IsOperateButtonOn(i) << i;
        return table;
    };
    const Table played = capture();
    const std::vector<uint8_t> bytes = m_pTable->StartInfo();
    GameSnapshot snapshot;
    ASSERT_TRUE(ReadGameSnapshot(bytes.data(), bytes.size(), snapshot));
    m_app.m_info.SetStartData(snapshot);
    m_scene.RestoreTable(1);
    Settle();
    const Table restored = capture();
    EXPECT_EQ(played.cards, restored.cards);
    EXPECT_EQ(played.nOpen, restored.nOpen);
    EXPECT_EQ(played.nPending, restored.nPending);
    EXPECT_EQ(played.nButtons, restored.nButtons);
    ExpectConsistentTable(1);
}
