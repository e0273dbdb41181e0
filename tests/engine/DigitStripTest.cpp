// Digit strips: which cells show which digit where, ranges and stepping.

#include "engine/DigitStrip.h"

#include "engine/PictureEntity.h"

#include "TestImages.h"
#include "WorldFixture.h"

namespace {

// Checks a strip by its cells: each is a picture showing one tenth of a 100-pixel image, so a
// source x of 40 means the digit 4. Most tests set up the strip at x 200, give it a value and
// compare where the visible cells lie and what they show. A second image in another colour tells
// the ranges and symbols apart from the base set.
struct DigitStripTest : WorldTest
{
    DigitStripTest()
    {
        m_nDigitsId = m_images.Add("digits", 100, 12, 1, 0xFF111111);
        m_nRedId = m_images.Add("red_digits", 100, 12, 1, 0x0000FF);
        m_pStrip = new CDigitStrip;
        m_world.InstallWidget(m_pStrip);
    }
    // Places and shows the strip as well, so a test that needs it hidden has to call the strip's
    // own Setup. With the default spacing of 2 the cells lie 12 pixels apart.
    void Setup(int nCount, int nFlags, int nSpacing = 2)
    {
        ImageFrameRef set = m_pStrip->GetImageFrame("digits", 0);
        DigitStripSetup setup = { &set, nCount, 0, 0, nSpacing, nFlags, nullptr };
        m_pStrip->Setup(setup);
        m_pStrip->MoveTo(200, 50);
        m_pStrip->Show();
    }
    // The x of each shown cell, least significant first, and its digit's source x.
    std::vector<std::pair<int, int>> Shown()
    {
        std::vector<std::pair<int, int>> cells;
        // Stops at the first missing cell, so strips of any length can be read. Hidden cells are
        // skipped: a blanked leading zero leaves no pair, while a drawn one gives source x 0.
        for (int i = 0; i < DIGIT_MAX_COUNT && m_pStrip->GetCell(i); ++i)
            if (m_pStrip->GetCell(i)->IsVisible())
                cells.push_back({ m_pStrip->GetCell(i)->GetX(), CPictureEntity(m_pStrip->GetCell(i)).Record()->m_nSrcX });
        return cells;
    }

    CTestImages m_images;
    UINT m_nDigitsId;
    UINT m_nRedId;
    CDigitStrip* m_pStrip;
};

TEST_F(DigitStripTest, EachStripHasAChainOfItsOwnThatTimedActionsAccept)
{
    auto* pOther = new CDigitStrip;
    m_world.InstallWidget(pOther);
    const UINT nChain = m_pStrip->GetChainId();
    ASSERT_NE(nChain, 0u);
    EXPECT_NE(pOther->GetChainId(), nChain);
    Setup(2, 0);
    EXPECT_EQ(m_pStrip->GetChainId(), nChain);   // set-up keeps it
    // A result other than 0 means the timed action was accepted for that chain.
    EXPECT_NE(m_pStrip->ApplyDelay(100, 0, nullptr, 0, nChain), 0u);
    EXPECT_EQ(m_pStrip->ApplyDelay(100, 0, nullptr, 0, nChain + 1000), 0u);   // never handed out
}

TEST_F(DigitStripTest, CellsShowTheDigitsCentredOrAnchored)
{
    // pitch 12: cells of 10 (image width / 10) and spacing 2
    const struct { int nFlags; UINT nValue; std::vector<std::pair<int, int>> cells; } cases[] = {
        { DIGIT_BLANK_ZEROS, 120, { { 212, 0 }, { 200, 20 }, { 188, 10 } } },
        { DIGIT_BLANK_ZEROS, 0, { { 200, 0 } } },
        { DIGIT_BLANK_ZEROS | DIGIT_BLANK_ALL, 0, {} },
        { DIGIT_BLANK_ZEROS, 45, { { 206, 50 }, { 194, 40 } } },
        { DIGIT_BLANK_ZEROS | DIGIT_LSD_AT_X, 45, { { 200, 50 }, { 188, 40 } } },
        { DIGIT_BLANK_ZEROS | DIGIT_GROW_LEFT, 45, { { 218, 50 }, { 206, 40 } } },
        { 0, 7, { { 212, 70 }, { 200, 0 }, { 188, 0 } } },
    };
    for (const auto& c : cases) {
        // A new strip for each case, so no cells or flags carry over. The member is replaced
        // because Setup and Shown both work on it.
        m_pStrip = new CDigitStrip;
        m_world.InstallWidget(m_pStrip);
        Setup(3, c.nFlags);
        m_pStrip->SetValue(c.nValue);
        EXPECT_EQ(Shown(), c.cells) << c.nFlags << " " << c.nValue;
    }
}

TEST_F(DigitStripTest, ANegativeStepStopsAtZero)
{
    Setup(3, DIGIT_BLANK_ZEROS);
    m_pStrip->SetValue(3);
    // The value is unsigned, so 1 - 2 would wrap to a huge number. The strip stops at zero
    // instead: 3, 1, 0, 0. It is not stuck there, as the step of 5 shows.
    m_pStrip->SetStep(-2);
    m_pStrip->Step();
    EXPECT_EQ(m_pStrip->GetValue(), 1u);
    m_pStrip->Step();
    EXPECT_EQ(m_pStrip->GetValue(), 0u);
    m_pStrip->Step();
    EXPECT_EQ(m_pStrip->GetValue(), 0u);
    m_pStrip->SetStep(5);
    m_pStrip->Step();
    EXPECT_EQ(m_pStrip->GetValue(), 5u);
}

TEST_F(DigitStripTest, RangesChooseTheImageSetByValue)
{
    Setup(2, DIGIT_BLANK_ZEROS);
    // The bound belongs to the new range: 9 still uses the base image and 10 is the first value in
    // red.
    EXPECT_EQ(m_pStrip->AddRange(10, m_pStrip->GetImageFrame("red_digits", 0)), 1);
    m_pStrip->SetValue(9);
    EXPECT_EQ(CPictureEntity(m_pStrip->GetCell(0)).Record()->m_nImageId, m_nDigitsId);
    m_pStrip->SetValue(10);
    EXPECT_EQ(CPictureEntity(m_pStrip->GetCell(0)).Record()->m_nImageId, m_nRedId);
    m_pStrip->CloseRanges();
    // Once the ranges are closed, a further one is refused with 0.
    EXPECT_EQ(m_pStrip->AddRange(5, m_pStrip->GetImageFrame("digits", 0)), 0);
    m_pStrip->SetValue(7);
    EXPECT_EQ(CPictureEntity(m_pStrip->GetCell(0)).Record()->m_nImageId, m_nDigitsId);
}

TEST_F(DigitStripTest, DigitImagesAndSymbols)
{
    Setup(2, 0);
    const ImageFrameRef four = m_pStrip->GetDigitImage(4);
    EXPECT_EQ(four.m_nSrcX, 40);
    EXPECT_EQ(four.m_nWidth, 10);
    // An image id of 0 means that nothing is set at that index; AddSymbol fills it below.
    EXPECT_EQ(m_pStrip->GetDigitImage(11).m_nImageId, 0u);
    m_pStrip->AddSymbol(11, "分钟", m_pStrip->GetImageFrame("red_digits", 0));
    EXPECT_EQ(m_pStrip->GetDigitImage(11).m_nImageId, m_nRedId);
}

TEST_F(DigitStripTest, AHiddenStripShowsItsDigitsWhenShown)
{
    // Set up without the fixture's helper, which would show the strip. The value is given while
    // hidden, and showing must reveal only the two digits of 12, not the blanked third cell.
    ImageFrameRef set = m_pStrip->GetImageFrame("digits", 0);
    DigitStripSetup setup = { &set, 3, 0, 0, 0, DIGIT_BLANK_ZEROS, nullptr };
    m_pStrip->Setup(setup);
    m_pStrip->SetValue(12);
    EXPECT_TRUE(Shown().empty());
    m_pStrip->Show();
    EXPECT_EQ(Shown().size(), 2u);
}

}  // namespace

namespace {

TEST_F(DigitStripTest, DrawIntoBlitsTheDigitsLeftToRight)
{
    Setup(3, DIGIT_BLANK_ZEROS);
    // The plane is 40 by 12 and black, which reads back as opaque 0xFF000000 wherever no digit was
    // drawn.
    CEntity* pPlane = m_pStrip->CreateBlankPlane(2, 0, 0, 40, 12, 0x000000);
    ASSERT_NE(pPlane, nullptr);
    m_pStrip->DrawInto(pPlane, 0, 0, 12, 0);
    const uint32_t* pPixels = CPlaneEntity(pPlane).GetBits();
    for (int x = 0; x < 40; ++x) {
        // Drawing starts at the given x and runs to the right, unlike the centred cells on screen.
        // Columns 0 to 9 and 12 to 21 carry digits; 10 and 11 are the gap between them and must
        // keep the background, as must all from 22 on. Row 6 is sampled as the middle of the 12.
        const bool bDrawn = x < 10 || (x >= 12 && x < 22);   // two cells of 10, pitch 12
        EXPECT_EQ(pPixels[6 * 40 + x], bDrawn ? 0xFF111111u : 0xFF000000u) << x;
    }
}

}  // namespace
