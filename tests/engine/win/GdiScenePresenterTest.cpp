/*
 * Renders a small scene through the presenter into a memory bitmap and reads the pixels back, so
 * the copy to the target is checked without a window. The fixture makes the target at the screen's
 * colour depth and clears it to black. The test creates the renderer at that same depth and hands
 * the presenter to each Render call.
 */
#include "engine/win/GdiScenePresenter.h"

#include "engine/ResourceManager.h"

#include <gtest/gtest.h>

namespace {

// A screen-compatible 8 x 4 memory bitmap as the window's stand-in.
class GdiScenePresenterTest : public ::testing::Test
{
protected:
    GdiScenePresenterTest()
    {
        HDC hScreen = GetDC(nullptr);
        m_nBits = CGdiScenePresenter::GetScreenBits(hScreen);
        m_hTarget = CreateCompatibleDC(hScreen);
        m_hBitmap = CreateCompatibleBitmap(hScreen, 8, 4);
        ReleaseDC(nullptr, hScreen);
        m_hOld = SelectObject(m_hTarget, m_hBitmap);
        PatBlt(m_hTarget, 0, 0, 8, 4, BLACKNESS);
    }
    ~GdiScenePresenterTest() override
    {
        // GDI will not delete a bitmap that is still selected into a DC, so the old one goes back
        // first.
        SelectObject(m_hTarget, m_hOld);
        DeleteObject(m_hBitmap);
        DeleteDC(m_hTarget);
    }

    int m_nBits = 0;
    HDC m_hTarget = nullptr;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOld = nullptr;
    ResourceManager m_resources;
};

// Only the dirty rectangle reaches the target; direct mode writes it all.
TEST_F(GdiScenePresenterTest, CopiesDirtyRectanglesToTheTarget)
{
    CGdiScenePresenter presenter(m_hTarget);
    SIZE size = presenter.GetTargetSize();
    EXPECT_EQ(8, size.cx);
    EXPECT_EQ(4, size.cy);
    CSceneRenderer renderer(&m_resources);
    renderer.Create(m_nBits, 8, 4);
    const COLORREF kFill = RGB(0, 128, 248);  // exact at 16 bits too
    renderer.SetFillColor(kFill);
    renderer.Invalidate(0, 0, 4, 4);
    ASSERT_EQ(0, renderer.Render(1, &presenter));
    // The mask drops the low 3, 2 and 3 bits of the colour parts, which a 16-bit target cannot
    // hold.
    EXPECT_EQ(kFill, GetPixel(m_hTarget, 1, 1) & 0xF8FCF8) << m_nBits;
    EXPECT_EQ(kFill, GetPixel(m_hTarget, 3, 3) & 0xF8FCF8);
    // Column 4 is the first one right of the dirty rectangle and keeps the black from PatBlt.
    EXPECT_EQ(0u, GetPixel(m_hTarget, 4, 1));

    renderer.SetDirectMode(1);
    renderer.SetFillColor(RGB(248, 0, 0));
    renderer.Invalidate(0, 0, 1, 1);
    ASSERT_EQ(0, renderer.Render(2, &presenter));
    EXPECT_EQ(RGB(248, 0, 0), GetPixel(m_hTarget, 7, 3) & 0xF8FCF8);
}

} // namespace
