#pragma once
// Level 3 of the rules chain: the machinery of a mahjong-style game.
//
// Sections of the class: construction and reset; banker and dice; wall, deal
// and draws; jokers and flowers; turn states and claim windows; claims on a
// discard (tests, requests, outranking, rob-the-gang, applying); winning hands
// (tests, requests, winners, fans); settlement; records.
//
// Bodies: MahjongRules.cpp (object, wall, draws, jokers, flowers, records),
// MahjongClaims.cpp (turn states and claims), MahjongHu.cpp (winning hands,
// fans and scores).

#include "rules/CardGameRules.h"
#include "rules/HandAnalysis.h"

#include <vector>

constexpr int MAHJONG_CHAIRS = 4;
constexpr int MAHJONG_MELD_LISTS = 5;

// The values the constructor takes after the level-2 ones.
struct MahjongSettings
{
    int nClaimWait;     // seconds
    int nValue2;
    int nFanOptions;
    int nValue4;
};

// A tile meld entry: four tile ids (-1 where empty; peng and chi: the two held
// ids then the claimed one; gangs: three held then the fourth), the chair the
// claimed tile came from, two zero words.
struct TileMeldEntry
{
    int anTiles[4];
    int nFromChair;
    int anZero[2];
};

// Deck index of the k-th replacement draw from the far end of a wall that
// starts at nStart: pairs of tiles, upper tile first.
int GetWallEndIndex(int nStart, int nCards, int nCounter, int* pOutWrapped);

// Meld lists.
enum
{
    MELDS_PENG = 0,
    MELDS_CHI = 1,
    MELDS_EXPOSED_GANG = 2,
    MELDS_CONCEALED_GANG = 3,
    MELDS_ADDED_GANG = 4,
};

// Tile states of this level.
enum
{
    TILE_PENG_HELD = 10,
    TILE_PENG_CLAIMED = 30,
    TILE_CHI_HELD = 14,
    TILE_CHI_CLAIMED = 34,
    TILE_GANG_HELD = 12,
    TILE_GANG_CLAIMED = 32,
    TILE_FLOWER = 16,
};

// State word bits of this level.
enum
{
    STATE_OWN_TURN = 0x100,
    STATE_DISCARD_OPEN = 0x400,
    STATE_AFTER_CHI = 0x20,
    STATE_AFTER_PENG = 0x40,
    STATE_AFTER_GANG = 0x80,
    STATE_LOW_MARKS = 0xE0,
    STATE_REQUESTS_BLOCKED = 0x1000000,
    STATE_ROB_EXPOSED = 0x2000000,
    STATE_ROB_CONCEALED = 0x4000000,
    STATE_ROB_FURTHER = 0x8000000,
};

// Claim words and pass words of this level.
enum
{
    CLAIM_PENG = 1,
    CLAIM_GANG = 2,
    CLAIM_CHI = 4,
    CLAIM_HU = 8,
    PASS_UNCONTESTED = 0x20,
};

// Gang kinds of a request (offset 36) and rob kinds (offset 28).
enum
{
    GANG_ON_DISCARD = 1,
    GANG_ADDED = 2,
    GANG_CONCEALED = 4,
    ROB_EXPOSED = 1,
    ROB_CONCEALED = 2,
};

// Fan bits (word 0 of a result; evaluated when set in the fan-option word).
enum
{
    FAN_HEAVENLY = 0x100,
    FAN_EARTHLY = 0x200,
    FAN_BANKER_WIN = 0x800,
    FAN_ALL_TRIPLETS = 0x1000,
    FAN_PURE_ONE_SUIT = 0x2000,
    FAN_MIXED_ONE_SUIT = 0x4000,
    FAN_ALL_HONOURS = 0x8000,
    FAN_NO_JOKER = 0x10000,
    FAN_JOKER_AS_ITSELF = 0x20000,
    FAN_THREE_JOKERS = 0x40000,
    FAN_FOUR_JOKERS = 0x80000,
    FAN_AFTER_GANG = 0x100000,
    FAN_SINGLE_TILE = 0x200000,
    FAN_LAST_TILE = 0x400000,
    FAN_CONCEALED = 0x10000000,
    FAN_LONE_TILE = 0x20000000,
    FAN_WORD1_JOKER_RUN = 0x2,
};

// Result word bits set by SetWinFlags.
enum
{
    WIN_ON_DISCARD = 0x1000000,
    WIN_SELF_DRAWN = 0x2000000,
    WIN_ROBBED_GANG = 0x4000000,
    WIN_SEVERAL = 0x10000000,
};

enum
{
    RESULT_SIZE_LEVEL3 = 832,
    TABLE_STATE_SIZE_LEVEL3 = 10716,
    INFO_HEAD_SIZE = 196,
    MAHJONG_BLOCKS_SIZE = 4624,
    HU_REPLY_WAITING = 229100,
    HU_REPLY_FAILED = 10100,
};

class CMahjongRules : public CCardGameRules
{
public:
    CMahjongRules(int nTableNumber, int nTableValue, int nLevelUnit, int nChairCount, int nOptions,
                  int nOptions2, int nActionLimit, const CardGameSettings& cards,
                  const MahjongSettings& mahjong, const TileScheme& scheme);
    ~CMahjongRules() override;

    // --- construction and reset ----------------------------------------------
    void Reset(int bAll) override;

    // --- banker and dice -----------------------------------------------------
    int RollDice() override;
    int StartRound(int* pOutChair, const RoundStartValues& values) override;
    int ChooseFirstBanker() override;
    // Updates the streak, then returns the next banker stored in the result.
    int ChooseNextBanker(const unsigned char* pResult, int nArg) override;
    virtual int GetNextBanker(const unsigned char* pResult);
    virtual int UpdateBankerStreak(const unsigned char* pResult);

    // --- wall, deal and draws ------------------------------------------------
    int GetWallStartIndex() override;
    int GetSpecialCardIndex() override;
    int GetSpecialCard() override;
    virtual int GetNextTileInOrder(int nTile);
    int GetHandSize() override;
    int DealHands() override;
    int OnCardsDealt() override;
    virtual int IsWallExhausted(int nChair);
    // Deck index of the drawn tile, or -1.
    virtual int DrawCard(int nChair);
    // Tile id of the replacement tile from the far end, or -1.
    virtual int DrawReplacement(int nChair);
    virtual int SkipWallCard();

    // --- tiles, jokers and flowers -------------------------------------------
    int GetCardSuit(int nId) override;
    int GetCardRank(int nId) override;
    int IsSpecialCard(int nId) override;
    virtual int IsFlowerCard(int nId);
    virtual int CountJokersInHand(int nChair);
    virtual int FindFlowerInHand(int nChair);
    virtual int DeclareFlowerAndDraw(int nChair, int nTile);
    virtual int ApplyFlower(const OperationRequest& request);
    virtual int CheckFlowerRequest(const OperationRequest& request);
    virtual int CanDeclareFlower(int nChair, int nTile);
    virtual int CountJokerDiscard(int nChair, int nTile);
    virtual int EndJokerDiscardRun(int nChair, int nTile);
    int ChooseAutoDiscard(OperationRequest* pRequest) override;
    int GetLossAmount(int nAmount) override;
    int CopyBlock256(int a, const void* pSrc, int b, int c, void* pDst) override;

    // --- turn states and claim windows ---------------------------------------
    int EnterPlayState() override;
    int EnterTurnState() override;
    virtual int EnterOwnTurnState();
    virtual int SetStateAfterPeng();
    virtual int SetStateAfterChi();
    virtual int SetStateAfterGang(int nChair);
    virtual int SetChairAfterPeng(int nChair);
    virtual int SetChairAfterChi(int nChair);
    virtual int SetChairAfterGang(int nChair);
    // 1 when the chair's gang hands the turn on (0 at this level).
    virtual int GangPassesTurn(int nChair);
    virtual int PassTurn();
    int AdvanceToNextChair() override;
    virtual int IsClaimWaitOver(int nIgnored, int* pOutElapsed);
    int IsActionTimedOut(int nIgnored) override;
    virtual int CanDraw(int nChair);
    virtual int AreRequestsOpen();

    // --- claims on a discard -------------------------------------------------
    // Discards the chair's tile and offers the claims: returns the chair count,
    // 0 when the chair does not hold the tile.
    int PlayCards(int nChair, const int* pIds) override;
    virtual int GetClaimOptions(int nChair, int nTile, HuResult* pScratch, int nMask);
    virtual int CanClaimDiscard(int nChair, int nFrom);
    virtual int ClearClaimBits();
    virtual int CanPeng(int nChair, int nTile);
    virtual int CanGang(int nChair, int nTile, int nKind);
    virtual int CanAddToExposedTriplet(int nChair, int nTile);
    virtual int CanChi(int nChair, int nTile);
    virtual int CanSelfDrawnHu(int nChair, int nTile);
    virtual int HasExposedTriplet(int nChair, const int* pTiles, int nCount);
    // Removes and reports (1) the chair's peng entry holding the tiles.
    virtual int FindMeldWithCards(int nChair, const int* pTiles, int nCount);
    virtual int HasConcealedMeld(int nChair, const int* pTiles, int nCount);
    virtual int IsSameTile(int a, int b);
    virtual int FindInArray(const std::vector<int>& values, int nValue);
    virtual int CheckGangRequest(const OperationRequest& request);
    virtual int CheckPengRequest(const OperationRequest& request);
    virtual int CheckChiRequest(const OperationRequest& request);
    virtual int CheckExposedGangRequest(const OperationRequest& request);
    virtual int CheckConcealedGangRequest(const OperationRequest& request);
    virtual int CheckAddedGangRequest(const OperationRequest& request);
    virtual int IsPengOutranked(const OperationRequest& request);
    virtual int IsChiOutranked(const OperationRequest& request);
    virtual int IsGangOutranked(const OperationRequest& request);
    virtual int IsAddedGangOutranked(const OperationRequest& request);
    virtual int ArmRobGang(const OperationRequest& request);
    virtual int ClearRobGang();
    // pOut: request chair, other chair, tile, gang kind. Returns the robbing chairs.
    virtual int CollectHuClaims(const OperationRequest& request, int* pOut);
    virtual int ApplyPeng(const OperationRequest& request);
    virtual int ApplyChi(const OperationRequest& request);
    virtual int ApplyExposedGang(const OperationRequest& request);
    virtual int ApplyConcealedGang(const OperationRequest& request);
    virtual int ApplyAddedGang(const OperationRequest& request);
    virtual int OnPengApplied(const OperationRequest& request);
    virtual int OnChiApplied(const OperationRequest& request);
    virtual int OnExposedGangApplied(const OperationRequest& request);
    virtual int OnConcealedGangApplied(const OperationRequest& request);
    virtual int OnAddedGangApplied(const OperationRequest& request);
    virtual int OnFlowerApplied(const OperationRequest& request);

    // --- winning hands ---------------------------------------------------------
    virtual int CheckRegularHu(int nChair, int nTile, HuResult* pResult, int nKind);
    virtual int CheckSpecialHu(int nChair, int nTile, HuResult* pResult, int nKind);
    virtual int FindBestHu(int nChair, int nTile, HuResult* pResult, int nKind);
    virtual int GetBestHu(int nChair, int nTile, HuResult* pResult, int nKind);
    // Scores a winning result; 0 at this level (a game level supplies the score).
    virtual int ApplyFanRules(int nChair, int nTile, HuResult* pResult, int nKind);
    virtual int CheckHuRequest(const OperationRequest& request);
    virtual int CheckRobGangHu(int nChair, int nFrom, int nTile);
    virtual int CheckRobConcealedGangHu(int nChair, int nFrom, int nTile);
    virtual int CheckDiscardHu(int nChair, int nFrom, int nTile);
    virtual int CheckSelfDrawnHu(int nChair, int nFrom, int nTile);
    // Number of winners.
    virtual int ApplyHu(const OperationRequest& request);
    virtual int CollectRobGangWinners(int nGangChair, int nSkipChair, int nTile);
    virtual int CollectDiscardWinners(int nChair, int nSkipChair, int nTile);
    virtual int EvaluateSelfDrawnHu(int nChair, int nIgnored, int nTile);
    virtual int SetWinFlags(int nChair);
    virtual int GetHuReplyCode(int nChair);
    virtual int FanHeavenlyHand(int nChair, int nTile, HuResult* pResult, int nKind);
    virtual int FanEarthlyHand(int nChair, int nTile, HuResult* pResult, int nKind);
    virtual int FanBankerWin(int nChair, int nTile, HuResult* pResult, int nKind);
    virtual int FanAllTriplets(int nChair, int nTile, HuResult* pResult, int nKind);
    virtual int FanPureOneSuit(int nChair, int nTile, HuResult* pResult, int nKind);
    virtual int FanMixedOneSuit(int nChair, int nTile, HuResult* pResult, int nKind);
    virtual int FanAllHonours(int nChair, int nTile, HuResult* pResult, int nKind);
    virtual int FanNoJoker(int nChair, int nTile, HuResult* pResult, int nKind);
    virtual int FanSpecialJokerHand(int nChair, int nTile, HuResult* pResult, int nKind);
    virtual int FanThreeJokers(int nChair, int nTile, HuResult* pResult, int nKind);
    virtual int FanFourJokers(int nChair, int nTile, HuResult* pResult, int nKind);
    virtual int FanAfterGangFlag(int nChair, int nTile, HuResult* pResult, int nKind);
    virtual int FanSingleTileLeft(int nChair, int nTile, HuResult* pResult, int nKind);
    virtual int FanLastTile(int nChair, int nTile, HuResult* pResult, int nKind);
    virtual int FanJokerDiscardRun(int nChair, int nTile, HuResult* pResult, int nKind);
    virtual int FanConcealedHand(int nChair, int nTile, HuResult* pResult, int nKind);
    virtual int FanLoneTile(int nChair, int nTile, HuResult* pResult, int nKind);
    virtual int CountNonZero5(const int* pCounts);
    virtual int GetTileSuitIndex(int nCode, int bJoker);
    virtual int CountResultSuits(const HuResult& result, int* pOut);
    virtual int CountMeldSuits(int nChair, int bJoker, int* pOut);
    virtual int HasAnyMeld(int nChair);
    virtual int IsAll258(int nChair);
    virtual int GetSuitPattern(int nChair);

    // --- settlement --------------------------------------------------------------
    int CalcScores(unsigned char* pResult, int a, int b, int* pScores) override;
    virtual int CalcLiablePayer(unsigned char* pResult, int a, int b, int* pScores);
    virtual int CalcFinalScores();
    int GetResultBankerFlag(const unsigned char* pResult, int a, int nChair) override;
    int ComputeStakeDeltas(const unsigned char* pResult, int a, int* pStakeDeltas, int* pSecondDeltas) override;

    // --- records -----------------------------------------------------------------
    int GetTableStateSize() override;
    int FillTableState(unsigned char* pOut, int nSize, int nChair, int bNoHand) override;
    int GetResultSize() override;
    int FillResult(unsigned char* pOut, int a, int b) override;
    // The 196-byte head of StartInfo and GameSnapshot.
    virtual int FillInfoHead(unsigned char* pOut, int nSize);
    // The blocks after the head (pBlocks is the record + 196, nSize the rest).
    virtual int FillPlayerBlocks(unsigned char* pBlocks, int nSize, int nChair, int bNoHand);

    // --- read access -------------------------------------------------------------
    int GetBankerStreak() const { return m_nBankerStreak; }
    int GetDealtCount() const { return m_nDealtCount; }
    int GetReplacementDraws() const { return m_nReplacementDraws; }
    int GetDrawPosition() const { return m_nDrawPosition; }
    int GetClaimWord(int nChair) const { return m_anClaimWord[nChair]; }
    int GetPassWord(int nChair) const { return m_anPassWord[nChair]; }
    int GetHuValue(int nChair) const { return m_anHuValue[nChair]; }
    const HuResult& GetHuResult(int nChair) const { return m_aHuResults[nChair]; }
    int GetWinner() const { return m_nWinner; }
    int GetWinnerCount() const { return m_nWinnerCount; }
    int GetWinningCard() const { return m_nWinningCard; }
    int GetWinningDiscarder() const { return m_nWinningDiscarder; }
    int GetAfterGangFlag() const { return m_nAfterGang; }
    int GetJokerRunChair() const { return m_nJokerRunChair; }
    int GetJokerRunLength() const { return m_nJokerRunLength; }
    const std::vector<TileMeldEntry>& GetMelds(int nList, int nChair) const { return m_aMelds[nList][nChair]; }
    const std::vector<int>& GetDiscards(int nChair) const { return m_aDiscards[nChair]; }
    const std::vector<int>& GetFlowers(int nChair) const { return m_aFlowers[nChair]; }
    int GetDrawCount(int nChair) const { return m_anDrawCount[nChair]; }
    int GetTakenMelds(int nFrom, int nChair) const;
    HandContext MakeHandContext() const;

protected:
    int IsMahjongChair(int nChair) const { return nChair >= 0 && nChair < MAHJONG_CHAIRS && nChair < m_nChairCount; }
    int ClaimWindowMs() const { return m_nClaimWait * 1000 - 1000; }
    int IsWallIndex(int nIndex) const { return nIndex >= 0 && nIndex < static_cast<int>(m_deck.size()); }
    // The chair's tally, less one tile of the code when the tile is already held.
    void CopyTallyForHu(int nChair, int nTile, int nKind, int* pCounts);
    int DiscardCommonChecks(const OperationRequest& request);
    int IsOpenJokerRun() const;
    void AddMeld(int nList, int nChair, const int* pTiles, int nFrom);
    void TakeFromDiscards(int nFrom, int nTile);
    int WinsRegularly(int nChair, int nTile, int nKind);
    int RecordWinners(int nSkipChair, int nDiscarder, int nTile);
    int TakeDiscardIntoMeld(const OperationRequest& request, int nList, int nHeld, int nHeldState, int nClaimedState);
    void MoveToMeld(int nChair, int nTile, int nState, int bFromTally);
    int OtherChairHasBits(int nChair, int nExcept, int nBits) const;

    int m_nClaimWait;
    int m_nValue2;
    int m_nFanOptions;
    int m_nValue4;
    int m_anReserved3[2];
    int m_bSomeUserBit1;
    int m_nBankerStreak;
    int m_nSecondJoker;
    int m_nDealtCount;
    int m_nReplacementDraws;
    int m_nDrawPosition;
    int m_anClaimWord[MAHJONG_CHAIRS];
    int m_anPassWord[MAHJONG_CHAIRS];
    int m_nRobTile;
    int m_nRobGangChair;
    int m_nRobFromChair;
    int m_anJokerDiscards[MAHJONG_CHAIRS];
    int m_nJokerRunChair;
    int m_nJokerRunLength;
    int m_nAfterGang;
    uint32_t m_nRobStamp;
    std::vector<TileMeldEntry> m_aMelds[MAHJONG_MELD_LISTS][MAHJONG_CHAIRS];
    std::vector<int> m_aDiscards[MAHJONG_CHAIRS];
    std::vector<int> m_aFlowers[MAHJONG_CHAIRS];
    int m_anPengTaken[MAHJONG_CHAIRS][MAHJONG_CHAIRS];   // [from][claiming chair]
    int m_anChiTaken[MAHJONG_CHAIRS][MAHJONG_CHAIRS];
    int m_anGangTaken[MAHJONG_CHAIRS][MAHJONG_CHAIRS];
    int m_anDrawCount[MAHJONG_CHAIRS];
    int m_anHuValue[MAHJONG_CHAIRS];
    HuResult m_aHuResults[MAHJONG_CHAIRS];
    int m_nWinningDiscarder;
    int m_nWinner;
    int m_nWinnerCount;
    int m_nWinningCard;
    TileScheme m_scheme;
};
