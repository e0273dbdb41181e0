#include "rules/FourColorHand.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr int kNestingLimit = 10000;

int FirstNonZeroCode(const int* pCounts)
{
    for (int nCode = 1; nCode < kCodeCount; ++nCode)
        if (pCounts[nCode] != 0)
            return nCode;
    return kCodeCount;
}

bool AllZero(const int* pCounts)
{
    for (int i = 0; i < kTallySize; ++i)
        if (pCounts[i] != 0)
            return false;
    return true;
}

// Takes the meld's cards from the counts, appends it, searches on, then undoes both.
// The work decomposition grows and shrinks in place: the same splits as copying
// it for every branch, without the copies.
int TryMeld(HuSearch& s, HuDecomposition& work, int nType, const int (&codes)[4])
{
    for (int c : codes)
        if (c >= 0)
            --s.anCounts[c];
    int nResult = 1;
    if (AppendDecompositionMeld(work, nType, codes[0], codes[1], codes[2], codes[3])) {
        nResult = s.pHook ? s.pHook->SearchHu(s, work) : SearchHu(s, work);
        work.entries[--work.count] = HuEntry{};     // a kept copy has nothing past its count
    }
    for (int c : codes)
        if (c >= 0)
            ++s.anCounts[c];
    return nResult;
}

// The most points the remaining counts could still add: a quad 6, a triple 3,
// otherwise one per single jiang or bing, per possible run start, 3 per extra.
int UpperBoundOfRest(const int* pCounts)
{
    int nBound = 0;
    for (int nCode = 1; nCode < kCodeCount; ++nCode) {
        const int n = pCounts[nCode];
        const int nShape = nCode % kValuesPerSuit;
        if (n >= 4)
            nBound += 6;
        else if (n == 3)
            nBound += 3;
        else if (nCode / kValuesPerSuit == kExtraKind)
            nBound += 3 * n;
        else if (nShape == 1 || nShape == 4 || nShape == 7)
            nBound += n;
    }
    return nBound;
}

// A lone card of shapes 2..6 can only leave the counts inside a run of its group
// (shapes 1-3 or 4-6 of its colour); without the whole group no split completes.
bool HasStrandedCard(const int* pCounts)
{
    for (int nKind = 0; nKind < kExtraKind; ++nKind) {
        for (int nStart : {1, 4}) {
            const int* pGroup = pCounts + nKind * kValuesPerSuit + nStart;
            const bool bRunPossible = pGroup[0] > 0 && pGroup[1] > 0 && pGroup[2] > 0;
            if (bRunPossible)
                continue;
            for (int k = nStart == 1 ? 1 : 0; k < 3; ++k)
                if (pGroup[k] == 1)
                    return true;
        }
    }
    return false;
}

} // namespace

int SearchHu(HuSearch& s, HuDecomposition& work)
{
    if (s.nNesting > kNestingLimit)
        return 0;
    ++s.nNesting;
    int nResult = 1;
    const int* pCounts = s.anCounts;
    if (AllZero(pCounts)) {
        const int nPoints = CountMeldPoints(work) + s.nTablePoints;
        if (nPoints > s.nBestPoints) {
            s.nBestPoints = nPoints;
            s.best = work;
        }
        --s.nNesting;
        return 1;
    }
    // A subtree that cannot complete, or cannot beat the best strictly, is skipped:
    // its splits would never be kept.
    if (HasStrandedCard(pCounts) ||
        CountMeldPoints(work) + s.nTablePoints + UpperBoundOfRest(pCounts) <= s.nBestPoints) {
        --s.nNesting;
        return 1;
    }
    const int i = FirstNonZeroCode(pCounts);
    if (i >= kCodeCount) {
        // Counts outside the card codes cannot be split.
        --s.nNesting;
        return 1;
    }
    const int nKind = i / kValuesPerSuit;
    const int nShape = i % kValuesPerSuit;
    const int nCount = pCounts[i];
    auto branch = [&](int nType, int a, int b, int c, int d) {
        if (nResult)
            nResult = TryMeld(s, work, nType, {a, b, c, d});
    };
    if (nKind == kExtraKind)
        branch(MELD_EXTRA, i, -1, -1, -1);
    else if (nShape == 1 || nShape == 7)
        branch(MELD_SINGLE, i, -1, -1, -1);
    if (nKind != kExtraKind && (nShape == 1 || nShape == 4) && pCounts[i + 1] > 0 && pCounts[i + 2] > 0)
        branch(MELD_RUN, i, i + 1, i + 2, -1);
    if (nCount == 4)
        branch(MELD_GANG, i, i, i, i);
    if (nCount >= 3) {
        const bool bCompletedByCard = i == s.nLastCode && s.nHeldOfLastCode < 3;
        branch(bCompletedByCard ? MELD_PENG : MELD_TRIPLE_HELD, i, i, i, -1);
    }
    if (nCount >= 2)
        branch(MELD_PAIR, i, i, -1, -1);
    --s.nNesting;
    return nResult;
}

int CheckFourColorHu(const int* pHeldTally, int nCard, int nTablePoints, int nThreshold,
                     HuDecomposition& out, IHuSearchHook* pHook)
{
    std::memset(&out, 0, sizeof out);
    if (!IsValidCard(nCard))
        return 0;
    for (int i = 0; i < kTallySize; ++i)
        if (pHeldTally[i] < 0)
            return 0;
    HuSearch search;
    std::memcpy(search.anCounts, pHeldTally, sizeof search.anCounts);
    search.nLastCode = GetCardCode(nCard);
    search.nHeldOfLastCode = pHeldTally[search.nLastCode];
    ++search.anCounts[search.nLastCode];
    search.nTablePoints = nTablePoints;
    search.pHook = pHook;
    HuDecomposition work{};
    if (pHook)
        pHook->SearchHu(search, work);
    else
        SearchHu(search, work);
    out = search.best;
    const int nPoints = CountMeldPoints(out);
    if (nPoints == 0 || nPoints + nTablePoints < nThreshold)
        return 0;
    return kHuBit;
}
