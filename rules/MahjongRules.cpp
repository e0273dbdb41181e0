/*
 * Runs the table side of a mahjong round: banker choice, dice, wall and deal, draws from both ends
 * of the wall, joker and flower tiles, and the byte records that report the state. The dice fix
 * the wall start, from which the deal and the front draws run forward while replacement tiles come
 * from behind it. Both ends share one exhaustion test built on m_nDealtCount and
 * m_nReplacementDraws, so a tile consumed without being counted would upset it. Tile questions go
 * through a HandContext built from the current options and jokers. A finished round is written by
 * FillResult, and ChooseNextBanker later reads the next banker back from that record.
 */
#include "rules/MahjongRules.h"

#include "rules/RecordBytes.h"

#include <algorithm>
#include <cstring>
#include <iterator>

// Sections: construction and reset, banker and dice, wall and deal, draws,
// tiles and jokers, flowers, automatic discard, records.

namespace {

// RoundResult level-3 offsets.
enum
{
    // Byte offsets, not int indexes. Rows spaced 16 bytes apart hold one 4-byte int per chair, so
    // chair 2's Hu value sits at 644 + 8 = 652.
    RR_KIND = 0,
    RR_LIST2_COUNTS = 580,
    RR_LIST3_COUNTS = 596,
    RR_LIST4_COUNTS = 612,
    RR_FLOWER_COUNTS = 628,
    RR_HU_VALUES = 644,
    RR_HU_FLAGS = 660,
    RR_FROM_CHAIR = 676,
    RR_WINNER = 680,
    RR_WINNING_CARD = 684,
    RR_STREAK = 688,
    RR_NEXT_BANKER = 692,
    RR_WINNER_COUNT = 700,
};

const int kListSlots = 6;       // meld entries per chair in the records
const int kIdSlots = 36;        // discard and flower ids per chair in the records
// One meld list is 6 entries of 28 bytes per chair followed by one count per chair: with four
// chairs, 4 * 6 * 28 + 16 = 688 bytes.
const int kMeldListBytes = MAHJONG_CHAIRS * kListSlots * 28 + 16;
const int kIdRowBytes = MAHJONG_CHAIRS * kIdSlots * 4 + 16;

// The C++ remainder keeps the sign of the dividend, so it is shifted into 0..n-1: for -3 and 4 the
// steps give -3, 1, 1. A zero or negative n yields 0 instead of a division by zero.
int PositiveMod(int a, int n) { return n > 0 ? ((a % n) + n) % n : 0; }

}  // namespace

// Gives the position of the nCounter-th replacement tile, counting from 0. Tiles leave in pairs
// behind the start, the lower index of each pair first: with nStart 10, counters 0, 1, 2, 3 give
// 8, 9, 6, 7.
int GetWallEndIndex(int nStart, int nCards, int nCounter, int* pOutWrapped)
{
    int nPosition = nStart - 2 - 2 * (nCounter / 2) + nCounter % 2;
    // The wrap must be noted before the modulo below, which hides that the position passed below
    // index 0.
    const int bWrapped = nPosition < 0;
    if (pOutWrapped)
        *pOutWrapped = bWrapped;
    return PositiveMod(nPosition, nCards);
}

// --- construction and reset ------------------------------------------------------------

CMahjongRules::CMahjongRules(int nTableNumber, int nTableValue, int nLevelUnit, int nChairCount, int nOptions,
                             int nOptions2, int nActionLimit, const CardGameSettings& cards,
                             const MahjongSettings& mahjong, const TileScheme& scheme)
    : CCardGameRules(nTableNumber, nTableValue, nLevelUnit, nChairCount, nOptions, nOptions2, nActionLimit, cards),
      m_nClaimWait(mahjong.nClaimWait),
      m_nValue2(mahjong.nValue2),
      m_nFanOptions(mahjong.nFanOptions),
      m_nValue4(mahjong.nValue4),
      m_anReserved3{0, 0},
      m_bSomeUserBit1(0),
      m_nBankerStreak(1),
      m_scheme(scheme)
{
    // The members that the initialiser list leaves out get their first values here. The qualified
    // name states that this class's own version runs, as virtual dispatch in a constructor would
    // not reach a derived one anyway.
    CMahjongRules::Reset(1);
}

CMahjongRules::~CMahjongRules()
{
    CMahjongRules::Reset(1);
}

// Returns the object to its between-rounds state. With bAll zero the banker streak and
// m_bSomeUserBit1 survive, because they carry over from one round to the next; the rest below is
// cleared either way.
void CMahjongRules::Reset(int bAll)
{
    CCardGameRules::Reset(bAll);
    if (bAll)
    {
        m_bSomeUserBit1 = 0;
        m_nBankerStreak = 1;
    }
    // Tiles and chairs use -1 for "none", since 0 is a valid tile id and a valid chair. Counters
    // start from 0 instead.
    m_nSecondJoker = -1;
    m_nDealtCount = m_nReplacementDraws = m_nDrawPosition = 0;
    std::fill(std::begin(m_anClaimWord), std::end(m_anClaimWord), 0);
    std::fill(std::begin(m_anPassWord), std::end(m_anPassWord), 0);
    m_nRobTile = m_nRobGangChair = m_nRobFromChair = -1;
    std::fill(std::begin(m_anJokerDiscards), std::end(m_anJokerDiscards), 0);
    m_nJokerRunChair = -1;
    m_nJokerRunLength = 0;
    m_nAfterGang = 0;
    m_nRobStamp = 0;
    for (auto& list : m_aMelds)
        for (auto& melds : list)
            melds.clear();
    for (int c = 0; c < MAHJONG_CHAIRS; ++c)
    {
        m_aDiscards[c].clear();
        m_aFlowers[c].clear();
    }
    std::memset(m_anPengTaken, 0, sizeof(m_anPengTaken));
    std::memset(m_anChiTaken, 0, sizeof(m_anChiTaken));
    std::memset(m_anGangTaken, 0, sizeof(m_anGangTaken));
    std::fill(std::begin(m_anDrawCount), std::end(m_anDrawCount), 0);
    std::fill(std::begin(m_anHuValue), std::end(m_anHuValue), 0);
    std::memset(m_aHuResults, 0, sizeof(m_aHuResults));
    m_nWinningDiscarder = m_nWinner = m_nWinningCard = -1;
    m_nWinnerCount = 0;
    CTableRulesBase::ClearStateFlags(STATE_LOW_MARKS);
}

// Built anew for each question so that it picks up the current jokers and options. It holds a
// pointer to m_scheme, so a context must not outlive this object.
HandContext CMahjongRules::MakeHandContext() const
{
    return HandContext{&m_scheme, m_nSpecialCard, m_nSecondJoker, m_nOptions, m_nFanOptions};
}

// Adds the peng, chi and gang counters for one ordered pair of chairs. Swapping the arguments
// reads a different cell, and an invalid chair counts as 0 rather than indexing outside the
// tables.
int CMahjongRules::GetTakenMelds(int nFrom, int nChair) const
{
    if (!IsMahjongChair(nFrom) || !IsMahjongChair(nChair))
        return 0;
    return m_anPengTaken[nFrom][nChair] + m_anChiTaken[nFrom][nChair] + m_anGangTaken[nFrom][nChair];
}

// --- banker and dice ---------------------------------------------------------------------

int CMahjongRules::RollDice()
{
    RollTwoDice(&m_anDice[0], &m_anDice[1]);
    // The second pair is rolled only under this option and is otherwise zeroed, so values from an
    // earlier round don't linger. The wall start and the joker indicator use the first pair alone.
    if (m_nOptions & 0x10000000)
        RollTwoDice(&m_anDice[2], &m_anDice[3]);
    else
        m_anDice[2] = m_anDice[3] = 0;
    return 1;
}

int CMahjongRules::StartRound(int* pOutChair, const RoundStartValues& values)
{
    const int nResult = CCardGameRules::StartRound(pOutChair, values);
    // The seat flags are sampled only once the base class has really started the round; any other
    // result leaves the earlier value in place.
    if (nResult == ROUND_STARTED)
        m_bSomeUserBit1 = AnySeatHasFlags(0x1);
    return nResult;
}

// Only the table's first round draws a random chair; in later rounds the present banker stays.
int CMahjongRules::ChooseFirstBanker()
{
    return m_nTableRoundCount == 1 ? RandomBelow(m_nChairCount) : m_nBanker;
}

int CMahjongRules::ChooseNextBanker(const unsigned char* pResult, int)
{
    // The streak must be updated while m_nBanker still names the old banker, because the update
    // compares the two. Without a record the banker stays, and the streak grows by one.
    UpdateBankerStreak(pResult);
    return pResult ? GetRecordInt(pResult, RR_NEXT_BANKER) : m_nBanker;
}

// Works from a record when given one, otherwise from the members. Result bit 0x2 passes the bank
// on; with a winner present, the banker keeps it if his own Hu value is positive, even when he
// isn't the chair stored as winner.
int CMahjongRules::GetNextBanker(const unsigned char* pResult)
{
    const int nKind = pResult ? GetRecordInt(pResult, RR_KIND) : m_nResultKind;
    if (nKind & 0x2)
        return GetNextChair(m_nBanker);
    const int nWinner = pResult ? GetRecordInt(pResult, RR_WINNER) : m_nWinner;
    if (nWinner < 0)
        return 0;
    // This value comes from the member even when a record was passed, so the record must describe
    // the round whose Hu values are still held here.
    if (IsMahjongChair(m_nBanker) && m_anHuValue[m_nBanker] > 0)
        return m_nBanker;
    return GetNextChair(m_nBanker);
}

// Not a plain query: each call advances or restarts the streak, so call it once per finished
// round. A streak of 2 becomes 3 if the banker stays and 1 if he changes.
int CMahjongRules::UpdateBankerStreak(const unsigned char* pResult)
{
    const int nNext = pResult ? GetRecordInt(pResult, RR_NEXT_BANKER) : m_nBanker;
    m_nBankerStreak = nNext == m_nBanker ? m_nBankerStreak + 1 : 1;
    return m_nBankerStreak;
}

// --- wall and deal -----------------------------------------------------------------------

int CMahjongRules::GetWallStartIndex()
{
    // The wall is split into equal sides, one per chair. The dice total selects the side, counting
    // down from the banker, and then moves two tiles per pip into it. With 4 chairs, 136 tiles,
    // banker 0 and a total of 7, the side is (0 + 4 - 7) mod 4 = 1 and the start is 34 + 14 = 48.
    const int n = m_nChairCount, nTiles = m_nCardCount;
    const int d = m_anDice[0] + m_anDice[1];
    return PositiveMod((nTiles / n) * PositiveMod(m_nBanker + n - d, n) + 2 * d, nTiles);
}

int CMahjongRules::GetSpecialCardIndex()
{
    if (!(m_nOptions & 0x1))
        return -1;
    const int d = m_anDice[0] + m_anDice[1];
    // The indicator lies two tiles per pip behind the wall start, in the stretch that replacement
    // draws use. Start 48 with a total of 7 in a wall of 136 gives 48 + 136 - 14 = 170, which
    // wraps to 34.
    return PositiveMod(m_nWallStart + m_nCardCount - 2 * d, m_nCardCount);
}

int CMahjongRules::GetSpecialCard()
{
    if (!(m_nOptions & 0x1) || m_nSpecialIndex < 0)
        return -1;
    const int nIndicator = GetCardIdAt(m_nSpecialIndex);
    // Option 0x2 makes the joker the tile that follows the indicator; without it the indicator
    // tile itself is the joker. A negative id is passed through instead of being advanced.
    return (m_nOptions & 0x2) && nIndicator >= 0 ? GetNextTileInOrder(nIndicator) : nIndicator;
}

// Steps to the following tile and wraps at the end of each run. Ids below 108 wrap in blocks of
// 36. From 108 on they repeat in groups of seven, four of one run and then three of another, so
// 111 and 118 both go to 108, and 114 and 121 both go to 112.
int CMahjongRules::GetNextTileInOrder(int nTile)
{
    switch (nTile)
    {
    case 35: return 0;
    case 71: return 36;
    case 107: return 72;
    case 111: case 118: case 125: case 132: return 108;
    case 114: case 121: case 128: case 135: return 112;
    default: return nTile + 1;
    }
}

int CMahjongRules::GetHandSize() { return (m_nOptions & 0x10) ? 16 : 13; }

int CMahjongRules::DealHands()
{
    const int nDeck = GetDeckSize();
    if (nDeck == 0)
        return 0;
    // p keeps counting up through the whole deal and is reduced only when a tile is indexed, so
    // the deal can run over the end of the deck.
    int p = m_nWallStart;
    auto give = [&](int nChair, int nTiles) {
        for (int i = 0; i < nTiles; ++i, ++p)
        {
            const int nIndex = PositiveMod(p, nDeck);
            m_deck[nIndex].nState = CARD_HELD;
            m_deck[nIndex].nOwner = nChair;
            AddToTallyAt(nChair, nIndex);
        }
    };
    // Four tiles per chair and round give 16 after four rounds, or 12 after three. The remaining
    // tiles are handed out below.
    const int nBlocks = GetHandSize() == 16 ? 4 : 3;
    for (int nRound = 0; nRound < nBlocks; ++nRound)
    {
        int c = m_nStartChair;
        for (int i = 0; i < m_nChairCount; ++i, c = GetNextChair(c))
            give(c, 4);
    }
    if (nBlocks == 4)
    {
        // The starting chair holds one tile more than the rest, 17 against 16, since it acts first
        // without drawing.
        give(m_nStartChair, 1);
    }
    else
    {
        int c = m_nStartChair;
        // Completes the 13-tile hands in a single pass: the starting chair goes from 12 to 14, the
        // others from 12 to 13.
        for (int i = 0; i < m_nChairCount; ++i, c = GetNextChair(c))
            give(c, c == m_nStartChair ? 2 : 1);
    }
    return m_nBottomCount;
}

// Puts the front draw just behind the dealt tiles. The extra 1 is the starting chair's additional
// tile: four hands of 13 make 53, so a wall start of 48 leaves the next draw at 101. The count
// must stay in step with DealHands.
int CMahjongRules::OnCardsDealt()
{
    m_nDealtCount = m_nChairCount * GetHandSize() + 1;
    m_nDrawPosition = PositiveMod(m_nDealtCount + m_nWallStart, m_nCardCount);
    return 1;
}

// --- draws -------------------------------------------------------------------------------

int CMahjongRules::IsWallExhausted(int)
{
    // Tiles taken from the front and from the back are added together, so the wall ends where the
    // two sides meet, wherever that is.
    return m_nDealtCount + m_nReplacementDraws >= m_nCardCount;
}

// Takes the next tile from the front of the wall and returns its deck index, or -1.
// DrawReplacement returns a tile id instead, so the two results are not interchangeable.
int CMahjongRules::DrawCard(int nChair)
{
    if (!IsMahjongChair(nChair))
        return -1;
    // These marks belong to the previous action and are dropped before the wall is tested, so a
    // draw that fails on an empty wall ends them too.
    m_nAfterGang = 0;
    ClearRobGang();
    ClearClaimBits();
    if (IsWallExhausted(nChair))
        return -1;
    // The joker indicator stays on show: the front draw steps over it.
    if (m_nDrawPosition == m_nSpecialIndex && IsWallIndex(m_nDrawPosition))
    {
        m_deck[m_nDrawPosition].nState = CARD_PLAYED;
        // The indicator is counted as dealt although no chair receives it. It may have been the
        // last tile, hence the second exhaustion test.
        ++m_nDealtCount;
        m_nDrawPosition = PositiveMod(m_nDrawPosition + 1, m_nCardCount);
        if (IsWallExhausted(nChair))
            return -1;
    }
    if (!IsWallIndex(m_nDrawPosition))
        return -1;
    // One tile that is already out of the wall may be stepped over, without being counted. If the
    // tile after it is also taken, the draw fails below.
    if (m_deck[m_nDrawPosition].nState != CARD_NOT_DEALT)
        m_nDrawPosition = PositiveMod(m_nDrawPosition + 1, m_nCardCount);
    if (!IsWallIndex(m_nDrawPosition))
        return -1;
    CardRecord& tile = m_deck[m_nDrawPosition];
    if (tile.nId < 0 || tile.nState != CARD_NOT_DEALT)
        return -1;
    const int nIndex = m_nDrawPosition;
    tile.nState = CARD_HELD;
    tile.nOwner = nChair;
    AddToTallyAt(nChair, nIndex);
    ++m_nDealtCount;
    m_nDrawPosition = PositiveMod(m_nDrawPosition + 1, m_nCardCount);
    ++m_anDrawCount[nChair];
    return nIndex;
}

// Takes a tile from behind the wall start and returns its id, or -1. The position is derived from
// m_nReplacementDraws rather than stored, so that counter has to advance for each place used up.
int CMahjongRules::DrawReplacement(int nChair)
{
    if (!IsMahjongChair(nChair) || IsWallExhausted(nChair))
        return -1;
    int nPosition = GetWallEndIndex(m_nWallStart, m_nCardCount, m_nReplacementDraws, nullptr);
    if (!IsWallIndex(nPosition))
        return -1;
    if (nPosition == m_nSpecialIndex)
    {
        m_deck[nPosition].nState = CARD_PLAYED;
        m_deck[nPosition].nOwner = nChair;
        nPosition = PositiveMod(nPosition + 1, m_nCardCount);
        // The indicator uses up one place in the back order. It lies an even distance behind the
        // start, so it is the first of its pair: with start 48 and indicator 34 it comes up at
        // counter 12, and the step to 35 matches counter 13.
        ++m_nReplacementDraws;
    }
    if (IsWallIndex(nPosition) && m_deck[nPosition].nState != CARD_NOT_DEALT)
        nPosition = PositiveMod(nPosition + 1, m_nCardCount);
    if (!IsWallIndex(nPosition))
        return -1;
    CardRecord& tile = m_deck[nPosition];
    if (tile.nId < 0 || tile.nState != CARD_NOT_DEALT)
        return -1;
    AddToTallyAt(nChair, nPosition);
    tile.nState = CARD_HELD;
    tile.nOwner = nChair;
    ++m_anDrawCount[nChair];
    ++m_nReplacementDraws;
    return tile.nId;
}

// Removes the front tile from play without giving it to a chair. It is still counted as dealt,
// which keeps the exhaustion test right. The return value is the new draw position, not the
// skipped one.
int CMahjongRules::SkipWallCard()
{
    if (!IsWallIndex(m_nDrawPosition))
        return -1;
    m_deck[m_nDrawPosition].nState = CARD_PLAYED;
    ++m_nDealtCount;
    m_nDrawPosition = PositiveMod(m_nDrawPosition + 1, m_nCardCount);
    return m_nDrawPosition;
}

// --- tiles and jokers ----------------------------------------------------------------------

int CMahjongRules::GetCardSuit(int nId) { return m_scheme.pSuit(nId, m_nOptions); }
int CMahjongRules::GetCardRank(int nId) { return m_scheme.pRank(nId, m_nOptions); }

int CMahjongRules::IsSpecialCard(int nId)
{
    const HandContext ctx = MakeHandContext();
    return IsJokerTile(ctx, nId);
}

int CMahjongRules::IsFlowerCard(int nId)
{
    const HandContext ctx = MakeHandContext();
    // The sign test has to come first, so that a "none" id of -1 never reaches the tile code
    // lookup.
    return nId >= 0 && IsFlowerCode(ctx, TileCode(ctx, nId));
}

int CMahjongRules::CountJokersInHand(int nChair)
{
    if (!IsMahjongChair(nChair))
        return 0;
    int nCounts[TILE_COUNT_SIZE];
    CopyTallyForHu(nChair, -1, 0, nCounts);
    int nSecond = 0;
    // CountJokers returns the count for the first joker and delivers that for the second through
    // the pointer; the hand's total is the sum of both.
    const int nFirst = CountJokers(MakeHandContext(), nCounts, &nSecond);
    return nFirst + nSecond;
}

int CMahjongRules::CountJokerDiscard(int nChair, int nTile)
{
    if (!IsMahjongChair(nChair) || !IsSpecialCard(nTile))
        return 0;
    ++m_anJokerDiscards[nChair];
    if (m_nOptions & 0x20000)
    {
        // A run belongs to the chair that opened it. A joker discarded by another chair raises
        // that chair's own total but neither takes over nor lengthens the run.
        if (m_nJokerRunChair == -1)
        {
            m_nJokerRunChair = nChair;
            m_nJokerRunLength = 1;
        }
        else if (m_nJokerRunChair == nChair)
        {
            ++m_nJokerRunLength;
        }
    }
    return m_anJokerDiscards[nChair];
}

// Only a non-joker from the chair that owns the run closes it. Returns 1 if a run was closed, and
// 0 if the discard left things as they were.
int CMahjongRules::EndJokerDiscardRun(int nChair, int nTile)
{
    if (nChair != m_nJokerRunChair || IsSpecialCard(nTile))
        return 0;
    m_nJokerRunChair = -1;
    m_nJokerRunLength = 0;
    return 1;
}

int CMahjongRules::IsOpenJokerRun() const
{
    return (m_nOptions & 0x20000) && m_nJokerRunChair != -1 && m_nJokerRunLength != 0;
}

// --- flowers -------------------------------------------------------------------------------

int CMahjongRules::FindFlowerInHand(int nChair)
{
    // The scan follows deck order, so with several flowers in hand the one at the lowest deck
    // index is returned, not the one drawn last.
    for (const CardRecord& tile : m_deck)
    {
        if (tile.nOwner == nChair && tile.nState == CARD_HELD && IsFlowerCard(tile.nId))
            return tile.nId;
    }
    return -1;
}

int CMahjongRules::CanDeclareFlower(int nChair, int nTile)
{
    if (!IsMahjongChair(nChair) || !IsCardHeldBy(nChair, nTile))
        return 0;
    int nCounts[TILE_COUNT_SIZE];
    CopyTallyForHu(nChair, -1, 0, nCounts);
    return CanDeclareFlowerCounts(MakeHandContext(), nCounts, nTile);
}

int CMahjongRules::CheckFlowerRequest(const OperationRequest& request)
{
    // A flower may be declared only by the current chair, in its own turn, while requests are
    // open. The rule check answers with the code 16 for "allowed", so it is compared with that
    // value rather than tested for non-zero.
    const int nChair = request.nChair;
    return AreRequestsOpen() && nChair == m_nCurrentChair && (m_nState & STATE_OWN_TURN) &&
           IsCardHeldBy(nChair, request.nCard) && CanDeclareFlower(nChair, request.nCard) == 16;
}

// Moves the tile out of the hand tally and onto the chair's flower list, then sets state and chair
// as after a gang. It draws nothing itself; DeclareFlowerAndDraw pairs it with a replacement.
int CMahjongRules::ApplyFlower(const OperationRequest& request)
{
    const int nChair = request.nChair;
    if (!IsMahjongChair(nChair) || !IsCardHeldBy(nChair, request.nCard))
        return 0;
    RemoveFromTally(nChair, request.nCard);
    SetCardState(request.nCard, TILE_FLOWER);
    m_aFlowers[nChair].push_back(request.nCard);
    SetStateAfterGang(nChair);
    SetChairAfterGang(nChair);
    // Counts up with each flower until the next front draw sets it back to 0.
    ++m_nAfterGang;
    return OnFlowerApplied(request);
}

int CMahjongRules::DeclareFlowerAndDraw(int nChair, int nTile)
{
    if (CanDeclareFlower(nChair, nTile) != 16)
        return -1;
    // The replacement is drawn before the flower leaves the hand. The flower is set aside even if
    // the wall gave nothing, so -1 can mean a refused declaration or a missing replacement.
    const int nReplacement = DrawReplacement(nChair);
    OperationRequest request = OperationRequest::Empty();
    request.nChair = request.nOtherChair = nChair;
    request.nCard = nTile;
    ApplyFlower(request);
    return nReplacement;
}

// --- automatic discard -----------------------------------------------------------------------

int CMahjongRules::ChooseAutoDiscard(OperationRequest* pRequest)
{
    if (!pRequest)
        return 0;
    // Unused slots must read -1, because 0 is a valid tile id. The list is cleared even when the
    // chair turns out to hold no tile and 0 is returned.
    std::fill(std::begin(pRequest->anCardList), std::end(pRequest->anCardList), -1);
    const int nTile = GetFirstHeldCard(pRequest->nChair);
    if (nTile < 0)
        return 0;
    pRequest->anCardList[0] = nTile;
    pRequest->nCardCount = 1;
    pRequest->nDiscardFlag = 1;
    return 1;
}

int CMahjongRules::GetLossAmount(int) { return -8; }

int CMahjongRules::CopyBlock256(int a, const void* pSrc, int b, int c, void* pDst)
{
    return AreRequestsOpen() ? CCardGameRules::CopyBlock256(a, pSrc, b, c, pDst) : 0;
}

// --- records -------------------------------------------------------------------------------

namespace {

// Five meld lists, then discards, then flowers: the layout shared by the
// table state (from 6076) and the level-3 player blocks.
void WriteListBlocks(unsigned char* pOut, const std::vector<TileMeldEntry> (&melds)[MAHJONG_MELD_LISTS][MAHJONG_CHAIRS],
                     const std::vector<int> (&discards)[MAHJONG_CHAIRS], const std::vector<int> (&flowers)[MAHJONG_CHAIRS])
{
    int nOffset = 0;
    for (int nList = 0; nList < MAHJONG_MELD_LISTS; ++nList)
    {
        for (int c = 0; c < MAHJONG_CHAIRS; ++c)
        {
            const std::vector<TileMeldEntry>& list = melds[nList][c];
            for (int i = 0; i < kListSlots; ++i)
            {
                // Entries are grouped by chair and then by slot, so chair 1, slot 2 starts at (6 +
                // 2) * 28 = 224 within its list. Each one holds four tiles, the source chair and
                // two further ints: 16 + 4 + 8 = 28 bytes.
                const int nEntry = nOffset + (c * kListSlots + i) * 28;
                const TileMeldEntry empty = {{-1, -1, -1, -1}, -1, {0, 0}};
                // Slots past the end of the list are still written, as empty entries, so a reader
                // finds each chair at a fixed place.
                const TileMeldEntry& entry = i < static_cast<int>(list.size()) ? list[i] : empty;
                PutRecordInts(pOut, nEntry, entry.anTiles, 4);
                PutRecordInt(pOut, nEntry + 16, entry.nFromChair);
                PutRecordInts(pOut, nEntry + 20, entry.anZero, 2);
            }
            // The count says how many entries the record holds.
            PutRecordInt(pOut, nOffset + MAHJONG_CHAIRS * kListSlots * 28 + 4 * c,
                         std::min(static_cast<int>(list.size()), kListSlots));
        }
        nOffset += kMeldListBytes;
    }
    for (const std::vector<int>* pRows : {discards, flowers})
    {
        for (int c = 0; c < MAHJONG_CHAIRS; ++c)
        {
            const std::vector<int>& ids = pRows[c];
            // Rows have a fixed width of 36 ids. Shorter lists are padded with -1, ids beyond the
            // width are dropped, and the count below is capped to match.
            for (int i = 0; i < kIdSlots; ++i)
                PutRecordInt(pOut, nOffset + (c * kIdSlots + i) * 4, i < static_cast<int>(ids.size()) ? ids[i] : -1);
            PutRecordInt(pOut, nOffset + MAHJONG_CHAIRS * kIdSlots * 4 + 4 * c,
                         std::min(static_cast<int>(ids.size()), kIdSlots));
        }
        nOffset += kIdRowBytes;
    }
}

}  // namespace

int CMahjongRules::GetTableStateSize() { return TABLE_STATE_SIZE_LEVEL3; }

int CMahjongRules::FillTableState(unsigned char* pOut, int nSize, int nChair, int bNoHand)
{
    // The base class checks and fills its own part first; if it refuses, nothing is added here.
    if (!CCardGameRules::FillTableState(pOut, nSize, nChair, bNoHand))
        return 0;
    const int settings[6] = {m_nClaimWait, m_nValue2, m_nFanOptions, m_nValue4, m_anReserved3[0], m_anReserved3[1]};
    // From here the blocks follow one another without gaps, so each offset is the previous one
    // plus four bytes per int: 5764 + 6 * 4 = 5788. Adding a field shifts everything behind it,
    // the lists at 6076 included.
    PutRecordInts(pOut, 5764, settings, 6);
    const int wall[6] = {m_bSomeUserBit1, m_nBankerStreak, m_nSecondJoker, m_nDealtCount, m_nReplacementDraws,
                         m_nDrawPosition};
    PutRecordInts(pOut, 5788, wall, 6);
    PutRecordInts(pOut, 5812, m_anClaimWord, 4);
    PutRecordInts(pOut, 5828, m_anPassWord, 4);
    const int rob[3] = {m_nRobTile, m_nRobGangChair, m_nRobFromChair};
    PutRecordInts(pOut, 5844, rob, 3);
    PutRecordInts(pOut, 5856, m_anJokerDiscards, 4);
    const int run[3] = {m_nJokerRunChair, m_nJokerRunLength, m_nAfterGang};
    PutRecordInts(pOut, 5872, run, 3);
    PutRecordInts(pOut, 5884, &m_anPengTaken[0][0], 16);
    PutRecordInts(pOut, 5948, &m_anChiTaken[0][0], 16);
    PutRecordInts(pOut, 6012, &m_anGangTaken[0][0], 16);
    WriteListBlocks(pOut + 6076, m_aMelds, m_aDiscards, m_aFlowers);
    return 1;
}

int CMahjongRules::GetResultSize() { return RESULT_SIZE_LEVEL3; }

int CMahjongRules::FillResult(unsigned char* pOut, int a, int b)
{
    if (!pOut)
        return 0;
    for (int c = 0; c < MAHJONG_CHAIRS; ++c)
    {
        // These are full list sizes, unlike the counts in WriteListBlocks, which stop at the
        // number of slots in the record.
        PutRecordInt(pOut, RR_LIST2_COUNTS + 4 * c, static_cast<int>(m_aMelds[MELDS_EXPOSED_GANG][c].size()));
        PutRecordInt(pOut, RR_LIST3_COUNTS + 4 * c, static_cast<int>(m_aMelds[MELDS_CONCEALED_GANG][c].size()));
        PutRecordInt(pOut, RR_LIST4_COUNTS + 4 * c, static_cast<int>(m_aMelds[MELDS_ADDED_GANG][c].size()));
        PutRecordInt(pOut, RR_FLOWER_COUNTS + 4 * c, static_cast<int>(m_aFlowers[c].size()));
        PutRecordInt(pOut, RR_HU_VALUES + 4 * c, m_anHuValue[c]);
        PutRecordInt(pOut, RR_HU_FLAGS + 4 * c, m_anHuValue[c] > 0 ? 1 : 0);
    }
    PutRecordInt(pOut, RR_FROM_CHAIR, m_nWinningDiscarder);
    PutRecordInt(pOut, RR_WINNER, m_nWinner);
    PutRecordInt(pOut, RR_WINNING_CARD, m_nWinningCard);
    PutRecordInt(pOut, RR_STREAK, m_nBankerStreak);
    PutRecordInt(pOut, RR_KIND, m_nResultKind);
    // GetNextBanker reads the kind and the winner back out of this same record, so both must have
    // been written before this call.
    PutRecordInt(pOut, RR_NEXT_BANKER, GetNextBanker(pOut));
    PutRecordInt(pOut, RR_WINNER_COUNT, m_nWinnerCount);
    return CCardGameRules::FillResult(pOut, a, b);
}

int CMahjongRules::FillInfoHead(unsigned char* pOut, int nSize)
{
    // The size is checked before anything is written, so a buffer that is too small stays
    // untouched.
    if (!pOut || nSize < INFO_HEAD_SIZE)
        return 0;
    std::memset(pOut, 0, INFO_HEAD_SIZE);
    std::memcpy(pOut, m_szRoundId, sizeof(m_szRoundId));
    const int round[7] = {m_nTableRoundCount, m_nStakeMultiple, m_nBaseStake, m_nBanker,
                          m_nBankerStreak, GetCurrentChair(), m_nState};
    PutRecordInts(pOut, 32, round, 7);
    // The int at 60 keeps the zero from the memset unless the banker can win with the tiles he
    // holds. The chair test guards the lookup of his first tile.
    if (IsPlaying() && IsMahjongChair(m_nBanker) && CanSelfDrawnHu(m_nBanker, GetFirstHeldCard(m_nBanker)))
        PutRecordInt(pOut, 60, 8);
    const int deal[7] = {m_nStartChair, m_nLeadChair, m_nActionSeconds, m_nSecondLimit, m_nFirstLimit,
                         m_bAllFlag4, m_bAllFlag4000};
    PutRecordInts(pOut, 64, deal, 7);
    PutRecordInts(pOut, 92, m_anDice, 4);
    // The high option bits are turned into 0 or 1. The top bit is the sign bit of an int, so it is
    // compared with zero, as the masked value is negative.
    const int options[5] = {m_bSomeUserBit1, !(m_nOptions & 0x100), (m_nOptions & 0x20000000) != 0,
                            (m_nOptions & 0x40000000) != 0, (m_nOptions & static_cast<int>(0x80000000u)) != 0};
    PutRecordInts(pOut, 108, options, 5);
    // The indicator's tile id is looked up only when an indicator exists; otherwise -1 is stored
    // in its place.
    const int wall[9] = {m_nWallStart, m_nSpecialIndex, m_nSpecialCard, m_nSecondJoker,
                         m_nSpecialIndex >= 0 ? GetCardIdAt(m_nSpecialIndex) : -1,
                         m_nReplacementDraws, m_nDrawPosition, m_nClaimWait, 2};
    PutRecordInts(pOut, 128, wall, 9);
    return 1;
}

int CMahjongRules::FillPlayerBlocks(unsigned char* pBlocks, int nSize, int, int)
{
    if (!pBlocks || nSize < MAHJONG_BLOCKS_SIZE)
        return 0;
    std::memset(pBlocks, 0, MAHJONG_BLOCKS_SIZE);
    // Same layout as the tail of the table state, but starting at offset 0. The lists of all
    // chairs are written, whichever chair asks.
    WriteListBlocks(pBlocks, m_aMelds, m_aDiscards, m_aFlowers);
    return 1;
}
