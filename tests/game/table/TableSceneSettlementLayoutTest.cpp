/*
 * Checks how a finished hand is laid out for the settlement picture: which columns appear, where
 * they stand, which codes they show and how many points they add. Melds already laid down go in
 * first through AddMeldColumn, the decomposed hand follows through AddDecomposition, and the
 * layout object collects columns and the point total across these calls. The remaining tests cover
 * the helpers for points, rows, stamps and score cells, which need no layout object.
 */
#include "game/table/TableSceneSettlementLayout.h"

#include <gtest/gtest.h>

namespace {

HuEntry Entry(int nType, int a, int b = -1, int c = -1, int d = -1)
{
    return HuEntry{ nType, { a, b, c, d }, { 0, 0 } };
}

HuDecomposition Decomposition(std::initializer_list<HuEntry> entries)
{
    HuDecomposition hu = {};
    // The count doubles as the write index, so it has to start at zero; the empty initialiser
    // above sees to that.
    for (const HuEntry& e : entries)
        hu.entries[hu.count++] = e;
    return hu;
}

}  // namespace

TEST(SettlementLayout, MeldColumnsComeFirstDrawnFromTheirLastCard)
{
    CSettlementLayout layout;
    const int anPeng[3] = { 4, 4, 4 };
    const int anGang[4] = { 13, 13, 13, 13 };
    layout.AddMeldColumn(anPeng, 3, 1);
    layout.AddMeldColumn(anGang, 4, 6);
    const int anRun[3] = { 9, 10, 11 };
    layout.AddMeldColumn(anRun, 3, 1);
    const auto& columns = layout.GetColumns();
    ASSERT_EQ(3u, columns.size());
    // Neighbouring meld columns stand 25 apart, and the total of 8 is the sum of the points passed
    // in, 1 + 6 + 1.
    EXPECT_EQ(48, columns[0].nCentreX);
    EXPECT_EQ(73, columns[1].nCentreX);
    EXPECT_EQ(4, columns[1].nCount);
    EXPECT_EQ(11, columns[2].anCodes[0]);   // top: the last card
    EXPECT_EQ(9, columns[2].anCodes[2]);    // lowest: the first
    EXPECT_EQ(8, layout.GetTotalPoints());
}

TEST(SettlementLayout, SinglesGroupFourToAColumnAfterTheMelds)
{
    // jiang codes 1, 9, 17, 25, 1; bing 7, 15; a run; a triple held; a pair.
    const HuDecomposition hu = Decomposition({
        Entry(MELD_SINGLE, 1), Entry(MELD_RUN, 2, 3, 4), Entry(MELD_SINGLE, 7), Entry(MELD_SINGLE, 9),
        Entry(MELD_SINGLE, 17), Entry(MELD_TRIPLE_HELD, 5, 5, 5), Entry(MELD_SINGLE, 25), Entry(MELD_SINGLE, 15),
        Entry(MELD_SINGLE, 1), Entry(MELD_PAIR, 12, 12),
    });
    CSettlementLayout layout;
    const int anPeng[3] = { 20, 20, 20 };
    layout.AddMeldColumn(anPeng, 3, 1);
    layout.AddDecomposition(hu);
    struct Want { int nX; int nCount; int nFirst; int nPoints; };
    // Singles leave their place in the entry list and come before the run, which was entered
    // second. The first decomposition column stands 34 after the last meld instead of 25. Unlike a
    // meld column, a run from the decomposition keeps its first code on top, 2 and not 4. The
    // points add up to 1 + 4 + 1 + 2 + 1 + 3 + 0 = 12.
    const Want want[] = {
        { 48, 3, 20, 1 },
        { 82, 4, 1, 4 },     // the first four jiang
        { 107, 1, 1, 1 },    // the fifth in a column of its own
        { 132, 2, 7, 2 },    // both bing
        { 157, 3, 2, 1 },    // the run
        { 182, 3, 5, 3 },    // the triple held
        { 207, 2, 12, 0 },   // the pair
    };
    const auto& columns = layout.GetColumns();
    // Has to end the test on a mismatch, since the loop indexes the expected rows by the real
    // column count.
    ASSERT_EQ(sizeof want / sizeof want[0], columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(want[i].nX, columns[i].nCentreX) << i;
        EXPECT_EQ(want[i].nCount, columns[i].nCount) << i;
        EXPECT_EQ(want[i].nFirst, columns[i].anCodes[0]) << i;
        EXPECT_EQ(want[i].nPoints, columns[i].nPoints) << i;
    }
    EXPECT_EQ(12, layout.GetTotalPoints());
}

TEST(SettlementLayout, ABadEntryCountIsBounded)
{
    HuDecomposition hu = Decomposition({ Entry(MELD_GANG, 3, 3, 3, 3) });
    // Only entry 0 was filled; the zeroed entries after it still get columns, so the column count
    // shows exactly where reading stops.
    hu.count = 1000;
    CSettlementLayout layout;
    layout.AddDecomposition(hu);
    EXPECT_EQ(static_cast<size_t>(kMaxDecompositionMelds), layout.GetColumns().size());
    hu.count = -5;
    CSettlementLayout empty;
    empty.AddDecomposition(hu);
    EXPECT_TRUE(empty.GetColumns().empty());
}

TEST(SettlementLayout, EntryPointsByType)
{
    // Indexed by the numeric meld type, so renumbering the types means reordering this list.
    const int anPoints[] = { 0, 1, 0, 3, 1, 3, 1, 0, 1, 8, 6, 0 };
    for (int nType = 0; nType < 12; ++nType)
        EXPECT_EQ(anPoints[nType], SettlementMeldPoints(nType)) << nType;
}

TEST(SettlementLayout, FacesSitOnTheBottomRow)
{
    // Rows are 27 apart and counted up from 122: the top of four cards is at 122 - 3 x 27 = 41.
    EXPECT_EQ(122, CSettlementLayout::FaceY(0, 1));
    EXPECT_EQ(68, CSettlementLayout::FaceY(0, 3));
    EXPECT_EQ(122, CSettlementLayout::FaceY(2, 3));
    EXPECT_EQ(41, CSettlementLayout::FaceY(0, 4));
}

TEST(SettlementLayout, StampsInTheirOrder)
{
    struct Case { int bHeaven, bEarth, bBig, bOwn; std::vector<int> stamps; };
    // A heaven or earth hu suppresses the own-card stamp, while a big hu alone leaves it in place
    // after its own.
    const Case cases[] = {
        { 0, 0, 0, 0, {} },
        { 1, 0, 1, 1, { STAMP_HEAVEN_HU, STAMP_BIG_HU } },
        { 0, 1, 0, 1, { STAMP_EARTH_HU } },
        { 0, 0, 1, 1, { STAMP_BIG_HU, STAMP_OWN_CARD_HU } },
        { 0, 0, 0, 1, { STAMP_OWN_CARD_HU } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.stamps, SettlementStamps(c.bHeaven, c.bEarth, c.bBig, c.bOwn));
    EXPECT_STREQ("自摸胡印章", GetStampImage(STAMP_OWN_CARD_HU));
    EXPECT_STREQ("", GetStampImage(4));
}

TEST(SettlementLayout, DeltaCells)
{
    struct Case { int nDelta; const char* pszText; int nX; };
    // A gain carries an explicit plus sign, and the lone zero is moved 6 to the right of the
    // column position.
    const Case cases[] = { { 12, "+12", 220 }, { -36, "-36", 220 }, { 0, "0", 226 } };
    for (const Case& c : cases) {
        CString strText;
        EXPECT_EQ(c.nX, FormatDeltaCell(c.nDelta, 220, strText));
        EXPECT_STREQ(c.pszText, static_cast<const char*>(strText));
    }
}
