// The cards of the four-colour game and the records and helpers shared by the
// rules engine and the client.
//
//   [ids]        card id 0..116 (-1 none), kind, shape, CardCode, classes, names
//   [MELD]       a meld on the table (24 bytes, travels in the round records)
//   [Hu]         HuDecomposition: a hand split into melds (720 bytes)
//   [points]     meld points, in a decomposition and on the table
//   [tallies]    code-count arrays and the helpers over card lists
//   [chi]        chi options of a card against a hand
//   [misc]       ShuffleCards, SortPairsByKey, FillMinusOne
#pragma once

#include <cstddef>
#include <cstdint>

class IRandomSource;

// [ids] -----------------------------------------------------------------------
constexpr int kCardCount = 117;     // ids 0..116
constexpr int kNoCard = -1;
constexpr int kCodeCount = 38;      // CardCode 0..37 indexes a code-count array
constexpr int kTallySize = 64;      // per-chair tallies hold 64 counts, 0..37 used
constexpr int kValuesPerSuit = 8;
constexpr int kExtraKind = 4;       // ids 112..116
constexpr int kMaxHandCards = 21;   // 20 dealt plus the card being tested
constexpr int kChairCount = 4;

inline bool IsValidCard(int nCard) { return nCard >= 0 && nCard < kCardCount; }

// The second argument is unused; both also serve as suit and rank hooks.
int GetCardKind(int nCard, int nOptions = 0);
int GetCardShape(int nCard, int nOptions = 0);
int GetCardCode(int nCard);                 // kind * 8 + shape; 0 for -1

bool IsJiangCard(int nCard);                // shape 1 of a colour
bool IsBingCard(int nCard);                 // shape 7 of a colour
bool IsExtraKindCard(int nCard);            // kind 4
bool IsPlainCard(int nCard);                // shapes 2..6 of a colour

// GBK name of a code; "" for the empty codes and anything out of range.
const char* GetCardName(int nCode);

// [MELD] ----------------------------------------------------------------------
enum MeldType : int32_t {
    MELD_SINGLE = 1,        // single jiang or bing
    MELD_PAIR = 2,
    MELD_TRIPLE_HELD = 3,
    MELD_RUN = 4,           // 1-2-3 or 4-5-6 of one colour
    MELD_EXTRA = 5,         // single extra card
    MELD_PENG = 6,          // triple completed by the open card
    MELD_CHI_PAIR = 7,
    MELD_CHI_RUN = 8,
    MELD_DEALT_FOUR = 9,    // four of a code held at the deal
    MELD_GANG = 10,         // four of a code; a quad in a decomposition
    MELD_GANG_ON_PENG = 11, // client only: a gang onto the chair's own peng
};

struct MELD {
    int32_t card0;  // for a claimed meld the claimed card
    int32_t card1;
    int32_t card2;
    int32_t card3;
    int32_t chair;  // the chair the claimed card came from; the owner when declared
    int32_t type;
};
static_assert(sizeof(MELD) == 24, "MELD layout");
static_assert(offsetof(MELD, chair) == 16 && offsetof(MELD, type) == 20, "MELD layout");

MELD MakeMeld(int nType, int nChair, int nCard0, int nCard1 = kNoCard, int nCard2 = kNoCard,
              int nCard3 = kNoCard);

// [Hu] ------------------------------------------------------------------------
constexpr int kMaxDecompositionMelds = 21;

struct HuEntry {
    int32_t type;
    int32_t codes[4];       // CardCode values, -1 where empty
    int32_t reserved[2];
};
static_assert(sizeof(HuEntry) == 28, "HuEntry layout");

struct HuDecomposition {
    int32_t reserved[32];   // zero; a settled copy carries points and amount in [0], [1]
    int32_t count;
    HuEntry entries[kMaxDecompositionMelds];
};
static_assert(sizeof(HuDecomposition) == 720, "HuDecomposition layout");
static_assert(offsetof(HuDecomposition, count) == 128, "HuDecomposition layout");
static_assert(offsetof(HuDecomposition, entries) == 132, "HuDecomposition layout");

// Appends {type, codes..., 0, 0}; refuses (0) when the decomposition is full.
int AppendDecompositionMeld(HuDecomposition& hu, int nType, int nFirst, int nSecond = -1,
                            int nThird = -1, int nFourth = -1);

// [points] --------------------------------------------------------------------
int GetMeldPoints(int nType);       // in a decomposition
int GetTableMeldPoints(int nType);  // on the table
int CountMeldPoints(const HuDecomposition& hu);
int CountTablePoints(const MELD* pMelds, int nCount);

// [tallies] -------------------------------------------------------------------
// Adds one count per valid id to a code-count array of at least kCodeCount entries;
// ids outside 0..116 are ignored.
void TallyCards(const int* pCards, int nCount, int* pCodeCounts);
int CountCardsOfCode(const int* pCards, int nCount, int nCode);

// 1 when the cards hold exactly two of the card's code.
int FormsPair(const int* pCards, int nCount, int nCard);
// 2 when the cards hold exactly three of the card's code.
int FormsTriplet(const int* pCards, int nCount, int nCard);

// Takes, for each code with a count in pCodeCounts (kCodeCount entries, ascending),
// that many ids of the code from the card list; pOut is first filled with -1 for nMax
// entries. Returns the number of ids written.
int SelectCardsByCode(const int* pCodeCounts, const int* pCards, int nCount, int* pOut, int nMax);

// [chi] -----------------------------------------------------------------------
struct ChiOptions {
    MELD aOptions[2];   // the run first, then the pair
    int nCount = 0;
};

void CollectChiOptions(int nCard, int nChair, const int* pCards, int nCount, ChiOptions& out);
// 8 when the card allows at least one chi option against the cards, else 0.
int CanChiWith(const int* pCards, int nCount, int nCard);

// [misc] ----------------------------------------------------------------------
// Fills pOut with a random permutation of 0..nCount+nExtra-1; 0 when it does not fit.
int ShuffleCards(int* pOut, int nCapacity, int nCount, int nExtra, IRandomSource& random);
// Exchange sort ascending by key, never swapping equal keys.
void SortPairsByKey(int* pValues, int* pKeys, int nCount);
// Fills nCount words with -1; returns -1.
int FillMinusOne(int32_t* pValues, int nCount);
