// The four fixed-layout round records: little-endian int32 fields, laid out
// byte for byte as they travel between the table host and the client.
//
//   InfoHead, PlayerBlocks   the common start of StartInfo and GameSnapshot
//   StartInfo     2768 bytes: head, blocks, running totals
//   GameSnapshot  2704 bytes: head and blocks
//   RoundResult   2116 bytes: outcome and settlement of a round
//   TableState   10716 bytes: a dump of the rules object for a host
//
// WriteX(record, out, size) -> bytes written, 0 when size is too small.
// ReadX(in, size, record)   -> 1, or 0 for a body shorter than the record or
// holding a count, chair or card id outside its range (record left unspecified).
#pragma once

#include "rules/FourColorCards.h"

#include <cstddef>
#include <cstdint>

// The level-2 arrays of TableState use this size too, while level-3 and level-4 arrays have
// kChairCount places. CTableRulesBase leaves places past its own chair count at 0, or at -1 for
// teams.
constexpr int kRecordChairs = 8;    // per-chair arrays of the level-1 regions
constexpr int kWallCards = 36;      // cards left in the wall after the deal

// 32 bytes of text and 41 int32 values give 196 bytes with no padding. Field order is the wire
// order, so a field cannot be moved or inserted without changing the format and the walk in
// RoundRecords.cpp.
struct InfoHead {
    // Has room for the 30 hex digits and the terminator that MakeRoundId produces.
    char szRoundId[32];
    int32_t nTableRound;
    int32_t nStakeMultiple;
    int32_t nBaseStake;
    int32_t nBanker;
    int32_t nBankerStreak;
    // -1 or a chair; the readers refuse anything else, as they do for nBanker, nStartChair and
    // nLeadChair.
    int32_t nCurrentChair;
    int32_t nState;
    int32_t nReserved60;        // level 3: 8 when the banker could win at once
    int32_t nStartChair;
    int32_t nLeadChair;
    int32_t nActionSeconds;
    int32_t nSecondLimit;
    int32_t nFirstLimit;
    int32_t bAllDepositMode;
    int32_t bAllUserBit4000;
    int32_t anDice[4];
    int32_t bSomeUserBit1;
    int32_t bOption100Clear;
    int32_t bOption20000000;
    int32_t bOption40000000;
    int32_t bOption80000000;
    int32_t nWallStart;
    int32_t nSpecialIndex;
    // This field, nSecondJoker and nSpecialIndexCard must each be a valid card id or kNoCard to be
    // read back.
    int32_t nSpecialCard;
    int32_t nSecondJoker;
    int32_t nSpecialIndexCard;
    int32_t nReplacementDraws;
    int32_t nDrawPosition;
    int32_t nClaimWait;
    int32_t nHeadMode;
    // Fills offsets 164 to 195, so the blocks start at 196 in both enclosing records.
    int32_t anReserved164[8];
};

// With four chairs and 21 places per hand the parts take 2016, 16, 336, 16, 16, 8, 16 and 84
// bytes, together 2508.
struct PlayerBlocks {
    // anMeldCount holds one count per chair for these rows, and the readers limit it to the row
    // length.
    MELD aMelds[kChairCount][kMaxHandCards];
    int32_t anMeldCount[kChairCount];
    int32_t anPassed[kChairCount][kMaxHandCards];
    int32_t anPassedCount[kChairCount];
    int32_t anOperation[kChairCount];
    // The readers accept kNoCard here and -1 in nLastCardChair, so a record without a last card is
    // valid.
    int32_t nLastCard;
    int32_t nLastCardChair;
    int32_t anHeldCount[kChairCount];
    // One row of cards only, unlike the counts before it: anHeldCount covers all chairs, but there
    // is room for a single hand.
    int32_t anHand[kMaxHandCards];
};

struct GameSnapshot {
    InfoHead head;
    PlayerBlocks blocks;
};

// The first 2704 bytes are laid out as in GameSnapshot, so head and blocks sit at the same offsets
// in both.
struct StartInfo {
    InfoHead head;
    PlayerBlocks blocks;
    int32_t anStakeTotal[kChairCount];
    int32_t anSecondTotal[kChairCount];
    int32_t anThirdTotal[kChairCount];
    int32_t anReserved2752[4];
};

// CTableRulesBase fills level 1 as raw bytes, not through this struct. The RR_ constants in
// TableRulesBase.cpp repeat the level-1 offsets, so a change here must be made there too; the
// checks below do not see those constants.
struct RoundResult {
    // level 1
    int32_t nResultWord;
    // FillResult ORs flags into this word, so bits set earlier in the same buffer survive.
    int32_t nResultFlags;
    int32_t nChairCount;
    int32_t nTableRound;
    int32_t nBanker;
    // Places past the table's chair count hold -1, not 0, because team 0 is a real team.
    int32_t anTeam[kRecordChairs];
    int32_t nBankerFlag;
    int32_t anScoreDelta[kRecordChairs];
    int32_t anRoundValue1[kRecordChairs];
    int32_t anRoundPoints[kRecordChairs];
    int32_t nBaseStake;
    // First filled with the multiple of the round, then replaced at the end of ProcessRoundResult
    // by one computed from the users' current deposits.
    int32_t nStakeMultiple;
    // Scores and deposits are the values before settlement. The new ones are these plus
    // anStakeDelta and anSecondDelta, with deposits not going below 0.
    int32_t anScore[kRecordChairs];
    int32_t anDeposit[kRecordChairs];
    // Base stake times round points; anMultiplePoints is the same points times nStakeMultiple.
    // With stake 5, multiple 2 and 3 points they hold 15 and 6.
    int32_t anStakePoints[kRecordChairs];
    int32_t anMultiplePoints[kRecordChairs];
    int32_t anStakeDelta[kRecordChairs];
    int32_t anSecondDelta[kRecordChairs];
    int32_t anFee[kRecordChairs];
    // Level reached after the round, or the user's unchanged level when the round was cancelled.
    int32_t anLevel[kRecordChairs];
    // Each title has 15 usable bytes, since CopyGbkField keeps the last one for the terminator.
    char aszTitle[kRecordChairs][16];
    int32_t anReserved544[4];
    // level 2
    int32_t anReserved560[5];
    // level 3
    int32_t anMeldList2[kChairCount];
    int32_t anMeldList3[kChairCount];
    int32_t anMeldList4[kChairCount];
    int32_t anFlowerCount[kChairCount];
    int32_t anHuValue[kChairCount];
    int32_t anHuFlag[kChairCount];
    int32_t nFromChair;
    int32_t nWinner;
    int32_t nWinningCard;
    int32_t nBankerStreak;
    int32_t nNextBanker;
    int32_t nLiableUser;
    // The reader allows 0 to kChairCount, so several winners in one round can be represented.
    int32_t nWinnerCount;
    int32_t anReserved704[32];
    // level 4
    int32_t anHeldCount[kChairCount];
    int32_t anHeld[kChairCount][kMaxHandCards];
    int32_t anWall[kWallCards];
    // At most kWallCards; a value equal to it means anWall is full.
    int32_t nWallCount;
    // Takes offsets 1332 to 2051, that is 720 bytes, so a change in the size of HuDecomposition
    // moves the fields after it and trips the level-4 check.
    HuDecomposition winnerHu;
    int32_t anGangCount[kChairCount];
    int32_t anDealtFourCount[kChairCount];
    int32_t anReserved2084[8];
};

// A level-3 tile meld entry.
struct TileMeld {
    // Seven int32 values make 28 bytes; six entries for each of four chairs plus four counts make
    // a TileMeldList of 688.
    int32_t anCards[4];
    int32_t nFromChair;
    int32_t anReserved[2];
};

struct TileMeldList {
    TileMeld aEntries[kChairCount][6];
    int32_t anCount[kChairCount];
};

struct CardRow36 {
    int32_t anCards[kChairCount][36];
    int32_t anCount[kChairCount];
};

// Names that share a declaration still lie one after another in the written order.
// CTableRulesBase::FillTableState writes level 1 as raw bytes, the last word at offset 432, and
// leaves the rest of the buffer zero.
struct TableState {
    // level 1
    int32_t nTableValue, nLevelUnit, nChairCount, nOptions, nActionLimit;
    int32_t anSeatValue[kRecordChairs];
    int32_t anSeatUserFlags[kRecordChairs];
    // Each is 1 only when every seat had flag 0x2, 0x4 or 0x4000 respectively at the start of the
    // round.
    int32_t bAllUserBit2, bAllDepositMode, bAllUserBit4000;
    int32_t nRequestedStake, nMinDeposit, nFeeUnit, nLossCap, nFeePercent;
    int32_t nReserved116;
    int32_t nMatchValue, nTableRound;
    int32_t nBanker;
    int32_t anTeam[kRecordChairs];
    int32_t anDice[4];
    int32_t nState;
    int32_t nCurrentChair;
    // Milliseconds of finished turns; the running turn is reported in nTurnElapsed and joins this
    // sum when the turn passes on.
    int32_t anTurnTime[kRecordChairs];
    int32_t anReserved4[kRecordChairs];
    int32_t anReserved5[kRecordChairs];
    int32_t anChairState[kRecordChairs];
    int32_t nBaseStake, nStakeMultiple;
    int32_t nResultWord;
    int32_t anRoundValue1[kRecordChairs];
    int32_t anRoundPoints[kRecordChairs];
    int32_t anActionCount[kRecordChairs];
    int32_t nTurnElapsed;
    // Flags of the last finished round, kept through the reset that follows it.
    int32_t nResultFlags;
    int32_t bSomeChairFlag1;
    int32_t anReserved436[2];
    // level 2
    int32_t nCardCount, nCopiesPerCode, nLargestHand, nBottomCount, nCodeCount, nValuesPerSuit,
        nShortCodeCount;
    int32_t anConfig[16];
    int32_t nActionSeconds, nSecondLimit, nFirstLimit, nHighBid, nLowBid, nDefaultBid,
        nStartChair, nLeadChair;
    int32_t anBottomCards[32];
    int32_t anHand[kRecordChairs][64];
    int32_t nBidCount;
    // 32 bids of seven words; the reader holds nBidCount to 0 to 32 to match.
    int32_t aanBids[32][7];
    int32_t nWinningBid, nWallStart, nSpecialIndex, nSpecialCard;
    int32_t nPointsTotal;
    int32_t anChairCards[kRecordChairs][64];
    int32_t anChairWord[kRecordChairs];
    int32_t nWordAfterPlayStamp;
    int32_t anReserved5748[4];
    // level 3
    int32_t nClaimWait, nSecondValue, nFanOptions, nFourthValue;
    int32_t anReserved5780[2];
    int32_t bSomeUserBit1, nBankerStreak, nSecondJoker, nDealtCount, nReplacementDraws,
        nDrawPosition;
    int32_t anClaimWord[kChairCount];
    int32_t anPassWord[kChairCount];
    int32_t nRobCard, nRobChair, nRobSecondChair;
    int32_t anJokersDiscarded[kChairCount];
    int32_t nJokerRunChair, nJokerRunLength, bAfterGang;
    int32_t aanLevel3[3][16];
    // Five lists of 688 bytes run from 6076 to 9515; passed follows at 9516 and flowers at 10108.
    TileMeldList aMeldLists[5];
    CardRow36 passed;
    CardRow36 flowers;
    int32_t anReserved10700[4];
};

// Static layout checks: a packing or ordering slip fails the build.
static_assert(sizeof(InfoHead) == 196, "InfoHead size");
// Named fields are tied to literal offsets because swapping two int32 fields leaves the size
// unchanged and would get past the size check.
static_assert(offsetof(InfoHead, nTableRound) == 32 && offsetof(InfoHead, nBanker) == 44 &&
                  offsetof(InfoHead, nCurrentChair) == 52 && offsetof(InfoHead, nState) == 56 &&
                  offsetof(InfoHead, nStartChair) == 64 && offsetof(InfoHead, nActionSeconds) == 72 &&
                  offsetof(InfoHead, nSecondLimit) == 76 && offsetof(InfoHead, anDice) == 92 &&
                  offsetof(InfoHead, bSomeUserBit1) == 108 && offsetof(InfoHead, nWallStart) == 128 &&
                  offsetof(InfoHead, nSpecialIndexCard) == 144 &&
                  offsetof(InfoHead, nDrawPosition) == 152 && offsetof(InfoHead, nClaimWait) == 156 &&
                  offsetof(InfoHead, nHeadMode) == 160 && offsetof(InfoHead, anReserved164) == 164,
              "InfoHead offsets");
static_assert(sizeof(PlayerBlocks) == 2508, "PlayerBlocks size");
static_assert(offsetof(GameSnapshot, blocks) == 196, "GameSnapshot offsets");
// 196 is added because offsetof counts from the start of PlayerBlocks while the literals are
// offsets in the full record.
static_assert(196 + offsetof(PlayerBlocks, anMeldCount) == 2212 &&
                  196 + offsetof(PlayerBlocks, anPassed) == 2228 &&
                  196 + offsetof(PlayerBlocks, anPassedCount) == 2564 &&
                  196 + offsetof(PlayerBlocks, anOperation) == 2580 &&
                  196 + offsetof(PlayerBlocks, nLastCard) == 2596 &&
                  196 + offsetof(PlayerBlocks, nLastCardChair) == 2600 &&
                  196 + offsetof(PlayerBlocks, anHeldCount) == 2604 &&
                  196 + offsetof(PlayerBlocks, anHand) == 2620,
              "PlayerBlocks offsets");
static_assert(sizeof(GameSnapshot) == 2704, "GameSnapshot size");
static_assert(sizeof(StartInfo) == 2768, "StartInfo size");
static_assert(offsetof(StartInfo, blocks) == 196 && offsetof(StartInfo, anStakeTotal) == 2704 &&
                  offsetof(StartInfo, anSecondTotal) == 2720 &&
                  offsetof(StartInfo, anThirdTotal) == 2736 &&
                  offsetof(StartInfo, anReserved2752) == 2752,
              "StartInfo offsets");
static_assert(sizeof(RoundResult) == 2116, "RoundResult size");
static_assert(offsetof(RoundResult, nChairCount) == 8 && offsetof(RoundResult, nBanker) == 16 &&
                  offsetof(RoundResult, anTeam) == 20 && offsetof(RoundResult, nBankerFlag) == 52 &&
                  offsetof(RoundResult, anScoreDelta) == 56 &&
                  offsetof(RoundResult, anRoundPoints) == 120 &&
                  offsetof(RoundResult, nBaseStake) == 152 && offsetof(RoundResult, anScore) == 160 &&
                  offsetof(RoundResult, anDeposit) == 192 &&
                  offsetof(RoundResult, anStakePoints) == 224 &&
                  offsetof(RoundResult, anMultiplePoints) == 256 &&
                  offsetof(RoundResult, anStakeDelta) == 288 &&
                  offsetof(RoundResult, anSecondDelta) == 320 && offsetof(RoundResult, anFee) == 352 &&
                  offsetof(RoundResult, anLevel) == 384 && offsetof(RoundResult, aszTitle) == 416 &&
                  offsetof(RoundResult, anReserved544) == 544,
              "RoundResult level-1 offsets");
static_assert(offsetof(RoundResult, anMeldList2) == 580 && offsetof(RoundResult, anFlowerCount) == 628 &&
                  offsetof(RoundResult, anHuValue) == 644 && offsetof(RoundResult, anHuFlag) == 660 &&
                  offsetof(RoundResult, nFromChair) == 676 && offsetof(RoundResult, nWinner) == 680 &&
                  offsetof(RoundResult, nWinningCard) == 684 &&
                  offsetof(RoundResult, nBankerStreak) == 688 &&
                  offsetof(RoundResult, nNextBanker) == 692 &&
                  offsetof(RoundResult, nLiableUser) == 696 &&
                  offsetof(RoundResult, nWinnerCount) == 700 &&
                  offsetof(RoundResult, anReserved704) == 704,
              "RoundResult level-3 offsets");
static_assert(offsetof(RoundResult, anHeldCount) == 832 && offsetof(RoundResult, anHeld) == 848 &&
                  offsetof(RoundResult, anWall) == 1184 && offsetof(RoundResult, nWallCount) == 1328 &&
                  offsetof(RoundResult, winnerHu) == 1332 &&
                  offsetof(RoundResult, anGangCount) == 2052 &&
                  offsetof(RoundResult, anDealtFourCount) == 2068 &&
                  offsetof(RoundResult, anReserved2084) == 2084,
              "RoundResult level-4 offsets");
static_assert(sizeof(TileMeld) == 28 && sizeof(TileMeldList) == 688 && sizeof(CardRow36) == 592,
              "TableState parts");
static_assert(sizeof(TableState) == 10716, "TableState size");
// FillTableState uses the same numbers as literals, so an offset changed here has to change there
// as well.
static_assert(offsetof(TableState, anSeatValue) == 20 && offsetof(TableState, anSeatUserFlags) == 52 &&
                  offsetof(TableState, bAllUserBit2) == 84 &&
                  offsetof(TableState, nRequestedStake) == 96 &&
                  offsetof(TableState, nMatchValue) == 120 && offsetof(TableState, nBanker) == 128 &&
                  offsetof(TableState, anTeam) == 132 && offsetof(TableState, anDice) == 164 &&
                  offsetof(TableState, nState) == 180 && offsetof(TableState, anTurnTime) == 188 &&
                  offsetof(TableState, anReserved4) == 220 && offsetof(TableState, nBaseStake) == 316 &&
                  offsetof(TableState, nResultWord) == 324 &&
                  offsetof(TableState, anRoundValue1) == 328 &&
                  offsetof(TableState, anActionCount) == 392 &&
                  offsetof(TableState, nTurnElapsed) == 424 &&
                  offsetof(TableState, nResultFlags) == 428 &&
                  offsetof(TableState, bSomeChairFlag1) == 432,
              "TableState level-1 offsets");
static_assert(offsetof(TableState, nCardCount) == 444 && offsetof(TableState, anConfig) == 472 &&
                  offsetof(TableState, nActionSeconds) == 536 &&
                  offsetof(TableState, anBottomCards) == 568 && offsetof(TableState, anHand) == 696 &&
                  offsetof(TableState, nBidCount) == 2744 && offsetof(TableState, aanBids) == 2748 &&
                  offsetof(TableState, nWinningBid) == 3644 &&
                  offsetof(TableState, nPointsTotal) == 3660 &&
                  offsetof(TableState, anChairCards) == 3664 &&
                  offsetof(TableState, anChairWord) == 5712 &&
                  offsetof(TableState, nWordAfterPlayStamp) == 5744 &&
                  offsetof(TableState, anReserved5748) == 5748,
              "TableState level-2 offsets");
static_assert(offsetof(TableState, nClaimWait) == 5764 && offsetof(TableState, nSecondValue) == 5768 &&
                  offsetof(TableState, nFanOptions) == 5772 &&
                  offsetof(TableState, bSomeUserBit1) == 5788 &&
                  offsetof(TableState, anClaimWord) == 5812 &&
                  offsetof(TableState, anPassWord) == 5828 && offsetof(TableState, nRobCard) == 5844 &&
                  offsetof(TableState, anJokersDiscarded) == 5856 &&
                  offsetof(TableState, nJokerRunChair) == 5872 &&
                  offsetof(TableState, aanLevel3) == 5884 && offsetof(TableState, aMeldLists) == 6076 &&
                  offsetof(TableState, passed) == 9516 && offsetof(TableState, flowers) == 10108 &&
                  offsetof(TableState, anReserved10700) == 10700,
              "TableState level-3 offsets");

// Parts of a record, for fillers that build one region at a time.
int WriteInfoHead(const InfoHead& head, unsigned char* pOut, size_t nSize);
// Writing starts at pOut itself, so for a record in progress the caller passes its buffer plus 196
// and the room left from there.
int WritePlayerBlocks(const PlayerBlocks& blocks, unsigned char* pOut, size_t nSize);
int WriteHuDecomposition(const HuDecomposition& hu, unsigned char* pOut, size_t nSize);

int WriteStartInfo(const StartInfo& info, unsigned char* pOut, size_t nSize);
int ReadStartInfo(const unsigned char* pIn, size_t nSize, StartInfo& info);
int WriteGameSnapshot(const GameSnapshot& snap, unsigned char* pOut, size_t nSize);
int ReadGameSnapshot(const unsigned char* pIn, size_t nSize, GameSnapshot& snap);
int WriteRoundResult(const RoundResult& result, unsigned char* pOut, size_t nSize);
int ReadRoundResult(const unsigned char* pIn, size_t nSize, RoundResult& result);
int WriteTableState(const TableState& state, unsigned char* pOut, size_t nSize);
int ReadTableState(const unsigned char* pIn, size_t nSize, TableState& state);
