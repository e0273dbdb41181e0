/*
 * Runs the bookkeeping of one table from seating to settlement. SeatUser and AddWatcher hand user
 * records to m_users, which owns them while seats and watcher lists hold plain pointers.
 * StartRound checks its conditions, then rolls the dice, prepares the hand, gives the turn to the
 * banker and makes a round id. After play, ProcessRoundResult fills a raw result record and
 * settles it against the users, and FillResultMessage turns it into rows. FinishRound comes last,
 * because its reset clears the points, result kind and start stamp the others read. Several steps
 * are empty hooks or random choices at this level.
 */
#include "rules/TableRulesBase.h"

#include "rules/RecordBytes.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>

// Sections: construction and seams, seating, reset and users, round start and
// finish, records, teams and turns, state word, result values, stakes and
// levels, deposits and fees, result message, free helpers.

namespace {

// GetLevel scales these by a unit and needs them in ascending order, because the last threshold
// reached decides. The index it finds also selects from kLevelAmounts, so both tables must keep
// the same length and order. With unit 10 a value of 250 passes 100 but not 300, which is level 1
// and amount 2.
const int kLevelThresholds[RULES_LEVEL_COUNT] = {
    0, 10, 30, 60, 100, 200, 400, 640, 920, 1240,
    2140, 4640, 7390, 10390, 13640, 20640, 35640, 51640, 68640, 86640};
const int kLevelAmounts[RULES_LEVEL_COUNT] = {
    1, 2, 3, 4, 5, 10, 12, 14, 16, 18, 50, 55, 60, 65, 70, 150, 160, 170, 180, 190};

// RoundResult level-1 offsets.
enum
{
    // Byte positions in the raw buffer; they must equal the offsets checked for RoundResult in
    // RoundRecords.h, since nothing here compares the two.
    RR_KIND = 0,
    RR_FLAGS = 4,
    RR_CHAIRS = 8,
    RR_TABLE_ROUNDS = 12,
    RR_BANKER = 16,
    RR_TEAMS = 20,
    RR_BANKER_FLAG = 52,
    RR_SCORE_DELTAS = 56,
    RR_ROUND_VALUES = 88,
    RR_ROUND_POINTS = 120,
    RR_BASE_STAKE = 152,
    RR_MULTIPLE = 156,
    RR_SCORES = 160,
    RR_DEPOSITS = 192,
    RR_STAKE_POINTS = 224,
    RR_POINTS_MULTIPLE = 256,
    RR_STAKE_DELTAS = 288,
    RR_SECOND_DELTAS = 320,
    RR_FEES = 352,
    RR_LEVELS = 384,
    RR_TITLES = 416,
    RR_TITLE_SIZE = 16,
};

const int kUserFlagDeposit = 0x4;

}  // namespace

RoundStartValues RoundStartValues::NoLimits()
{
    RoundStartValues values;
    // The extremes let the score and round limits in CheckRoundStart pass; the minimum deposit is
    // not set here and keeps its constructed value.
    values.stakes.nMinimumScore = INT_MIN;
    values.stakes.nMaximumScore = INT_MAX;
    values.nPlayerRoundLimit = INT_MAX;
    values.nTableRoundLimit = INT_MAX;
    return values;
}

// --- construction and seams -----------------------------------------------------

CTableRulesBase::CTableRulesBase(int nTableNumber, int nTableValue, int nLevelUnit, int nChairCount,
                                 int nOptions, int nOptions2, int nActionLimit)
    : m_nTableNumber(nTableNumber),
      m_nTableValue(nTableValue),
      m_nLevelUnit(nLevelUnit),
      m_nChairCount(std::clamp(nChairCount, 1, RULES_MAX_CHAIRS)),
      m_nOptions(nOptions),
      m_nOptions2(nOptions2),
      m_nActionLimit(nActionLimit),
      m_pClock(nullptr),
      m_pRandom(nullptr),
      m_pLog(nullptr)
{
    // The three seam pointers are already null at this point, which matters because Reset reads
    // the clock through Now(). The chair count has been clamped to at least 1, so the modulo in
    // GetNextChair does not divide by zero, and to at most RULES_MAX_CHAIRS, so chair loops stay
    // inside the arrays.
    CTableRulesBase::Initialize();
    CTableRulesBase::Reset(1);
}

CTableRulesBase::~CTableRulesBase()
{
    // Reset stamps the state through Now(), so a clock set with SetClock has to outlive the table.
    CTableRulesBase::Reset(1);
}

// These three setters store bare pointers and take no ownership; null returns to the built-in
// clock, the default random source or no logging.
void CTableRulesBase::SetClock(CRulesClock* pClock) { m_pClock = pClock; }
void CTableRulesBase::SetRandom(IRandomSource* pRandom) { m_pRandom = pRandom; }
void CTableRulesBase::SetLog(CRulesLog* pLog) { m_pLog = pLog; }

// Ticks wrap at 32 bits, so stamps have to be compared by unsigned subtraction and not by order.
uint32_t CTableRulesBase::Now()
{
    static CSteadyRulesClock s_clock;
    return m_pClock ? m_pClock->GetTickCount() : s_clock.GetTickCount();
}

// The source is looked up at each draw, so a new one takes effect at once. A replay from a seed
// depends on the number and order of draws: a round start at this level takes four for the dice,
// one for the banker and thirty for the id.
int CTableRulesBase::RandomBelow(int n)
{
    IRandomSource& random = m_pRandom ? *m_pRandom : DefaultRandomSource();
    return random.Below(n);
}

void CTableRulesBase::RollTwoDice(int* pOut1, int* pOut2)
{
    *pOut1 = RandomBelow(6) + 1;
    *pOut2 = RandomBelow(6) + 1;
}

void CTableRulesBase::RandomPermutation(std::vector<int>& list, int nCount)
{
    std::vector<int> order(static_cast<size_t>(std::max(nCount, 0)));
    for (int i = 0; i < nCount; ++i)
        order[i] = i;
    // Fisher-Yates from the end: place i swaps with a partner from 0 to i, itself included, so a
    // uniform source makes every order equally likely. For three items it draws below 3, then
    // below 2. The result goes in front of whatever the list already holds.
    for (int i = nCount - 1; i > 0; --i)
        std::swap(order[i], order[RandomBelow(i + 1)]);
    list.insert(list.begin(), order.begin(), order.end());
}

void CTableRulesBase::WriteLog(const char* pszText)
{
    if (m_pLog)
        m_pLog->WriteLine(pszText);
}

void CTableRulesBase::MakeRoundId()
{
    // Keeps an id that is already there; Reset empties it, so each round gets its own.
    if (m_szRoundId[0] != 0)
        return;
    static const char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 30; ++i)
        m_szRoundId[i] = kHex[RandomBelow(16)];
    m_szRoundId[30] = 0;
}

// --- seating ---------------------------------------------------------------------

int CTableRulesBase::SeatUser(int nChair, TableUserRecord* pRecord, int nFlags)
{
    // Ownership passes to the table at once: on refusal the unique_ptr deletes the record, so the
    // caller must not touch it after a return of 0.
    std::unique_ptr<TableUserRecord> record(pRecord);
    // A user may be known only once, as player or as watcher, because m_users is keyed by the id.
    if (!record || !IsValidChair(nChair) || m_apSeatUser[nChair] || m_users.count(record->nUserId))
        return 0;
    record->nWatcher = 0;
    // The seat pointer is taken before the record moves into the map. The object itself stays
    // where it is, so the pointer remains valid until the map entry is erased.
    m_apSeatUser[nChair] = record.get();
    m_anSeatUserFlags[nChair] = nFlags;
    m_anSeatStamp[nChair] = Now();
    m_users[record->nUserId] = std::move(record);
    return 1;
}

int CTableRulesBase::AddWatcher(int nChair, TableUserRecord* pRecord)
{
    std::unique_ptr<TableUserRecord> record(pRecord);
    if (!record || !IsValidChair(nChair) || m_users.count(record->nUserId))
        return 0;
    // nWatcher is what separates watchers from players in FindPlayer and FindWatcher, so it must
    // not stay 0; a non-zero value from the caller is kept.
    if (record->nWatcher == 0)
        record->nWatcher = 1;
    m_watchers[nChair][record->nUserId] = record.get();
    m_users[record->nUserId] = std::move(record);
    return 1;
}

TableUserRecord* CTableRulesBase::GetSeatUser(int nChair) const
{
    return nChair >= 0 && nChair < m_nChairCount ? m_apSeatUser[nChair] : nullptr;
}

// --- reset and users -------------------------------------------------------------

void CTableRulesBase::Initialize() {}

// With bAll 0 only the round is cleared: users, seats, teams, banker, stakes, round count and last
// result flags carry over to the next start. With bAll set the user records are destroyed too, so
// no pointer from GetSeatUser may be kept across the call.
void CTableRulesBase::Reset(int bAll)
{
    if (bAll)
    {
        for (auto& watchers : m_watchers)
            watchers.clear();
        m_users.clear();
        std::fill(std::begin(m_apSeatUser), std::end(m_apSeatUser), nullptr);
        std::fill(std::begin(m_anSeatValue), std::end(m_anSeatValue), 0);
        std::fill(std::begin(m_anSeatUserFlags), std::end(m_anSeatUserFlags), 0);
        std::fill(std::begin(m_anSeatMarks), std::end(m_anSeatMarks), 0);
        m_bAllFlag2 = m_bAllFlag4 = m_bAllFlag4000 = 0;
        std::fill(std::begin(m_anReserved), std::end(m_anReserved), 0);
        m_stakes = RoundStakes();
        m_nBaseStake = m_nStakeMultiple = 0;
        m_nMatchValue = m_nTableRoundCount = 0;
        m_nBanker = 0;
        std::fill(std::begin(m_anTeam), std::end(m_anTeam), -1);
        m_nResultFlags = 0;
        std::fill(std::begin(m_anSeatStamp), std::end(m_anSeatStamp), 0u);
    }
    std::memset(m_szRoundId, 0, sizeof(m_szRoundId));
    std::fill(std::begin(m_anDice), std::end(m_anDice), 0);
    m_nState = 0;
    m_nStateStamp = Now();
    m_nCurrentChair = -1;
    // A start of 0 marks that nothing is being timed; the duration and turn calculations test for
    // it.
    m_nTurnStamp = m_nTurnStart = m_nRoundStart = 0;
    for (int* p : {m_anReservedChair1, m_anTurnTime, m_anReservedChair3, m_anReservedChair4,
                   m_anReservedChair5, m_anChairState, m_anRoundValues, m_anRoundPoints, m_anActionCount})
        std::fill(p, p + RULES_MAX_CHAIRS, 0);
    m_nResultKind = 0;
}

void CTableRulesBase::ResetAll() { Reset(1); }

int CTableRulesBase::RemoveUser(int nUserId, int nChair)
{
    auto it = m_users.find(nUserId);
    if (it == m_users.end())
        return 0;
    // A seat must never point at a deleted record.
    for (int c = 0; c < RULES_MAX_CHAIRS; ++c)
    {
        if (m_apSeatUser[c] == it->second.get())
        {
            m_apSeatUser[c] = nullptr;
            m_anSeatUserFlags[c] = 0;
        }
        m_watchers[c].erase(nUserId);
    }
    if (IsValidChair(nChair))
        m_watchers[nChair].erase(nUserId);
    // Erased last, since this frees the record that the loop above compares the seats with.
    m_users.erase(it);
    return 1;
}

int CTableRulesBase::RemoveUserFromAllChairs(int nUserId, int bFromUserMap)
{
    // Only a true flag removes the user for good; otherwise the record stays in m_users and a seat
    // stays taken, and 1 is returned even if the user was watching nobody.
    if (bFromUserMap)
        return RemoveUser(nUserId, -1);
    for (auto& watchers : m_watchers)
        watchers.erase(nUserId);
    return 1;
}

int CTableRulesBase::IsPlayer(int nUserId) { return FindPlayer(nUserId) != nullptr; }
int CTableRulesBase::IsWatcher(int nUserId) { return FindWatcher(nUserId) != nullptr; }
int CTableRulesBase::IsValidChair(int nChair) { return nChair >= 0 && nChair < m_nChairCount; }

TableUserRecord* CTableRulesBase::FindPlayer(int nUserId)
{
    auto it = m_users.find(nUserId);
    return it != m_users.end() && it->second->nWatcher == 0 ? it->second.get() : nullptr;
}

TableUserRecord* CTableRulesBase::FindWatcher(int nUserId)
{
    auto it = m_users.find(nUserId);
    return it != m_users.end() && it->second->nWatcher != 0 ? it->second.get() : nullptr;
}

// --- round start and finish ------------------------------------------------------

int CTableRulesBase::PrepareHand()
{
    m_nBanker = ChooseFirstBanker();
    return 1;
}

int CTableRulesBase::OnCardsDealt() { return 1; }

int CTableRulesBase::RollDice()
{
    RollTwoDice(&m_anDice[0], &m_anDice[1]);
    RollTwoDice(&m_anDice[2], &m_anDice[3]);
    return 1;
}

void CTableRulesBase::CollectUserValues(int TableUserRecord::*pField, int* pOut) const
{
    // Writes all RULES_MAX_CHAIRS places, with 0 for empty or unused chairs, so the arrays of 8
    // that callers pass must be at least that long.
    for (int c = 0; c < RULES_MAX_CHAIRS; ++c)
        pOut[c] = c < m_nChairCount && m_apSeatUser[c] ? m_apSeatUser[c]->*pField : 0;
}

int CTableRulesBase::AllSeatsHaveFlags(int nBits) const
{
    return AllHaveFlags(m_anSeatUserFlags, m_nChairCount, nBits);
}

int CTableRulesBase::AnySeatHasFlags(int nBits) const
{
    return AnyHasFlags(m_anSeatUserFlags, m_nChairCount, nBits);
}

// Every refusal is decided before anything is counted, so a refused start
// leaves the table exactly as it was.
int CTableRulesBase::CheckRoundStart(int* pOutChair, const RoundStartValues& values, int bDeposits)
{
    // Runs first because the later loops dereference each seat without a test. The order of the
    // checks also decides which refusal is reported when several apply.
    for (int c = 0; c < m_nChairCount; ++c)
    {
        if (!m_apSeatUser[c])
        {
            *pOutChair = c;
            return ROUND_EMPTY_CHAIR;
        }
    }
    if (bDeposits)
    {
        for (int c = 0; c < m_nChairCount; ++c)
        {
            if (m_apSeatUser[c]->nDeposit < values.stakes.nMinimumDeposit)
            {
                *pOutChair = c;
                return ROUND_DEPOSIT_TOO_LOW;
            }
        }
    }
    for (int c = 0; c < m_nChairCount; ++c)
    {
        if (m_apSeatUser[c]->nScore < values.stakes.nMinimumScore)
        {
            *pOutChair = c;
            return ROUND_SCORE_TOO_LOW;
        }
    }
    for (int c = 0; c < m_nChairCount; ++c)
    {
        if (m_apSeatUser[c]->nScore > values.stakes.nMaximumScore)
        {
            *pOutChair = c;
            return ROUND_SCORE_TOO_HIGH;
        }
    }
    for (int c = 0; c < m_nChairCount; ++c)
    {
        // The coming round is counted in: with a limit of 10 a player with 9 rounds may start and
        // one with 10 may not. The 64-bit sum keeps the addition from overflowing.
        if (static_cast<int64_t>(m_apSeatUser[c]->nRoundsPlayed) + 1 > values.nPlayerRoundLimit)
        {
            *pOutChair = c;
            return ROUND_PLAYER_LIMIT;
        }
    }
    // This refusal concerns the whole table, so *pOutChair is left as it was.
    if (static_cast<int64_t>(m_nTableRoundCount) + 1 > values.nTableRoundLimit)
        return ROUND_TABLE_LIMIT;
    return ROUND_STARTED;
}

int CTableRulesBase::StartRound(int* pOutChair, const RoundStartValues& values)
{
    int nUnusedChair = -1;
    if (!pOutChair)
        pOutChair = &nUnusedChair;
    const int bAllFlag4 = AllSeatsHaveFlags(kUserFlagDeposit);
    // Deposits count at the start only if every seat carries the deposit flag and option 0x400000
    // is off.
    const int bDeposits = bAllFlag4 && !(m_nOptions & 0x400000);
    const int nCheck = CheckRoundStart(pOutChair, values, bDeposits);
    if (nCheck != ROUND_STARTED)
        return nCheck;

    ++m_nTableRoundCount;
    m_nRoundStart = Now();
    m_nBaseStake = ResolveBaseStake(values.nBaseStake);
    m_bAllFlag2 = AllSeatsHaveFlags(0x2);
    m_bAllFlag4 = bAllFlag4;
    m_bAllFlag4000 = AllSeatsHaveFlags(0x4000);
    // Must precede ResolveStakeMultiple, which takes the fee mode and the cap from m_stakes.
    m_stakes = values.stakes;
    if (bDeposits)
        m_nStakeMultiple = ResolveStakeMultiple(values.stakes.nRequestedStake);
    for (int c = 0; c < m_nChairCount; ++c)
        ++m_apSeatUser[c]->nRoundsPlayed;

    // The order matters: PrepareHand chooses the banker whom GiveTurnToBanker then needs. After a
    // reset the turn passes from -1 to a real chair, which starts the turn clock.
    RollDice();
    PrepareHand();
    OnCardsDealt();
    EnterPlayState();
    GiveTurnToBanker();
    AssignTeamPerChair();
    int nMatch = 0, nRounds = 0;
    // Called for its side effect of setting the match value to 1 in the first round; the two
    // outputs are not used.
    GetRoundCounters(&nMatch, &nRounds);
    MakeRoundId();
    return ROUND_STARTED;
}

int CTableRulesBase::FinishRound(unsigned char* pResult, int nArg)
{
    // Everything that reads the result or the state of the round comes before Reset(0). The banker
    // and the flags stored here survive that reset.
    m_nBanker = ChooseNextBanker(pResult, nArg);
    OnFinishRound(pResult, nArg);
    AccumulateResult(pResult, nArg);
    m_nResultFlags = ReadResultFlags(pResult);
    Reset(0);
    return 1;
}

int CTableRulesBase::MarkChair(int nChair)
{
    if (IsValidChair(nChair))
        m_anChairState[nChair] |= 0x2;
    return nChair;
}

// --- records ---------------------------------------------------------------------

int CTableRulesBase::GetTableStateSize() { return TABLE_STATE_SIZE_LEVEL1; }

int CTableRulesBase::FillTableState(unsigned char* pOut, int nSize, int /*nChair*/, int /*bAllHands*/)
{
    if (!pOut || nSize < GetTableStateSize())
        return 0;
    // The whole buffer is zeroed, so gaps such as the reserved word at 116 and everything past
    // level 1 read as 0.
    std::memset(pOut, 0, static_cast<size_t>(nSize));
    const int settings[5] = {m_nTableValue, m_nLevelUnit, m_nChairCount, m_nOptions, m_nActionLimit};
    PutRecordInts(pOut, 0, settings, 5);
    PutRecordInts(pOut, 20, m_anSeatValue, 8);
    PutRecordInts(pOut, 52, m_anSeatUserFlags, 8);
    const int allFlags[3] = {m_bAllFlag2, m_bAllFlag4, m_bAllFlag4000};
    PutRecordInts(pOut, 84, allFlags, 3);
    const int stakes[5] = {m_stakes.nRequestedStake, m_stakes.nMinimumDeposit, m_stakes.nFeeUnit,
                           m_stakes.nLossCap, m_stakes.nFeePercent};
    PutRecordInts(pOut, 96, stakes, 5);
    PutRecordInt(pOut, 120, m_nMatchValue);
    PutRecordInt(pOut, 124, m_nTableRoundCount);
    PutRecordInt(pOut, 128, m_nBanker);
    PutRecordInts(pOut, 132, m_anTeam, 8);
    PutRecordInts(pOut, 164, m_anDice, 4);
    PutRecordInt(pOut, 180, m_nState);
    PutRecordInt(pOut, 184, GetCurrentChair());
    PutRecordInts(pOut, 188, m_anTurnTime, 8);
    PutRecordInts(pOut, 220, m_anReservedChair4, 8);
    PutRecordInts(pOut, 252, m_anReservedChair5, 8);
    PutRecordInts(pOut, 284, m_anChairState, 8);
    PutRecordInt(pOut, 316, m_nBaseStake);
    PutRecordInt(pOut, 320, m_nStakeMultiple);
    PutRecordInt(pOut, 324, m_nResultKind);
    PutRecordInts(pOut, 328, m_anRoundValues, 8);
    PutRecordInts(pOut, 360, m_anRoundPoints, 8);
    PutRecordInts(pOut, 392, m_anActionCount, 8);
    // Time of the turn in progress in milliseconds; the turn times written at 188 hold finished
    // turns only. With no chair on turn the field stays 0.
    if (m_nCurrentChair != -1 && m_nTurnStart != 0)
        PutRecordInt(pOut, 424, static_cast<int>(Now() - m_nTurnStart));
    PutRecordInt(pOut, 428, m_nResultFlags);
    PutRecordInt(pOut, 432, HasAnyChairFlag1());
    return 1;
}

int CTableRulesBase::GetStartInfoSize() { return 0; }

int CTableRulesBase::FillStartInfo(unsigned char* pOut, int nSize, int, int)
{
    if (!pOut || nSize < GetStartInfoSize())
        return 0;
    std::memset(pOut, 0, static_cast<size_t>(nSize));
    return 1;
}

int CTableRulesBase::GetSnapshotSize() { return 0; }

int CTableRulesBase::FillSnapshot(unsigned char* pOut, int nSize, int, int)
{
    if (!pOut || nSize < GetSnapshotSize())
        return 0;
    std::memset(pOut, 0, static_cast<size_t>(nSize));
    return 1;
}

int CTableRulesBase::GetResultSize() { return RESULT_SIZE_LEVEL1; }

void CTableRulesBase::FillLevel1Result(unsigned char* pOut)
{
    PutRecordInt(pOut, RR_KIND, m_nResultKind);
    PutRecordInt(pOut, RR_CHAIRS, m_nChairCount);
    PutRecordInt(pOut, RR_TABLE_ROUNDS, m_nTableRoundCount);
    PutRecordInt(pOut, RR_BANKER, m_nBanker);
    PutRecordInts(pOut, RR_TEAMS, m_anTeam, 8);
    PutRecordInts(pOut, RR_ROUND_VALUES, m_anRoundValues, 8);
    PutRecordInts(pOut, RR_ROUND_POINTS, m_anRoundPoints, 8);
    PutRecordInt(pOut, RR_BASE_STAKE, m_nBaseStake);
    PutRecordInt(pOut, RR_MULTIPLE, m_nStakeMultiple);
    int scores[8], deposits[8];
    CollectUserValues(&TableUserRecord::nScore, scores);
    CollectUserValues(&TableUserRecord::nDeposit, deposits);
    PutRecordInts(pOut, RR_SCORES, scores, 8);
    PutRecordInts(pOut, RR_DEPOSITS, deposits, 8);
    for (int c = 0; c < RULES_MAX_CHAIRS; ++c)
    {
        PutRecordInt(pOut, RR_STAKE_POINTS + 4 * c, m_nBaseStake * m_anRoundPoints[c]);
        PutRecordInt(pOut, RR_POINTS_MULTIPLE + 4 * c, m_anRoundPoints[c] * m_nStakeMultiple);
    }
}

// Settles the round in the buffer: point values become deltas, hooks may adjust them, deposits
// limit the losses, fees come off the winnings, and levels follow from the new scores. At this
// level it returns 0 for a null buffer or when CheckScoreSum had to clear the deltas.
int CTableRulesBase::FillResult(unsigned char* pOut, int a, int b)
{
    if (!pOut)
        return 0;
    FillLevel1Result(pOut);
    int stakePoints[8], pointsMultiple[8], scoreDeltas[8], stakeDeltas[8], secondDeltas[8];
    // The deltas are read back and added to, so the buffer must start zeroed, as
    // ProcessRoundResult ensures; a second run on the same buffer would count the points twice.
    GetRecordInts(pOut, RR_STAKE_POINTS, stakePoints, 8);
    GetRecordInts(pOut, RR_POINTS_MULTIPLE, pointsMultiple, 8);
    GetRecordInts(pOut, RR_SCORE_DELTAS, scoreDeltas, 8);
    GetRecordInts(pOut, RR_STAKE_DELTAS, stakeDeltas, 8);
    GetRecordInts(pOut, RR_SECOND_DELTAS, secondDeltas, 8);
    AddDeltas(stakePoints, pointsMultiple, scoreDeltas, secondDeltas);
    CalcScores(pOut, a, b, scoreDeltas);
    PutRecordInts(pOut, RR_SCORE_DELTAS, scoreDeltas, 8);
    PutRecordInt(pOut, RR_BANKER_FLAG, GetResultBankerFlag(pOut, a, b));
    ComputeStakeDeltas(pOut, a, stakeDeltas, secondDeltas);
    int nResult = 1;
    if (DepositsInPlay())
    {
        int deposits[8], fees[8] = {};
        GetRecordInts(pOut, RR_DEPOSITS, deposits, 8);
        // Losses are limited before fees are taken, so the fees are worked out on what the winners
        // will really get.
        SettleDeposits(deposits, secondDeltas);
        const int nFees = CalcFees(secondDeltas, fees);
        nResult = CheckScoreSum(secondDeltas, fees, nFees);
        PutRecordInts(pOut, RR_FEES, fees, 8);
    }
    PutRecordInts(pOut, RR_STAKE_DELTAS, stakeDeltas, 8);
    PutRecordInts(pOut, RR_SECOND_DELTAS, secondDeltas, 8);
    int scores[8], levels[8] = {};  // chairs past the chair count stay 0 on the wire
    GetRecordInts(pOut, RR_SCORES, scores, 8);
    ComputeLevels(scores, stakeDeltas, levels);
    PutRecordInts(pOut, RR_LEVELS, levels, 8);
    PutRecordInt(pOut, RR_FLAGS,
                 GetRecordInt(pOut, RR_FLAGS) | GetResultFlags(pOut, a) | GetResultFlagsEx(pOut, a));
    return nResult;
}

int CTableRulesBase::GetResultFlags(const unsigned char*, int) { return 0; }
int CTableRulesBase::GetResultFlagsEx(const unsigned char*, int) { return 0; }
int CTableRulesBase::IsIdle() { return !(m_nState & STATE_PLAYING); }

// --- teams and turns -------------------------------------------------------------

int CTableRulesBase::CountTeams()
{
    int nCount = 0;
    for (int c = 0; c < m_nChairCount; ++c)
    {
        // Counts a chair only if no lower chair has the same team: teams 0, 1, 0, 1 give 2.
        if (std::find(m_anTeam, m_anTeam + c, m_anTeam[c]) == m_anTeam + c)
            ++nCount;
    }
    return nCount;
}

int CTableRulesBase::GetTeamSize(int nTeam)
{
    // -1, the mark for no team, therefore gives 0 instead of the number of chairs without one.
    if (nTeam < 0 || nTeam > 7)
        return 0;
    return static_cast<int>(std::count(m_anTeam, m_anTeam + m_nChairCount, nTeam));
}

int CTableRulesBase::CountChairsOutsideTeam(int nTeam)
{
    return m_nChairCount - static_cast<int>(std::count(m_anTeam, m_anTeam + m_nChairCount, nTeam));
}

int CTableRulesBase::FindNextChairByTeam(int nChair, int nTeam, bool bInTeam)
{
    if (!IsValidChair(nChair))
        return -1;
    // Walks in turn order and stops on coming back, so nChair itself is never the answer; -1 means
    // no other chair fits.
    for (int c = GetNextChair(nChair); c != nChair; c = GetNextChair(c))
    {
        if ((m_anTeam[c] == nTeam) == bInTeam)
            return c;
    }
    return -1;
}

int CTableRulesBase::FindNextChairInTeam(int nChair, int nTeam) { return FindNextChairByTeam(nChair, nTeam, true); }

int CTableRulesBase::FindNextChairOutsideTeam(int nChair, int nTeam)
{
    return FindNextChairByTeam(nChair, nTeam, false);
}

int CTableRulesBase::AssignTeamPerChair()
{
    for (int c = 0; c < m_nChairCount; ++c)
        m_anTeam[c] = c;
    return m_nChairCount;
}

int CTableRulesBase::OnFinishRound(unsigned char*, int) { return 0; }
int CTableRulesBase::CompareValues(int a, int b) { return a == b; }

int CTableRulesBase::GetRoundCounters(int* pOutMatchValue, int* pOutTableRounds)
{
    // The match value starts at 1 with the table's first round and is not advanced at this level.
    if (m_nTableRoundCount == 1)
        m_nMatchValue = 1;
    *pOutMatchValue = m_nMatchValue;
    *pOutTableRounds = m_nTableRoundCount;
    return m_nMatchValue;
}

int CTableRulesBase::AccumulateResult(const unsigned char*, int) { return m_nMatchValue; }
int CTableRulesBase::GetCurrentChair() { return m_nCurrentChair; }

void CTableRulesBase::SetCurrentChair(int nChair)
{
    // Giving the turn to the chair that already has it must not restart its clock.
    if (nChair == m_nCurrentChair)
        return;
    const uint32_t nNow = Now();
    // Books the outgoing chair's time; unsigned subtraction stays right when the tick counter
    // wraps.
    if (IsValidChair(m_nCurrentChair) && m_nTurnStart != 0)
        m_anTurnTime[m_nCurrentChair] += static_cast<int>(nNow - m_nTurnStart);
    m_nCurrentChair = nChair;
    // Two stamps begin together: m_nTurnStart measures the whole turn, while m_nTurnStamp can be
    // moved by RestartTurnTimer and is what CheckTurnTimeout reads.
    m_nTurnStamp = m_nTurnStart = nNow;
}

void CTableRulesBase::RestartTurnTimer() { m_nTurnStamp = Now(); }

int CTableRulesBase::GetNextChair(int nChair)
{
    // Turns run towards lower chair numbers: with four chairs 2 is followed by 1, and 0 by 3. The
    // second modulo brings a negative argument into range.
    return ((nChair + m_nChairCount - 1) % m_nChairCount + m_nChairCount) % m_nChairCount;
}

int CTableRulesBase::GetPrevChair(int nChair)
{
    return ((nChair + 1) % m_nChairCount + m_nChairCount) % m_nChairCount;
}

int CTableRulesBase::GiveTurnToBanker()
{
    SetCurrentChair(m_nBanker);
    return m_nCurrentChair;
}

int CTableRulesBase::ChooseFirstBanker() { return RandomBelow(m_nChairCount); }
int CTableRulesBase::ChooseNextBanker(const unsigned char*, int) { return RandomBelow(m_nChairCount); }

int CTableRulesBase::ReadResultFirstWord(const unsigned char* pResult)
{
    return pResult ? GetRecordInt(pResult, RR_KIND) : 0;
}

int CTableRulesBase::ReadResultFlags(const unsigned char* pResult)
{
    return pResult ? GetRecordInt(pResult, RR_FLAGS) : 0;
}

// --- state word ------------------------------------------------------------------

int CTableRulesBase::SetStateFlags(int nBits) { return SetState(m_nState | nBits); }
int CTableRulesBase::ClearStateFlags(int nBits) { return SetState(m_nState & ~nBits); }

int CTableRulesBase::SetState(int nValue)
{
    m_nState = nValue;
    // Stamped on every call even if the value does not change, which is how TouchState renews the
    // stamp.
    m_nStateStamp = Now();
    return m_nState;
}

int CTableRulesBase::EnterPlayState() { return SetStateFlags(STATE_PLAYING); }
int CTableRulesBase::TouchState() { return SetStateFlags(0); }
int CTableRulesBase::SetStateBit12() { return SetStateFlags(STATE_GAME_FLAG); }
int CTableRulesBase::ClearStateBit12() { return ClearStateFlags(STATE_GAME_FLAG); }

// --- result values -----------------------------------------------------------------

int CTableRulesBase::CalcScores(unsigned char*, int, int, int*) { return 0; }

int CTableRulesBase::GetResultBankerFlag(const unsigned char*, int, int nChair)
{
    if (!IsValidChair(nChair) || !IsValidChair(m_nBanker))
        return 0;
    // Kinds 4 and 8 come from SetResultKindWin and 2 from SetResultKindDraw; a draw falls through
    // to 0. For bit 0x1 the answer is whether the chair shares the banker's team, for 4 and 8
    // whether it does not.
    if (m_nResultKind & 0x1)
        return m_anTeam[m_nBanker] == m_anTeam[nChair];
    if (m_nResultKind & (0x4 | 0x8))
        return m_anTeam[m_nBanker] != m_anTeam[nChair];
    return 0;
}

int CTableRulesBase::ReservedHookA() { return 1; }
int CTableRulesBase::ReservedHookB() { return 1; }

int CTableRulesBase::TryCountChairAction(int nChair)
{
    if (!IsValidChair(nChair) || m_anActionCount[nChair] >= m_nActionLimit)
        return 0;
    ++m_anActionCount[nChair];
    return 1;
}

int CTableRulesBase::SetResultKindWin(int, int bFlag)
{
    m_nResultKind = bFlag ? 8 : 4;
    return m_nResultKind;
}

int CTableRulesBase::SetResultKindDraw(int)
{
    m_nResultKind = 2;
    return m_nResultKind;
}

// --- stakes and levels -------------------------------------------------------------

int CTableRulesBase::ResolveBaseStake(int nRequested)
{
    // A positive request wins; otherwise the lowest score at the table sets the stake through its
    // level.
    if (nRequested > 0)
        return nRequested;
    int scores[8];
    CollectUserValues(&TableUserRecord::nScore, scores);
    return GetLevelAmount(scores, 0);
}

int CTableRulesBase::ResolveStakeMultiple(int a)
{
    int deposits[8];
    CollectUserValues(&TableUserRecord::nDeposit, deposits);
    // A unit of 0 leaves the second factor of the multiplier at 1, so only the smallest deposit
    // counts.
    const int nUnit = AllSeatsHaveFlags(0x2) ? 0 : m_nTableValue;
    // Take a smallest deposit of 850, a table value of 20 and a = 1: 850 / 100 is 8, the power of
    // two at or below it is 8, and times 20 / 10 + 1 that makes 24. A cap of 16 would lower this
    // to 16, but only in fee modes 0 and 1.
    int nMultiple = a * GetStakeMultiplier(deposits, nUnit);
    if ((m_stakes.nFeeMode == 0 || m_stakes.nFeeMode == 1) && m_stakes.nMultipleCap != 0)
        nMultiple = std::min(nMultiple, m_stakes.nMultipleCap);
    return nMultiple;
}

int CTableRulesBase::GetLevel(int nValue, int nUnit) { return ::GetLevel(nValue, nUnit); }

void CTableRulesBase::ComputeLevels(const int* pValues, const int* pDeltas, int* pOut)
{
    for (int c = 0; c < m_nChairCount; ++c)
        pOut[c] = GetLevel(pValues[c] + pDeltas[c], m_nLevelUnit);
}

int CTableRulesBase::GetLevelAmount(const int* pValues, int)
{
    return GetLevelAmountOf(pValues, m_nLevelUnit, m_nChairCount);
}

int CTableRulesBase::GetStakeMultiplier(const int* pValues, int nUnit)
{
    return GetStakeMultiplierOf(pValues, nUnit, m_nChairCount);
}

int CTableRulesBase::FillResultNames(unsigned char* pResult, int, const LevelTitleMap* pTitles)
{
    if (!pResult || !pTitles || AnyChairFlag1())
        return 0;
    for (int c = 0; c < m_nChairCount; ++c)
    {
        char szTitle[32] = {};
        // The key is the level already written to the record, so the levels must be final before
        // this is called.
        LookupUserName(*pTitles, GetRecordInt(pResult, RR_LEVELS + 4 * c), szTitle, sizeof(szTitle));
        CopyGbkField(reinterpret_cast<char*>(pResult + RR_TITLES + RR_TITLE_SIZE * c), RR_TITLE_SIZE, szTitle);
    }
    return 1;
}

int CTableRulesBase::FillResultStake(unsigned char* pResult, int, int)
{
    if (!pResult)
        return 0;
    // Replaces the round's multiple in the record by one computed from the deposits the users hold
    // now; m_nStakeMultiple itself is unchanged.
    PutRecordInt(pResult, RR_MULTIPLE, ResolveStakeMultiple(m_stakes.nRequestedStake));
    return 1;
}

int CTableRulesBase::SumChairValues(const int* pValues) { return SumInts(pValues, m_nChairCount); }

// --- deposits and fees ---------------------------------------------------------------

int CTableRulesBase::SettleDeposits(const int* pDeposits, int* pDeltas)
{
    // Limits each loss to a cap and takes the difference back from the winners in proportion to
    // their gains. Take three chairs with deposits 100, 500, 500 and deltas -300, 200, 100: the
    // loss becomes -100, and the shortfall of 200 is split into 133 and 67, leaving gains of 67
    // and 33. The sum stays 0.
    const int n = m_nChairCount;
    int64_t gains[RULES_MAX_CHAIRS] = {};
    int64_t nGainTotal = 0;
    for (int c = 0; c < n; ++c)
    {
        // Gains are recorded once before any loser is handled, so every shortfall is split by the
        // original proportions, whatever earlier passes took off.
        gains[c] = std::max(pDeltas[c], 0);
        nGainTotal += gains[c];
    }
    const int nSmallest = *std::min_element(pDeposits, pDeposits + n);
    for (int loser = 0; loser < n && nGainTotal > 0; ++loser)
    {
        // Option 0x4000000 limits a loser by their own deposit; without it the smallest deposit at
        // the table limits everyone.
        const int nCap = (m_nOptions & 0x4000000) ? pDeposits[loser] : nSmallest;
        if (pDeltas[loser] >= 0 || -static_cast<int64_t>(pDeltas[loser]) <= nCap)
            continue;
        const int64_t nShortfall = -(static_cast<int64_t>(pDeltas[loser]) + nCap);
        pDeltas[loser] = -nCap;
        // Apportion the shortfall exactly: floor shares, then the remainder by
        // the largest fractional part (chair order on ties).
        int64_t shares[RULES_MAX_CHAIRS] = {}, rests[RULES_MAX_CHAIRS] = {};
        int64_t nLeft = nShortfall;
        for (int c = 0; c < n; ++c)
        {
            // In the example the floors are 133 and 66, which leaves 1 over, and the rests 100 and
            // 200 send it to the second winner. The product of two int-sized amounts needs the
            // 64-bit type.
            shares[c] = nShortfall * gains[c] / nGainTotal;
            rests[c] = nShortfall * gains[c] % nGainTotal;
            nLeft -= shares[c];
        }
        // Fewer units are left than there are winners, so setting a used rest to -1 gives each
        // winner at most one extra unit.
        while (nLeft-- > 0)
        {
            int nBest = -1;
            for (int c = 0; c < n; ++c)
            {
                if (gains[c] > 0 && (nBest < 0 || rests[c] > rests[nBest]))
                    nBest = c;
            }
            ++shares[nBest];
            rests[nBest] = -1;
        }
        for (int c = 0; c < n; ++c)
        {
            if (shares[c] > 0)
                pDeltas[c] = static_cast<int>(std::max<int64_t>(pDeltas[c] - shares[c], 0));
        }
    }
    return SumInts(pDeltas, n);
}

int CTableRulesBase::CalcFees(int* pWinnings, int* pFees)
{
    const int n = m_nChairCount;
    int nTotal = 0;
    if (m_stakes.nFeeMode == 6)
    {
        for (int c = 0; c < n; ++c)
        {
            const int64_t w = pWinnings[c];
            if (w <= 100)
                continue;
            int64_t nFee = static_cast<int64_t>(m_stakes.nFeeUnit) * (w / 100);
            // Between 10001 and 100000 the factor rises from 1 to 5, rounded up: winnings of 50000
            // give 3, so with a fee unit of 1 the fee is 500 * 3 = 1500. The ceiling on the next
            // line, at rate 5, is 2500 and does not bite.
            if (w > 10000)
                nFee *= w > 100000 ? 5 : (w * 5 + 99999) / 100000;
            nFee = std::min<int64_t>(nFee, static_cast<int64_t>(GetFeeRate()) * (w / 100));
            pWinnings[c] -= static_cast<int>(nFee);
            pFees[c] += static_cast<int>(nFee);
            nTotal += static_cast<int>(nFee);
        }
    }
    else if (m_stakes.nFeeMode == 1)
    {
        int deposits[8];
        CollectUserValues(&TableUserRecord::nDeposit, deposits);
        int nUnpaid = 0;
        for (int c = 0; c < n; ++c)
        {
            // A chair pays at most what it has left after the round. With a fixed fee of 10, a
            // chair losing 95 from a deposit of 100 pays 5, and the other 5 is collected from the
            // winners below.
            const int nCanPay = std::max(pWinnings[c] + deposits[c], 0);
            const int nFee = std::min(m_stakes.nFixedFee, nCanPay);
            nUnpaid += m_stakes.nFixedFee - nFee;
            pWinnings[c] -= nFee;
            pFees[c] += nFee;
            nTotal += nFee;
        }
        // Winners cover the unpaid part in chair order, each down to 0 at most, so low chairs pay
        // first.
        for (int c = 0; c < n && nUnpaid > 0; ++c)
        {
            if (pWinnings[c] <= 0)
                continue;
            const int nTake = std::min(pWinnings[c], nUnpaid);
            pWinnings[c] -= nTake;
            pFees[c] += nTake;
            nTotal += nTake;
            nUnpaid -= nTake;
        }
    }
    return nTotal;
}

int CTableRulesBase::GetFeeRate() { return 5; }

int CTableRulesBase::CheckScoreSum(int* pValues, int* pFees, int nExtra)
{
    // Fees have already left the winnings, so they are added back: a round may lose money overall
    // but must not create any. A positive total wipes deltas and fees, and FillResult passes the 0
    // on to its caller.
    if (static_cast<int64_t>(nExtra) + SumChairValues(pValues) <= 0)
        return 1;
    WriteLog("score sum of the round is positive; deltas cleared");
    std::fill(pValues, pValues + m_nChairCount, 0);
    std::fill(pFees, pFees + m_nChairCount, 0);
    return 0;
}

int CTableRulesBase::ApplyResultToPlayers(const unsigned char* pResult, int)
{
    if (!pResult)
        return 0;
    for (int c = 0; c < m_nChairCount; ++c)
    {
        TableUserRecord* pUser = m_apSeatUser[c];
        if (!pUser)
            continue;
        // The score is set from the values in the record instead of being added to the user's, so
        // applying the same record twice changes nothing further.
        pUser->nScore = GetRecordInt(pResult, RR_SCORES + 4 * c) + GetRecordInt(pResult, RR_STAKE_DELTAS + 4 * c);
        pUser->nLevel = GetRecordInt(pResult, RR_LEVELS + 4 * c);
        if (DepositsInPlay())
            pUser->nDeposit = std::max(GetRecordInt(pResult, RR_DEPOSITS + 4 * c) +
                                           GetRecordInt(pResult, RR_SECOND_DELTAS + 4 * c), 0);
    }
    return 1;
}

int CTableRulesBase::ClearPlayerDeltas(unsigned char* pResult, int)
{
    if (!pResult)
        return 0;
    for (int c = 0; c < m_nChairCount; ++c)
    {
        PutRecordInt(pResult, RR_STAKE_DELTAS + 4 * c, 0);
        PutRecordInt(pResult, RR_SECOND_DELTAS + 4 * c, 0);
        // The record held the level after the round; with the deltas gone the user's present level
        // takes its place.
        PutRecordInt(pResult, RR_LEVELS + 4 * c, m_apSeatUser[c] ? m_apSeatUser[c]->nLevel : 0);
    }
    return 1;
}

// --- result message ----------------------------------------------------------------

int CTableRulesBase::FillPlayerResultRows(const unsigned char* pResult, int, int* pRows)
{
    int nSeconds = 0, nMinutes = 0;
    // Needs m_nRoundStart, so the rows have to be made before FinishRound clears it; afterwards
    // both times would be 0.
    GetRoundDuration(&nSeconds, &nMinutes);
    for (int c = 0; c < m_nChairCount; ++c)
    {
        int* pRow = pRows + RESULT_MESSAGE_ROW_INTS * c;
        const int nChange = GetRecordInt(pResult, RR_STAKE_DELTAS + 4 * c);
        pRow[0] = m_apSeatUser[c] ? m_apSeatUser[c]->nUserId : 0;
        pRow[3] = c;
        pRow[5] = m_nBaseStake;
        pRow[6] = m_nStakeMultiple;
        pRow[7] = GetRecordInt(pResult, RR_SCORES + 4 * c);
        pRow[8] = GetRecordInt(pResult, RR_DEPOSITS + 4 * c);
        pRow[9] = nMinutes;
        // Total seconds, not the rest after full minutes: a round of 150 seconds gives 2 in column
        // 9 and 150 here.
        pRow[10] = nSeconds;
        pRow[11] = 1;
        pRow[12] = 0;
        pRow[13] = nChange > 0;
        pRow[14] = nChange < 0;
        pRow[15] = nChange == 0;
        pRow[16] = nChange;
        pRow[17] = GetRecordInt(pResult, RR_SECOND_DELTAS + 4 * c);
        pRow[18] = GetRecordInt(pResult, RR_LEVELS + 4 * c);
        // Sixteen bytes of title fill the four ints 19 to 22, which is why the fee follows at 23.
        std::memcpy(&pRow[19], pResult + RR_TITLES + RR_TITLE_SIZE * c, RR_TITLE_SIZE);
        pRow[23] = GetRecordInt(pResult, RR_FEES + 4 * c);
    }
    return m_nChairCount;
}

int CTableRulesBase::GetRoundDuration(int* pOutSeconds, int* pOutMinutes)
{
    // Without a configured limit 60000 seconds apply; GetElapsedTime reports a longer round as 0
    // instead of cutting it to the limit.
    const int nLimit = m_stakes.nDurationLimit > 0 ? m_stakes.nDurationLimit : 60000;
    return GetElapsedTime(m_nRoundStart, Now(), pOutSeconds, pOutMinutes, nLimit);
}

int CTableRulesBase::ComputeStakeDeltas(const unsigned char*, int, int*, int*) { return 0; }

void CTableRulesBase::AddDeltas(const int* pValues, const int* pValues2, int* pTotals, int* pTotals2)
{
    for (int c = 0; c < m_nChairCount; ++c)
    {
        pTotals[c] += pValues[c];
        if (DepositsInPlay())
            pTotals2[c] += pValues2[c];
    }
}

int CTableRulesBase::IsPlaying() { return (m_nState & STATE_PLAYING) != 0; }

int CTableRulesBase::IsChairRecent(int nChair, int nSeconds)
{
    if (IsPlaying() || m_nTableRoundCount != 0 || m_anReserved[2] == 0 || !IsValidChair(nChair))
        return 0;
    const uint32_t nStamp = m_anSeatStamp[nChair];
    return nStamp != 0 && Now() - nStamp < static_cast<uint32_t>(nSeconds) * 1000u;
}

int CTableRulesBase::CheckTurnTimeout(int nChair, int nSeconds)
{
    // Once the turn has run out, a question from another chair is answered with the chair on turn;
    // before that, or for the chair on turn itself, nChair comes back unchanged.
    if (nChair != m_nCurrentChair && Now() - m_nTurnStamp > static_cast<uint32_t>(nSeconds) * 1000u)
        return m_nCurrentChair;
    return nChair;
}

int CTableRulesBase::CompareTeams(int nChair, int nOther, int nAmount)
{
    if (nChair == nOther)
        return -nAmount;
    if (!IsValidChair(nChair) || !IsValidChair(nOther))
        return 0;
    return m_anTeam[nChair] != m_anTeam[nOther];
}

int CTableRulesBase::GetLossAmount(int nAmount) { return -nAmount; }

int CTableRulesBase::CapLoss(int nChair, int nAmount, int* pOutFee)
{
    // Losses are negative, so max picks the smaller loss. An amount of -30 at multiple 10 is -300;
    // a deposit of 250 makes it -250, a loss cap of 200 makes it -200, and at 5 percent the fee is
    // 10.
    int nLoss = nAmount * m_nStakeMultiple;
    const TableUserRecord* pUser = GetSeatUser(nChair);
    const int nDeposit = pUser ? pUser->nDeposit : 0;
    nLoss = std::max(nLoss, -nDeposit);
    if (m_stakes.nLossCap != 0)
        nLoss = std::max(nLoss, -m_stakes.nLossCap);
    if (pOutFee)
        *pOutFee = nLoss * m_stakes.nFeePercent / -100;
    return nLoss;
}

int CTableRulesBase::ShareAmongOpponents(int nChair, int nWinner, int nAmount)
{
    if (nChair == nWinner || !IsValidChair(nWinner))
        return 0;
    const int nWinnerTeam = m_anTeam[nWinner];
    const int nOpponents = CountChairsOutsideTeam(nWinnerTeam);
    if (nOpponents == 0)
        return 0;
    // Splitting 100 among three opponents gives 33 each; the first opponent after the winner in
    // turn order also takes the remainder and has 34, so nothing is lost.
    int nShare = nAmount / nOpponents;
    if (FindNextChairOutsideTeam(nWinner, nWinnerTeam) == nChair)
        nShare += nAmount % nOpponents;
    return nShare;
}

int CTableRulesBase::FillPlayersIfAllReady(int* pOut, const LevelTitleMap* pTitles)
{
    // All chairs are checked before the first write, so pOut is unchanged when 0 is returned.
    for (int c = 0; c < m_nChairCount; ++c)
    {
        if (!(m_anChairState[c] & 0x1) || !m_apSeatUser[c])
            return 0;
    }
    pOut[0] = m_nChairCount;
    for (int c = 0; c < m_nChairCount; ++c)
    {
        // The rows begin after five leading ints, of which only the first is set here. Thirteen
        // ints per row are five numbers and 32 bytes of title.
        int* pRow = pOut + 5 + 13 * c;
        const TableUserRecord& user = *m_apSeatUser[c];
        pRow[0] = user.nUserId;
        pRow[1] = c;
        pRow[2] = user.nScore;
        pRow[3] = user.nDeposit;
        pRow[4] = user.nLevel;
        char szTitle[32] = {};
        if (pTitles)
            LookupUserName(*pTitles, user.nLevel, szTitle, sizeof(szTitle));
        std::memcpy(&pRow[5], szTitle, sizeof(szTitle));
    }
    return 1;
}

int CTableRulesBase::AnyUserFlag100000() { return (m_nOptions & 0x1000000) || AnySeatHasFlags(0x100000); }
int CTableRulesBase::NotAllUserFlag4() { return !AllSeatsHaveFlags(kUserFlagDeposit); }

int CTableRulesBase::AnyResultReachesLimit(const unsigned char* pResult)
{
    if (!(m_nOptions & 0x2000000) || m_stakes.nResultLimit == 0 || !pResult)
        return 0;
    for (int c = 0; c < m_nChairCount; ++c)
    {
        if (GetRecordInt(pResult, RR_SECOND_DELTAS + 4 * c) >= m_stakes.nResultLimit)
            return 1;
    }
    return 0;
}

int CTableRulesBase::AnyUserFlag400() { return AnySeatHasFlags(0x400); }
int CTableRulesBase::AnyUserFlag80000() { return AnySeatHasFlags(0x80000); }
int CTableRulesBase::AnyUserFlag200() { return AnySeatHasFlags(0x200); }
int CTableRulesBase::AnyChairFlag1() { return AnyHasFlags(m_anSeatMarks, m_nChairCount, 0x1); }
int CTableRulesBase::HasAnyChairFlag1() { return AnyChairFlag1() ? 1 : 0; }
int CTableRulesBase::ReservedHookC() { return 1; }

// The steps have a fixed order: names need the final levels, and the new multiple needs the
// deposits as ApplyResultToPlayers leaves them. A cancelled round does not change the users here.
// The return value is that of FillResult, so 0 can come with a filled record.
int CTableRulesBase::ProcessRoundResult(unsigned char* pResult, int a, int b, int bCancelled,
                                        const LevelTitleMap* pTitles)
{
    if (!pResult)
        return 0;
    std::memset(pResult, 0, static_cast<size_t>(GetResultSize()));
    const int nFilled = FillResult(pResult, a, b);
    if (bCancelled)
        ClearPlayerDeltas(pResult, a);
    else
        ApplyResultToPlayers(pResult, a);
    FillResultNames(pResult, a, pTitles);
    FillResultStake(pResult, a, b);
    return nFilled;
}

int CTableRulesBase::FillResultMessage(const unsigned char* pResult, int a, int, int nValue,
                                       int* pHeader, int* pRows)
{
    if (!pResult || !pHeader || !pRows)
        return 0;
    pHeader[0] = m_nChairCount;
    pHeader[1] = m_nTableNumber;
    pHeader[2] = nValue;
    pHeader[3] = 0;
    pHeader[4] = (NotAllUserFlag4() ? 0x1 : 0) | (AnyResultReachesLimit(pResult) ? 0x2 : 0);
    for (int c = 0; c < m_nChairCount; ++c)
    {
        int* pRow = pRows + RESULT_MESSAGE_ROW_INTS * c;
        // Cleared first, then filled in two steps: columns 1, 2 and 4 here, the others by
        // FillPlayerResultRows, which leaves those three alone.
        std::fill(pRow, pRow + RESULT_MESSAGE_ROW_INTS, 0);
        pRow[1] = m_nTableNumber;
        pRow[2] = m_nTableValue;
        pRow[4] = nValue;
    }
    FillPlayerResultRows(pResult, a, pRows);
    return 1;
}

int CTableRulesBase::AddResultToPlayers(const int* pRows)
{
    for (int c = 0; c < m_nChairCount; ++c)
    {
        // Column 9 holds the minutes set by FillPlayerResultRows. They are added to the user's
        // total, so the rows of a round may be passed only once.
        if (m_apSeatUser[c])
            m_apSeatUser[c]->nMinutesPlayed += pRows[RESULT_MESSAGE_ROW_INTS * c + 9];
    }
    return 1;
}

int CTableRulesBase::GetUserValueByKey(int nKey)
{
    auto it = m_users.find(nKey);
    return it != m_users.end() && it->second->nUserId == nKey ? it->second->nValue2 : 0;
}

int CTableRulesBase::IsRoundYoungerThan(int nSeconds)
{
    return nSeconds > 0 && m_nRoundStart != 0 && Now() - m_nRoundStart < static_cast<uint32_t>(nSeconds) * 1000u;
}

// --- free helpers ------------------------------------------------------------------

int GetElapsedTime(uint32_t nStart, uint32_t nNow, int* pOutSeconds, int* pOutMinutes, int nLimit)
{
    *pOutSeconds = *pOutMinutes = 0;
    if (nStart == 0)
        return 0;
    // For a start 1000 ms before the counter wraps and a reading at tick 2000, the unsigned
    // difference is 3000 ms, so 3 seconds.
    int nSeconds = static_cast<int>((nNow - nStart) / 1000u);
    if (nSeconds > nLimit)
        nSeconds = 0;
    *pOutSeconds = nSeconds;
    *pOutMinutes = nSeconds / 60;
    return 1;
}

int GetLevel(int nValue, int nUnit)
{
    if (nValue <= 0)
        return 0;
    int nLevel = 0;
    for (int i = 0; i < RULES_LEVEL_COUNT; ++i)
    {
        // No early exit: with ascending thresholds the last hit is the highest level. The product
        // is taken in 64 bits so that large units do not overflow.
        if (static_cast<int64_t>(nValue) >= static_cast<int64_t>(kLevelThresholds[i]) * nUnit)
            nLevel = i;
    }
    return nLevel;
}

int GetLevelAmountOf(const int* pValues, int nUnit, int nCount)
{
    if (nCount <= 0)
        return kLevelAmounts[0];
    return kLevelAmounts[GetLevel(*std::min_element(pValues, pValues + nCount), nUnit)];
}

int FloorLog2(int nValue)
{
    int nLog = 0;
    // 0, 1 and negative values give 0; 8 to 15 give 3.
    while (nValue > 1)
    {
        nValue >>= 1;
        ++nLog;
    }
    return nLog;
}

int GetStakeMultiplierOf(const int* pValues, int nUnit, int nCount)
{
    if (nCount <= 0)
        return 0;
    // Raising the smallest value to at least 100 keeps the quotient at 1 or more, so the first
    // factor does not fall below 1.
    const int nSmallest = std::max(*std::min_element(pValues, pValues + nCount), 100);
    return (1 << FloorLog2(nSmallest / 100)) * (nUnit / 10 + 1);
}

int LookupUserName(const LevelTitleMap& titles, int nKey, char* pOut, int nOutSize)
{
    auto it = titles.find(nKey);
    // The entry's text field need not be terminated.
    char szText[sizeof(LevelTitle::szTitle) + 1] = {};
    if (it != titles.end())
        std::memcpy(szText, it->second.szTitle, sizeof(LevelTitle::szTitle));
    // A missing key still clears pOut to an empty string; only the return value tells it from an
    // empty title.
    CopyGbkField(pOut, nOutSize, szText);
    return it != titles.end();
}

char* FindUserName(const LevelTitleMap& titles, int nKey, char* pOut, int nOutSize)
{
    LookupUserName(titles, nKey, pOut, nOutSize);
    return pOut;
}

int AllHaveFlag2(const int* pValues, int nCount) { return AllHaveFlags(pValues, nCount, 0x2); }
int AllHaveFlag4(const int* pValues, int nCount) { return AllHaveFlags(pValues, nCount, 0x4); }
int AllHaveFlag4000(const int* pValues, int nCount) { return AllHaveFlags(pValues, nCount, 0x4000); }

void CopyRecords7(std::vector<Record7>& dst, const std::vector<Record7>& src) { dst = src; }

int AllHaveFlags(const int* pValues, int nCount, int nBits)
{
    // Every bit of nBits must be set in each value, and an empty range counts as true. AnyHasFlags
    // below is satisfied by a single bit and is false for an empty range.
    return std::all_of(pValues, pValues + nCount, [nBits](int v) { return (v & nBits) == nBits; });
}

int AnyHasFlags(const int* pValues, int nCount, int nBits)
{
    return std::any_of(pValues, pValues + nCount, [nBits](int v) { return (v & nBits) != 0; });
}

int CountNonNegative(const int* pValues, int nCount)
{
    return static_cast<int>(std::count_if(pValues, pValues + nCount, [](int v) { return v >= 0; }));
}

int SumInts(const int* pValues, int nCount)
{
    // Summed in 64 bits so that large values of opposite sign cannot overflow on the way; the
    // total is narrowed at the end.
    int64_t nSum = 0;
    for (int i = 0; i < nCount; ++i)
        nSum += pValues[i];
    return static_cast<int>(nSum);
}

int AllDistinct(const int* pValues, int nCount)
{
    for (int i = 0; i < nCount; ++i)
    {
        if (pValues[i] != -1 && std::find(pValues + i + 1, pValues + nCount, pValues[i]) != pValues + nCount)
            return 0;
    }
    return 1;
}

int ContainsValue(const int* pValues, int nCount, int nValue)
{
    // A negative value is never found, even if present, so the -1 of an empty place does not
    // match.
    return nValue >= 0 && std::find(pValues, pValues + nCount, nValue) != pValues + nCount;
}

int ContainsAll(const int* pValues, int nCount, const int* pWanted, int nWanted)
{
    for (int i = 0; i < nWanted; ++i)
    {
        // Repeats are not counted: a single 5 in pValues satisfies two in pWanted, and -1 in
        // pWanted is skipped.
        if (pWanted[i] != -1 && std::find(pValues, pValues + nCount, pWanted[i]) == pValues + nCount)
            return 0;
    }
    return 1;
}

int SameSet(const int* a, int n, const int* b, int m)
{
    // With a = {1, 2, 3} and b = {1, 1, 2} the first test passes; only the reverse one notices the
    // missing 3.
    return n == m && ContainsAll(a, n, b, m) && ContainsAll(b, m, a, n);
}

void CopyGbkField(char* pField, int nFieldSize, const char* pszText)
{
    if (nFieldSize <= 0)
        return;
    std::memset(pField, 0, static_cast<size_t>(nFieldSize));
    int i = 0;
    while (pszText[i] != 0)
    {
        // A byte from 0x81 up starts a two-byte GBK character unless the text ends right after it.
        const int nCharBytes = (static_cast<unsigned char>(pszText[i]) >= 0x81 && pszText[i + 1] != 0) ? 2 : 1;
        // One byte is kept for the terminator, and a character that does not fit whole is dropped:
        // a field of 16 holds seven two-byte characters, as an eighth would leave no room for the
        // terminator.
        if (i + nCharBytes > nFieldSize - 1)
            break;
        std::memcpy(pField + i, pszText + i, static_cast<size_t>(nCharBytes));
        i += nCharBytes;
    }
}
