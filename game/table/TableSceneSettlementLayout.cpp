/*
 * Builds the settlement box's card columns with their points, picks the stamps of a won round and
 * formats score changes. Columns collect in m_columns in the order of the calls, and the number
 * already there sets the x of the next, so the call order is the order from left to right. Nothing
 * empties the list, so each settlement needs a fresh layout object.
 */
#include "game/table/TableSceneSettlementLayout.h"

namespace {

// The quotient is the suit and the remainder the value within it, so one remainder matches the
// same value in each suit. Codes from kExtraKind's range on and negative ones, which mark unused
// slots, never match.
int IsJiangCode(int nCode)
{
    return nCode >= 0 && nCode / kValuesPerSuit < kExtraKind && nCode % kValuesPerSuit == 1;
}

int IsBingCode(int nCode)
{
    return nCode >= 0 && nCode / kValuesPerSuit < kExtraKind && nCode % kValuesPerSuit == 7;
}

}  // namespace

int SettlementMeldPoints(int nType)
{
    switch (nType) {
    case MELD_SINGLE:
    case MELD_RUN:
    case MELD_PENG:
    case MELD_CHI_RUN:
        return 1;
    case MELD_TRIPLE_HELD:
    case MELD_EXTRA:
        return 3;
    case MELD_DEALT_FOUR:
        return 8;
    case MELD_GANG:
        return 6;
    // An entry of another type still gets its column, but adds nothing to the total.
    default:
        return 0;
    }
}

void CSettlementLayout::AddColumn(int nCentreX, const int* pCodes, int nCount, int nPoints)
{
    SettlementColumn column = { nCentreX, 0, { -1, -1, -1, -1 }, nPoints };
    // Faces past the fourth are dropped while nPoints stays as given; slots not filled keep -1.
    for (int i = 0; i < nCount && column.nCount < 4; ++i)
        column.anCodes[column.nCount++] = pCodes[i];
    m_columns.push_back(column);
}

void CSettlementLayout::AddMeldColumn(const int* pCodes, int nCount, int nPoints)
{
    if (nCount > 4)
        nCount = 4;
    int anTopDown[4] = {};
    // Turns the order round so that the first card lies lowest: a, b, c goes in as c, b, a. With
    // more than four codes the first four are kept.
    for (int i = 0; i < nCount; ++i)
        anTopDown[i] = pCodes[nCount - 1 - i];
    AddColumn(SETTLE_MELD_X + SETTLE_COLUMN_PITCH * static_cast<int>(m_columns.size()), anTopDown, nCount, nPoints);
}

int CSettlementLayout::NextEntryX() const
{
    // With three columns already present the next stands at 57 + 25 * 3 = 132.
    return SETTLE_ENTRY_X + SETTLE_COLUMN_PITCH * static_cast<int>(m_columns.size());
}

void CSettlementLayout::AddSingles(const std::vector<int>& codes)
{
    size_t i = 0;
    // Points equal the number of cards: nine codes give columns worth 4, 4 and 1, and an empty
    // list gives no column.
    for (; i + 4 <= codes.size(); i += 4)
        AddColumn(NextEntryX(), &codes[i], 4, 4);
    if (i < codes.size())
        AddColumn(NextEntryX(), &codes[i], static_cast<int>(codes.size() - i), static_cast<int>(codes.size() - i));
}

void CSettlementLayout::AddDecomposition(const HuDecomposition& hu)
{
    // Keeps the index inside hu.entries for a negative or too large count.
    const int nCount = hu.count < 0 ? 0 : (hu.count > kMaxDecompositionMelds ? kMaxDecompositionMelds : hu.count);
    std::vector<int> jiang;
    std::vector<int> bing;
    for (int i = 0; i < nCount; ++i) {
        const HuEntry& entry = hu.entries[i];
        if (entry.type == MELD_SINGLE && IsJiangCode(entry.codes[0]))
            jiang.push_back(entry.codes[0]);
        else if (entry.type == MELD_SINGLE && IsBingCode(entry.codes[0]))
            bing.push_back(entry.codes[0]);
    }
    AddSingles(jiang);
    AddSingles(bing);
    // The second pass must skip exactly the entries collected by the first, or a card would be
    // shown twice or not at all.
    for (int i = 0; i < nCount; ++i) {
        const HuEntry& entry = hu.entries[i];
        if (entry.type == MELD_SINGLE && (IsJiangCode(entry.codes[0]) || IsBingCode(entry.codes[0])))
            continue;
        int nCodes = 0;
        // The first negative code ends the entry's cards.
        while (nCodes < 4 && entry.codes[nCodes] >= 0)
            ++nCodes;
        AddColumn(NextEntryX(), entry.codes, nCodes, SettlementMeldPoints(entry.type));
    }
}

int CSettlementLayout::GetTotalPoints() const
{
    int nTotal = 0;
    for (const SettlementColumn& column : m_columns)
        nTotal += column.nPoints;
    return nTotal;
}

int CSettlementLayout::FaceY(int nRow, int nCount)
{
    // Short columns are aligned at the bottom: two faces lie at 41 + 27 * 2 = 95 and at 122, where
    // the last face of each full or short column ends up.
    return SETTLE_CARD_TOP + SETTLE_ROW_PITCH * (4 - nCount + nRow);
}

const char* GetStampImage(int nStamp)
{
    static const char* const s_apszStamps[] = { "天胡印章", "地胡印章", "大胡印章", "自摸胡印章" };
    return nStamp >= 0 && nStamp < 4 ? s_apszStamps[nStamp] : "";
}

std::vector<int> SettlementStamps(int bHeaven, int bEarth, int bBig, int bOwnCard)
{
    std::vector<int> stamps;
    if (bHeaven)
        stamps.push_back(STAMP_HEAVEN_HU);
    if (bEarth)
        stamps.push_back(STAMP_EARTH_HU);
    if (bBig)
        stamps.push_back(STAMP_BIG_HU);
    // Heaven and earth rule out the own-card stamp, but big does not: heaven, big and own card
    // together give the heaven and big stamps.
    if (bOwnCard && !bHeaven && !bEarth)
        stamps.push_back(STAMP_OWN_CARD_HU);
    return stamps;
}

int FormatDeltaCell(int nDelta, int nX, CString& strText)
{
    if (nDelta > 0) {
        strText.Format("+%d", nDelta);
        return nX;
    }
    // The number brings its own minus sign, so only the positive case needs one in the format.
    if (nDelta < 0) {
        strText.Format("%d", nDelta);
        return nX;
    }
    strText = "0";
    return nX + 6;
}
