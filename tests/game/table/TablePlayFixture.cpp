/*
 * Puts a table scene through a game without a server or a window. Start registers the pictures and
 * brings the scene up in a fixed order; after that, notification bodies go in through Deliver,
 * which hands each one to the matching scene handler. Time passes only through Run, which advances
 * the shared clock value m_nNow, and Settle is built on it to let motion finish. CardsOf and
 * ExpectConsistentTable then read the seats and sprites back, while MakeSnapshot builds the start
 * record that begins a round.
 */
#include "TablePlayFixture.h"

#include <algorithm>
#include <set>

void TablePlayTest::RegisterImages()
{
    struct Image { const char* pszName; int w; int h; };
    // Sizes matter where the scene cuts cells from a picture: 33 card faces set 26 apart need 26 *
    // 32 + 25 = 857 pixels, which fit in the 910 of both face strips.
    static const Image s_images[] = {
        { "牌背", 25, 120 }, { "长牌牌面", 910, 120 }, { "牌面竖", 120, 910 }, { "结算框", 420, 460 },
        { "结果框关闭按钮", 60, 30 }, { "结果框继续按钮", 60, 30 }, { "过吃碰杠胡消", 168, 51 },
        { "开始按钮", 80, 40 }, { "请求看牌", 80, 30 }, { "排序按钮", 60, 30 }, { "托管按钮", 60, 30 },
        { "截图按钮", 60, 30 }, { "普通话按钮", 60, 30 }, { "苍屿话按钮", 60, 30 }, { "提示框", 120, 40 },
        { "logo1", 440, 277 }, { "光晕", 30, 125 }, { "等待操作", 60, 20 }, { "托管中", 160, 45 },
        { "基础银", 100, 40 }, { "基础分基础银数字", 240, 40 }, { "荒庄", 120, 60 }, { "胡效果", 120, 60 },
        { "吃效果", 80, 40 }, { "碰效果", 80, 40 }, { "杠效果", 80, 40 }, { "岚川数字1", 200, 30 },
        { "岚川数字2", 200, 30 }, { "岚川数字3", 200, 30 }, { "结果框胡单元数字", 130, 16 },
        { "结果框胡总数字", 190, 20 }, { "partical", 100, 20 }, { "准备", 40, 20 }, { "庄", 30, 30 },
        { "断线", 30, 30 }, { "天胡印章", 61, 76 }, { "地胡印章", 61, 76 }, { "大胡印章", 61, 76 },
        { "自摸胡印章", 61, 76 }, { "大字牌技能栏左", 10, 60 }, { "大字牌技能栏右", 10, 60 },
        { "大字牌技能栏中", 30, 60 }, { "大字牌桌面", 64, 64 },
    };
    for (const Image& image : s_images)
        ASSERT_NE(0u, m_images.Add(image.pszName, image.w, image.h, 1, 0xff336699)) << image.pszName;
}

void TablePlayTest::Start(int nChair, int bLookOn)
{
    // Pictures, chair and look-on flag are in place before Init, so whatever the scene asks for
    // during startup already has its final value.
    RegisterImages();
    m_app.m_nChair = nChair;
    m_app.m_bLookOn = bLookOn;
    m_scene.SetHost(&m_view);
    m_scene.SetPlayHost(&m_play);
    ASSERT_EQ(1, m_scene.Init());
    m_scene.InitParams();
    m_scene.ConfigureScreen();
    m_scene.SystemInit();
    m_scene.InitScreen(1024, 768);
    m_scene.InitScene();
    m_scene.OnGameBegin();
    // Set only once the startup calls are through. If Init fails, the assertion returns early, the
    // flag stays 0 and the destructor leaves out SystemCleanup.
    m_bStarted = 1;
    Run(50);
}

TablePlayTest::~TablePlayTest()
{
    if (m_bStarted)
        m_scene.SystemCleanup();
}

void TablePlayTest::Run(UINT nMs)
{
    // The clock moves by single milliseconds with a frame for each, so no due time is jumped over.
    // m_nNow is never reset: after the 50 ticks in Start, Run(30) covers 51 to 80.
    for (UINT i = 0; i < nMs; ++i) {
        CFakeClock::Set(++m_nNow);
        m_scene.RunFrameTick();
    }
}

void TablePlayTest::Settle(UINT nMaxMs)
{
    // The action count is looked at after each slice of 30 ms, so at least one slice runs even on
    // a still table, and the limit is rounded up to whole slices: 100 allows 120 ms. Reaching the
    // limit raises no failure here.
    for (UINT t = 0; t < nMaxMs; t += 30) {
        Run(30);
        if (m_scene.GetGameWorld().GetApplyCount() == 0)
            return;
    }
}

void TablePlayTest::Deliver(uint32_t nId, const void* pData, size_t nLength)
{
    // The assertion leaves the function on a malformed body, so no handler sees one. Such macros
    // need a function returning void.
    ASSERT_TRUE(CheckGameNotifyBody(nId, pData, nLength)) << nId;
    switch (nId) {
    case GAME_NOTIFY_PLAYER_STARTED: {
        RequestHead head;
        ReadBodyPrefix(pData, nLength, &head);
        m_scene.MarkReady(head.nChair);
        break;
    }
    case GAME_NOTIFY_START: {
        GameSnapshot snapshot;
        ReadBodyPrefix(pData, nLength, &snapshot);
        // The state holder gets the record before the scene is told of the start, so a handler
        // that looks there finds the new round.
        m_app.m_info.SetStartData(snapshot);
        m_scene.OnGameStart();
        break;
    }
    case GAME_NOTIFY_RESULT: {
        RoundResult result;
        ReadBodyPrefix(pData, nLength, &result);
        // As with the start, the result is stored in both places before the scene reacts to it.
        m_app.m_info.SetGameResult(result);
        m_scene.SetLastResult(result);
        m_scene.OnRoundResult();
        break;
    }
    case GAME_NOTIFY_CARD_DISCARDED: {
        std::vector<uint8_t> body(static_cast<const uint8_t*>(pData), static_cast<const uint8_t*>(pData) + nLength);
        // A body shorter than the struct is filled up with zeros, so the copy below never reads
        // past the buffer. The max keeps a longer body from being cut here; the copy takes just
        // its leading part.
        body.resize(std::max(body.size(), sizeof(CardDiscardedNotifyBody)));
        CardDiscardedNotifyBody discarded;
        std::memcpy(&discarded, body.data(), sizeof discarded);
        m_scene.OnCardDrawn(discarded);
        break;
    }
    case GAME_NOTIFY_OWN_HAND: {
        OwnHandNotifyBody hand;
        ReadBodyPrefix(pData, nLength, &hand);
        m_scene.OnHandUpdate(hand);
        break;
    }
    case GAME_NOTIFY_CARD_TURNED: {
        CardTurnedNotifyBody turned;
        ReadBodyPrefix(pData, nLength, &turned);
        m_scene.OnCardTurned(turned, 0);
        break;
    }
    case GAME_NOTIFY_PASS: m_scene.OnPassNotify(); break;
    case GAME_NOTIFY_PENG:
    case GAME_NOTIFY_CHI:
    case GAME_NOTIFY_GANG:
    case GAME_NOTIFY_GANG_ON_PENG: {
        // The four meld notifications share one body layout. Both gang kinds go to a single
        // handler, which is given the id to tell them apart.
        MeldNotifyBody meld;
        ReadBodyPrefix(pData, nLength, &meld);
        if (nId == GAME_NOTIFY_PENG)
            m_scene.OnPengNotify(meld);
        else if (nId == GAME_NOTIFY_CHI)
            m_scene.OnChiNotify(meld);
        else
            m_scene.OnGangNotify(nId, meld);
        break;
    }
    case GAME_NOTIFY_GAME_DATA: {
        int32_t anWords[7];
        ReadBodyPrefix(pData, nLength, &anWords);
        // The offsets are in bytes, hence the division by 4 to index 32-bit words. The notice
        // points into the caller's buffer instead of holding a copy, so it is good only while that
        // buffer lives.
        const GameDataNotice notice{ anWords[GAME_DATA_NOTIFY_CHAIR / 4], anWords[GAME_DATA_NOTIFY_KIND / 4],
                                     static_cast<const uint8_t*>(pData) + GAME_DATA_NOTIFY_DATA,
                                     nLength - GAME_DATA_NOTIFY_DATA };
        m_scene.OnGameData(notice);
        break;
    }
    case GAME_NOTIFY_CARD_GIVEN: {
        CardGivenNotifyBody given;
        ReadBodyPrefix(pData, nLength, &given);
        m_scene.OnCardGiven(given);
        break;
    }
    // Ids without a case pass the body check and then have no effect on the scene.
    default:
        break;
    }
}

void TablePlayTest::DeliverStart(const GameSnapshot& snapshot)
{
    Deliver(GAME_NOTIFY_START, snapshot);
}

std::vector<int> TablePlayTest::CardsOf(int nChair, int nState) const
{
    std::vector<int> cards;
    const CSeatArea* pSeat = m_scene.GetSeat(nChair);
    // A missing seat gives an empty list, and empty slots are skipped.
    for (int n = 0; pSeat && n < pSeat->GetCardCount(); ++n)
        if (const CCardSprite* pCard = pSeat->GetCard(n))
            if (pCard->m_nState == nState)
                cards.push_back(pCard->m_nCard);
    // Sorted by number, so tests can compare with a plain list whatever order the seat holds its
    // cards in.
    std::sort(cards.begin(), cards.end());
    return cards;
}

void TablePlayTest::ExpectConsistentTable(int bPlaces)
{
    // Sprites are tracked by address and card numbers by value, because a sprite may carry no
    // number.
    std::set<const CCardSprite*> seen;
    std::set<int> ids;
    for (int nChair = 0; nChair < kChairCount; ++nChair) {
        const CSeatArea* pSeat = m_scene.GetSeat(nChair);
        ASSERT_NE(nullptr, pSeat);
        for (int n = 0; n < pSeat->GetCardCount(); ++n) {
            const CCardSprite* pCard = pSeat->GetCard(n);
            ASSERT_NE(nullptr, pCard);
            EXPECT_TRUE(seen.insert(pCard).second) << "sprite " << pCard->m_nIndex << " in two seats";
            EXPECT_EQ(nChair, pCard->m_nOwner) << pCard->m_nIndex;
            EXPECT_EQ(pSeat->m_nSeat, pCard->m_nSeat) << pCard->m_nIndex;
            EXPECT_NE(CARD_IN_WALL, pCard->m_nState) << pCard->m_nIndex;
            // Negative numbers are left out, as several sprites may have one at the same time.
            if (pCard->m_nCard >= 0) {
                EXPECT_TRUE(ids.insert(pCard->m_nCard).second) << "card " << pCard->m_nCard << " carried twice";
            }
        }
    }
    for (int i = 0; i < kCardCount; ++i) {
        const CCardSprite* pCard = m_scene.GetCardSprite(i);
        // Together with the seat loop this makes the wall state exact: a sprite has it if, and
        // only if, no seat lists it.
        if (!seen.count(pCard)) {
            EXPECT_EQ(CARD_IN_WALL, pCard->m_nState) << "sprite " << i << " outside every seat";
        }
    }
    // Without the place check the clock is left alone, so a test can look at the table in the
    // middle of a motion.
    if (!bPlaces)
        return;
    // Settled sprites stand where a fresh layout puts them.
    Settle();
    std::vector<std::pair<int, int>> before;
    for (int i = 0; i < kCardCount; ++i) {
        const CEntity* pPicture = m_scene.GetCardSprite(i)->m_pPicture;
        before.push_back({ pPicture->GetX(), pPicture->GetY() });
    }
    // Laying out again must change nothing. The second Settle lets any motion this starts run out
    // before positions are compared.
    for (int nChair = 0; nChair < kChairCount; ++nChair)
        m_scene.GetSeat(nChair)->LayoutCards();
    Settle();
    for (int i = 0; i < kCardCount; ++i) {
        const CEntity* pPicture = m_scene.GetCardSprite(i)->m_pPicture;
        EXPECT_EQ(before[i].first, pPicture->GetX()) << "sprite " << i << " state " << m_scene.GetCardSprite(i)->m_nState;
        EXPECT_EQ(before[i].second, pPicture->GetY()) << "sprite " << i;
    }
}

GameSnapshot MakeSnapshot(int nBanker, int nOwnChair, const std::vector<int>& hand, int nActionSeconds)
{
    GameSnapshot snapshot = {};
    snapshot.head.nTableRound = 1;
    snapshot.head.nStakeMultiple = 5;
    snapshot.head.nBanker = nBanker;
    snapshot.head.nCurrentChair = nBanker;
    snapshot.head.nState = 1;
    snapshot.head.nActionSeconds = nActionSeconds;
    // Every chair gets 20 and the own chair is then overwritten, so a hand of 21 gives 21 there
    // and 20 elsewhere.
    for (int c = 0; c < kChairCount; ++c)
        snapshot.blocks.anHeldCount[c] = 20;
    snapshot.blocks.anHeldCount[nOwnChair] = static_cast<int>(hand.size());
    // Slots past the hand are filled with kNoCard, since the zero they start with is a real card
    // number. The hand should hold no more than kMaxHandCards.
    for (int i = 0; i < kMaxHandCards; ++i)
        snapshot.blocks.anHand[i] = i < static_cast<int>(hand.size()) ? hand[i] : kNoCard;
    snapshot.blocks.nLastCard = kNoCard;
    // Chair 0 exists, so "nobody" has to be -1 and not the zero left by the initialiser.
    snapshot.blocks.nLastCardChair = -1;
    return snapshot;
}
