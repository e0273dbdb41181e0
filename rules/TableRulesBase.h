#pragma once
// Level 1 of the rules chain: what every table game shares.
//
// Sections: user record and round values, the class (seats and users, round
// flow, records, turn order and state word, stakes, levels, deposits and fees,
// result message), free helpers.
//
// The chain is CTableRulesBase -> CCardGameRules -> CMahjongRules -> the game's
// own level. Base algorithms (StartRound, PrepareHand, FillResult ...) call
// virtual operations that the most derived level resolves; every constructor
// and destructor resets its own level.

#include "rules/RulesClock.h"
#include "rules/RulesLog.h"
#include "rules/RandomSource.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

constexpr int RULES_MAX_CHAIRS = 8;
constexpr int RULES_LEVEL_COUNT = 20;

// A user at the table, supplied by the table host; the rules chain owns it once
// seated and deletes it through the virtual destructor.
struct TableUserRecord
{
    virtual ~TableUserRecord() = default;
    int nUserId = 0;
    int nReserved1 = 0;
    int nReserved2 = 0;
    int nWatcher = 0;       // 0 for a player
    int nScore = 0;
    int nDeposit = 0;
    int nLevel = 0;
    int nMinutesPlayed = 0;
    int nRoundsPlayed = 0;
    int nValue1 = 0;        // further values: seed the shuffle; the second is
    int nValue2 = 0;        // returned by GetUserValueByKey
};

// Level title entry of a title map: a 4-byte key, then the GBK title text.
struct LevelTitle
{
    int nKey = 0;
    char szTitle[32] = {};
};
using LevelTitleMap = std::map<int, LevelTitle>;

// The twelve stake values a round start stores.
struct RoundStakes
{
    int nRequestedStake = 0;
    int nMinimumDeposit = 0;
    int nFeeUnit = 0;
    int nLossCap = 0;
    int nFeePercent = 0;
    int nResultLimit = 0;
    int nFeeMode = 0;
    int nFixedFee = 0;
    int nMultipleCap = 0;
    int nDurationLimit = 0;
    int nMinimumScore = 0;
    int nMaximumScore = 0;
};

// Everything StartRound checks and stores. The limits have no off switch:
// NoLimits() gives the extreme values that let every player through.
struct RoundStartValues
{
    RoundStakes stakes;
    int nBaseStake = 0;
    int nPlayerRoundLimit = 0;
    int nTableRoundLimit = 0;
    static RoundStartValues NoLimits();
};

// StartRound results.
enum
{
    ROUND_STARTED = 1,
    ROUND_EMPTY_CHAIR = -10010,
    ROUND_DEPOSIT_TOO_LOW = -10001,
    ROUND_SCORE_TOO_LOW = -10100,
    ROUND_SCORE_TOO_HIGH = -10200,
    ROUND_PLAYER_LIMIT = -10300,
    ROUND_TABLE_LIMIT = -10400,
};

// State word bits of this level.
enum
{
    STATE_PLAYING = 0x1,
    STATE_GAME_FLAG = 0x1000,
};

// Sizes of the level-1 record parts.
enum
{
    RESULT_SIZE_LEVEL1 = 560,
    TABLE_STATE_SIZE_LEVEL1 = 444,
    RESULT_MESSAGE_ROW_INTS = 29,
};

class CTableRulesBase
{
public:
    CTableRulesBase(int nTableNumber, int nTableValue, int nLevelUnit, int nChairCount,
                    int nOptions, int nOptions2, int nActionLimit);
    virtual ~CTableRulesBase();
    CTableRulesBase(const CTableRulesBase&) = delete;
    CTableRulesBase& operator=(const CTableRulesBase&) = delete;

    // Seams: clock, random source and log sink (not owned; must outlive the object).
    void SetClock(CRulesClock* pClock);
    void SetRandom(IRandomSource* pRandom);
    void SetLog(CRulesLog* pLog);

    // Seating, for the table host. SeatUser takes ownership of the record even
    // when it refuses (the record is then deleted): 1 seated, 0 refused
    // (invalid chair, seat taken, null record, user id already at the table).
    int SeatUser(int nChair, TableUserRecord* pRecord, int nFlags);
    // Adds a watcher of a chair, owned by the user map: 1 or 0 as SeatUser.
    int AddWatcher(int nChair, TableUserRecord* pRecord);
    TableUserRecord* GetSeatUser(int nChair) const;

    // --- virtual operations ---------------------------------------------------
    virtual void Initialize();
    virtual void Reset(int bAll);
    virtual void ResetAll();
    virtual int RemoveUser(int nUserId, int nChair);
    virtual int RemoveUserFromAllChairs(int nUserId, int bFromUserMap);
    virtual int IsPlayer(int nUserId);
    virtual int IsWatcher(int nUserId);
    virtual int IsValidChair(int nChair);
    virtual TableUserRecord* FindPlayer(int nUserId);
    virtual TableUserRecord* FindWatcher(int nUserId);
    virtual int PrepareHand();
    virtual int OnCardsDealt();
    virtual int RollDice();
    virtual int StartRound(int* pOutChair, const RoundStartValues& values);
    virtual int FinishRound(unsigned char* pResult, int nArg);
    virtual int MarkChair(int nChair);
    virtual int GetTableStateSize();
    // Record fillers return 0 (and write nothing) when nSize is below the record size.
    virtual int FillTableState(unsigned char* pOut, int nSize, int nChair, int bAllHands);
    virtual int GetStartInfoSize();
    virtual int FillStartInfo(unsigned char* pOut, int nSize, int nChair, int bNoHand);
    virtual int GetSnapshotSize();
    virtual int FillSnapshot(unsigned char* pOut, int nSize, int nChair, int bNoCards);
    virtual int GetResultSize();
    // Fills this level's region of a zeroed RoundResult of GetResultSize() bytes.
    virtual int FillResult(unsigned char* pOut, int a, int b);
    virtual int GetResultFlags(const unsigned char* pResult, int a);
    virtual int GetResultFlagsEx(const unsigned char* pResult, int a);
    virtual int IsIdle();
    virtual int CountTeams();
    virtual int GetTeamSize(int nTeam);
    virtual int CountChairsOutsideTeam(int nTeam);
    virtual int FindNextChairInTeam(int nChair, int nTeam);
    virtual int FindNextChairOutsideTeam(int nChair, int nTeam);
    virtual int AssignTeamPerChair();
    virtual int OnFinishRound(unsigned char* pResult, int nArg);
    virtual int CompareValues(int a, int b);
    virtual int GetRoundCounters(int* pOutMatchValue, int* pOutTableRounds);
    virtual int AccumulateResult(const unsigned char* pResult, int nArg);
    virtual int GetCurrentChair();
    virtual void SetCurrentChair(int nChair);
    virtual void RestartTurnTimer();
    virtual int GetNextChair(int nChair);
    virtual int GetPrevChair(int nChair);
    virtual int GiveTurnToBanker();
    virtual int ChooseFirstBanker();
    virtual int ChooseNextBanker(const unsigned char* pResult, int nArg);
    virtual int ReadResultFirstWord(const unsigned char* pResult);
    virtual int ReadResultFlags(const unsigned char* pResult);
    virtual int SetStateFlags(int nBits);
    virtual int ClearStateFlags(int nBits);
    virtual int SetState(int nValue);
    virtual int EnterPlayState();
    virtual int TouchState();
    virtual int SetStateBit12();
    virtual int ClearStateBit12();
    // Adds this game's settlement to the per-chair scores (offset 56 of the result).
    virtual int CalcScores(unsigned char* pResult, int a, int b, int* pScores);
    virtual int GetResultBankerFlag(const unsigned char* pResult, int a, int nChair);
    virtual int ReservedHookA();
    virtual int ReservedHookB();
    virtual int TryCountChairAction(int nChair);
    virtual int SetResultKindWin(int nIgnored, int bFlag);
    virtual int SetResultKindDraw(int nIgnored);
    virtual int ResolveBaseStake(int nRequested);
    virtual int ResolveStakeMultiple(int a);
    virtual int GetLevel(int nValue, int nUnit);
    virtual void ComputeLevels(const int* pValues, const int* pDeltas, int* pOut);
    virtual int GetLevelAmount(const int* pValues, int nIgnored);
    virtual int GetStakeMultiplier(const int* pValues, int nUnit);
    virtual int FillResultNames(unsigned char* pResult, int nIgnored, const LevelTitleMap* pTitles);
    virtual int FillResultStake(unsigned char* pResult, int a, int b);
    virtual int SumChairValues(const int* pValues);
    virtual int SettleDeposits(const int* pDeposits, int* pDeltas);
    virtual int CalcFees(int* pWinnings, int* pFees);
    virtual int GetFeeRate();
    // 1 when the sum is acceptable; 0 after zeroing both arrays (logged).
    virtual int CheckScoreSum(int* pValues, int* pFees, int nExtra);
    virtual int ApplyResultToPlayers(const unsigned char* pResult, int a);
    virtual int ClearPlayerDeltas(unsigned char* pResult, int a);
    virtual int FillPlayerResultRows(const unsigned char* pResult, int nIgnored, int* pRows);
    virtual int GetRoundDuration(int* pOutSeconds, int* pOutMinutes);
    virtual int ComputeStakeDeltas(const unsigned char* pResult, int a, int* pValues, int* pValues2);
    virtual void AddDeltas(const int* pValues, const int* pValues2, int* pTotals, int* pTotals2);
    virtual int IsPlaying();
    virtual int IsChairRecent(int nChair, int nSeconds);
    virtual int CheckTurnTimeout(int nChair, int nSeconds);
    virtual int CompareTeams(int nChair, int nOther, int nAmount);
    virtual int GetLossAmount(int nAmount);
    virtual int CapLoss(int nChair, int nAmount, int* pOutFee);
    virtual int ShareAmongOpponents(int nChair, int nWinner, int nAmount);
    virtual int FillPlayersIfAllReady(int* pOut, const LevelTitleMap* pTitles);
    virtual int AnyUserFlag100000();
    virtual int NotAllUserFlag4();
    virtual int AnyResultReachesLimit(const unsigned char* pResult);
    virtual int AnyUserFlag400();
    virtual int AnyUserFlag80000();
    virtual int AnyUserFlag200();
    virtual int AnyChairFlag1();
    virtual int HasAnyChairFlag1();
    virtual int ReservedHookC();
    // Zeroes the result (GetResultSize() bytes) before filling it.
    virtual int ProcessRoundResult(unsigned char* pResult, int a, int b, int bCancelled,
                                   const LevelTitleMap* pTitles);
    virtual int FillResultMessage(const unsigned char* pResult, int a, int nIgnored, int nValue,
                                  int* pHeader, int* pRows);
    virtual int AddResultToPlayers(const int* pRows);
    virtual int GetUserValueByKey(int nKey);
    virtual int IsRoundYoungerThan(int nSeconds);

    // --- read access for hosts and tests -------------------------------------
    int GetBanker() const { return m_nBanker; }
    void SetBanker(int nChair) { m_nBanker = nChair; }
    int GetState() const { return m_nState; }
    int GetTableRoundCount() const { return m_nTableRoundCount; }
    int GetMatchValue() const { return m_nMatchValue; }
    int GetDie(int i) const { return m_anDice[i]; }
    const char* GetRoundId() const { return m_szRoundId; }
    int GetChairTurnTime(int nChair) const { return m_anTurnTime[nChair]; }
    int GetBaseStake() const { return m_nBaseStake; }
    void SetChairReady(int nChair) { m_anChairState[nChair] |= 0x1; }
    void SetChairPoints(int nChair, int nPoints) { m_anRoundPoints[nChair] = nPoints; }

protected:
    uint32_t Now();
    int RandomBelow(int n);
    void RollTwoDice(int* pOut1, int* pOut2);
    void RandomPermutation(std::vector<int>& list, int nCount);
    void WriteLog(const char* pszText);
    // Seated users' values of one field, in chair order (0 for an empty seat).
    void CollectUserValues(int TableUserRecord::*pField, int* pOut) const;
    int AllSeatsHaveFlags(int nBits) const;
    int AnySeatHasFlags(int nBits) const;
    int DepositsInPlay() const { return m_bAllFlag4 && m_nStakeMultiple != 0; }
    void MakeRoundId();

    int m_nTableNumber;
    int m_nTableValue;
    int m_nLevelUnit;
    int m_nChairCount;
    int m_nOptions;
    int m_nOptions2;
    int m_nActionLimit;
    std::map<int, std::unique_ptr<TableUserRecord>> m_users;
    std::map<int, TableUserRecord*> m_watchers[RULES_MAX_CHAIRS];
    TableUserRecord* m_apSeatUser[RULES_MAX_CHAIRS];
    int m_anSeatValue[RULES_MAX_CHAIRS];
    int m_anSeatUserFlags[RULES_MAX_CHAIRS];
    int m_anSeatMarks[RULES_MAX_CHAIRS];
    int m_bAllFlag2;
    int m_bAllFlag4;
    int m_bAllFlag4000;
    int m_anReserved[4];
    RoundStakes m_stakes;
    int m_nMatchValue;
    int m_nTableRoundCount;
    int m_nBanker;
    int m_anTeam[RULES_MAX_CHAIRS];
    int m_nResultFlags;
    uint32_t m_anSeatStamp[RULES_MAX_CHAIRS];
    char m_szRoundId[32];
    int m_anDice[4];
    int m_nState;
    uint32_t m_nStateStamp;
    int m_nCurrentChair;
    uint32_t m_nTurnStamp;
    uint32_t m_nTurnStart;
    uint32_t m_nRoundStart;
    int m_anReservedChair1[RULES_MAX_CHAIRS];
    int m_anTurnTime[RULES_MAX_CHAIRS];      // total turn time per chair, ms
    int m_anReservedChair3[RULES_MAX_CHAIRS];
    int m_anReservedChair4[RULES_MAX_CHAIRS];
    int m_anReservedChair5[RULES_MAX_CHAIRS];
    int m_anChairState[RULES_MAX_CHAIRS];    // 0x1 ready, 0x2 marked
    int m_nBaseStake;
    int m_nStakeMultiple;
    int m_nResultKind;
    int m_anRoundValues[RULES_MAX_CHAIRS];
    int m_anRoundPoints[RULES_MAX_CHAIRS];
    int m_anActionCount[RULES_MAX_CHAIRS];

private:
    int FindNextChairByTeam(int nChair, int nTeam, bool bInTeam);
    int CheckRoundStart(int* pOutChair, const RoundStartValues& values, int bDeposits);
    void FillLevel1Result(unsigned char* pOut);

    CRulesClock* m_pClock;
    IRandomSource* m_pRandom;
    CRulesLog* m_pLog;
};

// --- free helpers ---------------------------------------------------------------
// Seconds and minutes since a tick stamp; seconds above nLimit count as 0.
// Returns 0 (both outputs 0) for an unset stamp, else 1.
int GetElapsedTime(uint32_t nStart, uint32_t nNow, int* pOutSeconds, int* pOutMinutes, int nLimit);
int GetLevel(int nValue, int nUnit);
int GetLevelAmountOf(const int* pValues, int nUnit, int nCount);
int GetStakeMultiplierOf(const int* pValues, int nUnit, int nCount);
int LookupUserName(const LevelTitleMap& titles, int nKey, char* pOut, int nOutSize);
// As LookupUserName, an empty text when the key is missing; returns pOut.
char* FindUserName(const LevelTitleMap& titles, int nKey, char* pOut, int nOutSize);
int AllHaveFlags(const int* pValues, int nCount, int nBits);
int AnyHasFlags(const int* pValues, int nCount, int nBits);
int AllHaveFlag2(const int* pValues, int nCount);
int AllHaveFlag4(const int* pValues, int nCount);
int AllHaveFlag4000(const int* pValues, int nCount);
// A record of seven words (the bids of the card-game level are such records).
using Record7 = std::array<int, 7>;
// Replaces dst with a copy of src.
void CopyRecords7(std::vector<Record7>& dst, const std::vector<Record7>& src);
int CountNonNegative(const int* pValues, int nCount);
int SumInts(const int* pValues, int nCount);
int AllDistinct(const int* pValues, int nCount);
int ContainsValue(const int* pValues, int nCount, int nValue);
int ContainsAll(const int* pValues, int nCount, const int* pWanted, int nWanted);
int SameSet(const int* a, int n, const int* b, int m);
// Copies a GBK text into a fixed field of nFieldSize bytes, never splitting a
// double-byte character; the field is zero-padded and always terminated.
void CopyGbkField(char* pField, int nFieldSize, const char* pszText);
int FloorLog2(int nValue);
