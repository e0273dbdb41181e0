/*
 * Turns card ids into codes and answers questions about lists of cards with them: meld points,
 * tallies, pair and triplet tests, and chi options. GetCardCode is the common key: the tally
 * helpers count by it, SelectCardsByCode goes back from counts to concrete ids, and
 * CollectChiOptions chains the two to build melds from real cards. The functions keep no state
 * between calls, and the caller owns the buffers they fill.
 */
#include "rules/FourColorCards.h"

#include "rules/RandomSource.h"

// [ids] -----------------------------------------------------------------------
int GetCardKind(int nCard, int /*nOptions*/)
{
    // Kinds are blocks of 28 ids, so 0..27 give 0 and 112..116 give 4. Division truncates toward
    // zero, so -1 would also give kind 0; the callers here test IsValidCard first.
    return nCard / 28;
}

int GetCardShape(int nCard, int /*nOptions*/)
{
    // Ids seven apart within a kind are copies of one card: 2, 9, 16 and 23 all give shape 3.
    return nCard < 0 ? 0 : nCard % 7 + 1;
}

int GetCardCode(int nCard)
{
    if (!IsValidCard(nCard))
        return 0;
    // Id 30 has kind 1 and shape 3, hence code 11. Shapes start at 1, so codes 0, 8, 16, 24 and 32
    // belong to no card, and 0 can stand for an invalid id.
    return GetCardKind(nCard) * kValuesPerSuit + GetCardShape(nCard);
}

bool IsJiangCard(int nCard)
{
    // The kind test is needed because id 112 also has shape 1.
    return IsValidCard(nCard) && GetCardKind(nCard) != kExtraKind && GetCardShape(nCard) == 1;
}

bool IsBingCard(int nCard)
{
    return IsValidCard(nCard) && GetCardKind(nCard) != kExtraKind && GetCardShape(nCard) == 7;
}

bool IsExtraKindCard(int nCard)
{
    return IsValidCard(nCard) && GetCardKind(nCard) == kExtraKind;
}

bool IsPlainCard(int nCard)
{
    return IsValidCard(nCard) && !IsJiangCard(nCard) && !IsBingCard(nCard) && !IsExtraKindCard(nCard);
}

const char* GetCardName(int nCode)
{
    static const char* const s_apNames[kCodeCount] = {
        "",
        "白将", "白仕", "白相", "白车", "白马", "白炮", "白兵", "",
        "蓝将", "蓝仕", "蓝相", "蓝车", "蓝马", "蓝炮", "蓝兵", "",
        "黄将", "黄仕", "黄相", "黄车", "黄马", "黄炮", "黄兵", "",
        "红将", "红仕", "红相", "红车", "红马", "红炮", "红兵", "",
        "公", "侯", "伯", "男", "子",
    };
    return nCode >= 0 && nCode < kCodeCount ? s_apNames[nCode] : "";
}

// [MELD] ----------------------------------------------------------------------
MELD MakeMeld(int nType, int nChair, int nCard0, int nCard1, int nCard2, int nCard3)
{
    return MELD{nCard0, nCard1, nCard2, nCard3, nChair, nType};
}

// [Hu] ------------------------------------------------------------------------
int AppendDecompositionMeld(HuDecomposition& hu, int nType, int nFirst, int nSecond, int nThird,
                            int nFourth)
{
    // The count is checked before it is used as an index, so a full list is left unchanged.
    if (hu.count < 0 || hu.count >= kMaxDecompositionMelds)
        return 0;
    hu.entries[hu.count++] = HuEntry{nType, {nFirst, nSecond, nThird, nFourth}, {0, 0}};
    return 1;
}

// [points] --------------------------------------------------------------------
int GetMeldPoints(int nType)
{
    // Types without a case, such as the two pair types, score 0.
    switch (nType) {
    case MELD_SINGLE: case MELD_RUN: case MELD_PENG: case MELD_CHI_RUN: return 1;
    case MELD_TRIPLE_HELD: case MELD_EXTRA: return 3;
    case MELD_DEALT_FOUR: return 8;
    case MELD_GANG: return 6;
    default: return 0;
    }
}

int GetTableMeldPoints(int nType)
{
    // A held triple and a run exist only inside a decomposition.
    return nType == MELD_TRIPLE_HELD || nType == MELD_RUN ? 0 : GetMeldPoints(nType);
}

int CountMeldPoints(const HuDecomposition& hu)
{
    int nPoints = 0;
    // The second bound keeps the loop inside the array even if the count field is too large.
    for (int i = 0; i < hu.count && i < kMaxDecompositionMelds; ++i)
        nPoints += GetMeldPoints(hu.entries[i].type);
    return nPoints;
}

int CountTablePoints(const MELD* pMelds, int nCount)
{
    int nPoints = 0;
    for (int i = 0; i < nCount; ++i)
        nPoints += GetTableMeldPoints(pMelds[i].type);
    return nPoints;
}

// [tallies] -------------------------------------------------------------------
void TallyCards(const int* pCards, int nCount, int* pCodeCounts)
{
    // Counts are added to what the array already holds, so the caller must zero it first for a
    // fresh tally.
    for (int i = 0; i < nCount; ++i)
        if (IsValidCard(pCards[i]))
            ++pCodeCounts[GetCardCode(pCards[i])];
}

int CountCardsOfCode(const int* pCards, int nCount, int nCode)
{
    int n = 0;
    for (int i = 0; i < nCount; ++i)
        if (IsValidCard(pCards[i]) && GetCardCode(pCards[i]) == nCode)
            ++n;
    return n;
}

int FormsPair(const int* pCards, int nCount, int nCard)
{
    // The list is counted without nCard itself unless the caller put it there; three cards of the
    // code give 0, not 1.
    return IsValidCard(nCard) && CountCardsOfCode(pCards, nCount, GetCardCode(nCard)) == 2 ? 1 : 0;
}

int FormsTriplet(const int* pCards, int nCount, int nCard)
{
    return IsValidCard(nCard) && CountCardsOfCode(pCards, nCount, GetCardCode(nCard)) == 3 ? 2 : 0;
}

// The output is ordered by code first and by list position within a code. If the list has fewer
// cards of a code than wanted, the shortfall is passed over silently, so compare the return value
// with the total wanted.
int SelectCardsByCode(const int* pCodeCounts, const int* pCards, int nCount, int* pOut, int nMax)
{
    FillMinusOne(pOut, nMax);
    int nTaken = 0;
    for (int nCode = 0; nCode < kCodeCount && nTaken < nMax; ++nCode) {
        int nWanted = pCodeCounts[nCode];
        // The scan restarts for each code, so the card list need not be sorted.
        for (int i = 0; i < nCount && nWanted > 0 && nTaken < nMax; ++i) {
            if (IsValidCard(pCards[i]) && GetCardCode(pCards[i]) == nCode) {
                pOut[nTaken++] = pCards[i];
                --nWanted;
            }
        }
    }
    return nTaken;
}

// [chi] -----------------------------------------------------------------------
// Appends one id of each code whose entry in pCodes is set.
static void SelectOneOfEach(const int* pCodes, int nCodes, const int* pCards, int nCount,
                            int* pOut, int nMax)
{
    int anWanted[kCodeCount] = {};
    for (int i = 0; i < nCodes; ++i)
        anWanted[pCodes[i]] = 1;
    SelectCardsByCode(anWanted, pCards, nCount, pOut, nMax);
}

void CollectChiOptions(int nCard, int nChair, const int* pCards, int nCount, ChiOptions& out)
{
    out.nCount = 0;
    // A bing has shape 7 and would otherwise be given the run 4-5-6, which does not contain it.
    if (!IsValidCard(nCard) || IsExtraKindCard(nCard) || IsBingCard(nCard))
        return;
    const int nCode = GetCardCode(nCard);
    const int nKind = GetCardKind(nCard);
    int anCounts[kCodeCount] = {};
    TallyCards(pCards, nCount, anCounts);

    // A colour has only two runs, so the shape alone picks the run: code 11 (shape 3) gives start
    // 9, and codes 9 and 10 are then needed from the hand.
    const int nRunStart = nKind * kValuesPerSuit + (GetCardShape(nCard) <= 3 ? 1 : 4);
    int anOthers[2];
    int nOthers = 0;
    for (int c = nRunStart; c < nRunStart + 3; ++c) {
        if (c == nCode)
            continue;
        // One missing code ends the search with fewer than two others, so no run is offered.
        if (anCounts[c] < 1)
            break;
        anOthers[nOthers++] = c;
    }
    if (nOthers == 2) {
        int anIds[2];
        SelectOneOfEach(anOthers, 2, pCards, nCount, anIds, 2);
        out.aOptions[out.nCount++] = MakeMeld(MELD_CHI_RUN, nChair, nCard, anIds[0], anIds[1]);
    }
    // Exactly one matching card is required; with two or more held no chi pair is offered.
    if (anCounts[nCode] == 1 && !IsJiangCard(nCard)) {
        int nId;
        SelectOneOfEach(&nCode, 1, pCards, nCount, &nId, 1);
        out.aOptions[out.nCount++] = MakeMeld(MELD_CHI_PAIR, nChair, nCard, nId);
    }
}

int CanChiWith(const int* pCards, int nCount, int nCard)
{
    ChiOptions options;
    // The chair is only copied into the melds, which are dropped here, so kNoCard will do.
    CollectChiOptions(nCard, kNoCard, pCards, nCount, options);
    return options.nCount > 0 ? 8 : 0;
}

// [misc] ----------------------------------------------------------------------
int ShuffleCards(int* pOut, int nCapacity, int nCount, int nExtra, IRandomSource& random)
{
    const int n = nCount + nExtra;
    if (nCount < 0 || nExtra < 0 || n > nCapacity)
        return 0;
    for (int i = 0; i < n; ++i)
        pOut[i] = i;
    // Fisher-Yates: every permutation equally likely.
    for (int i = n - 1; i > 0; --i) {
        // The bound is i + 1 so that a card may also stay where it is.
        const int j = random.Below(i + 1);
        const int t = pOut[i];
        pOut[i] = pOut[j];
        pOut[j] = t;
    }
    return 1;
}

void SortPairsByKey(int* pValues, int* pKeys, int nCount)
{
    for (int i = 0; i + 1 < nCount; ++i) {
        for (int j = i + 1; j < nCount; ++j) {
            // Values move together with their keys. The sort is not stable: keys 2, 2, 1 with
            // values a, b, c end as c, b, a.
            if (pKeys[i] > pKeys[j]) {
                const int k = pKeys[i]; pKeys[i] = pKeys[j]; pKeys[j] = k;
                const int v = pValues[i]; pValues[i] = pValues[j]; pValues[j] = v;
            }
        }
    }
}

int FillMinusOne(int32_t* pValues, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        pValues[i] = -1;
    return -1;
}
