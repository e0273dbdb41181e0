/*
 * Draws into bitmaps whose pixels can be read from memory and compares the result with computed
 * colours, then checks text measuring and DPI scaling. DibSurface owns the pixels and SurfaceDC
 * makes them a drawing target. A SurfaceDC has to end before its surface, because a bitmap still
 * selected into a DC cannot be deleted; declaring it after the surface ensures that.
 */
#include "support/win/GdiUtil.h"

#include <gtest/gtest.h>

namespace {

// A 32-bit top-down DIB section whose pixels the test reads directly.
class DibSurface {
public:
    DibSurface(int width, int height) : m_width(width)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height puts row 0 first in memory. With 32 bits a pixel the rows have no
        // padding, so At can index by y * width + x.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_pixels = static_cast<DWORD*>(bits);
    }
    ~DibSurface() { DeleteObject(m_bitmap); }
    DibSurface(const DibSurface&) = delete;
    DibSurface& operator=(const DibSurface&) = delete;

    HBITMAP Bitmap() const { return m_bitmap; }
    DWORD& At(int x, int y) { return m_pixels[y * m_width + x]; }

private:
    int m_width;
    HBITMAP m_bitmap;
    DWORD* m_pixels;
};

// A memory DC drawing into a surface.
class SurfaceDC {
public:
    explicit SurfaceDC(DibSurface& surface) : m_dc(CreateCompatibleDC(nullptr))
    {
        m_previous = SelectObject(m_dc, surface.Bitmap());
    }
    ~SurfaceDC()
    {
        // The DC gets its first bitmap back, which releases the surface's bitmap before the DC
        // goes.
        SelectObject(m_dc, m_previous);
        DeleteDC(m_dc);
    }
    SurfaceDC(const SurfaceDC&) = delete;
    SurfaceDC& operator=(const SurfaceDC&) = delete;
    operator HDC() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

// Its low byte is EF while tile pixels end in 07, so the two never coincide.
const DWORD kUntouched = 0x00ABCDEF;

// Gives each place in the 16 by 16 tile its own colour; (3, 2) becomes 0x302007. The largest
// coordinate gives 15 * 16 = 240, which still fits a byte.
DWORD TilePixel(int x, int y)
{
    return static_cast<DWORD>(((x * 16) << 16) | ((y * 16) << 8) | 0x07);
}

} // namespace

TEST(GdiUtil, TileBitmapAlignsTilesToTheOrigin)
{
    DibSurface tile(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            tile.At(x, y) = TilePixel(x, y);
    DibSurface target(60, 45);
    for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 60; ++x)
            target.At(x, y) = kUntouched;

    {
        SurfaceDC dc(target);
        const RECT rect = {10, 5, 50, 40};
        TileBitmap(dc, rect, tile.Bitmap(), RGB(1, 2, 3));
        // GDI may hold drawing calls back in a batch, so they are flushed before the pixels are
        // read directly.
        GdiFlush();
    }

    for (int y = 0; y < 45; ++y) {
        for (int x = 0; x < 60; ++x) {
            // The right and bottom edges are outside the rectangle. The tiles count from the
            // origin of the target and not from the rectangle, so its corner (10, 5) shows tile
            // pixel (10, 5).
            const bool inside = x >= 10 && x < 50 && y >= 5 && y < 40;
            const DWORD expected = inside ? TilePixel(x % 16, y % 16) : kUntouched;
            ASSERT_EQ(target.At(x, y), expected) << x << ',' << y;
        }
    }
}

TEST(GdiUtil, TileBitmapWithoutBitmapFillsWithTheColour)
{
    DibSurface target(8, 8);
    {
        SurfaceDC dc(target);
        const RECT rect = {2, 2, 6, 6};
        TileBitmap(dc, rect, nullptr, RGB(0x12, 0x34, 0x56));
        GdiFlush();
    }
    EXPECT_EQ(target.At(2, 2), 0x123456u); // DIB pixels are 0x00RRGGBB
    EXPECT_EQ(target.At(5, 5), 0x123456u);
    EXPECT_EQ(target.At(6, 6), 0u);
}

TEST(GdiUtil, TextSizeRestoresTheFont)
{
    DibSurface target(8, 8);
    SurfaceDC dc(target);
    // Measuring needs the font selected into the DC, so the font found here must be back
    // afterwards.
    HGDIOBJ before = GetCurrentObject(dc, OBJ_FONT);
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));

    const SIZE one = GetTextSize(dc, font, "W");
    const SIZE three = GetTextSize(dc, font, "WWW");
    EXPECT_GT(one.cx, 0);
    EXPECT_GT(one.cy, 0);
    EXPECT_EQ(three.cx, 3 * one.cx);
    EXPECT_EQ(three.cy, one.cy);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), before);
}

TEST(GdiUtil, ScaleByDpiTruncatesTowardZero)
{
    // At 120 DPI the factor is 1.25: 3 becomes 3.75 and then 3, and -7 becomes -8.75 and then -8,
    // where rounding down would give -9.
    const struct { int n, logPixels, expected; } cases[] = {
        {100, 96, 100}, {100, 120, 125}, {100, 144, 150}, {3, 120, 3}, {-7, 120, -8}, {0, 144, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaleByDpi(c.n, c.logPixels * (1.0 / 96)), c.expected) << c.n << " at " << c.logPixels;
}

// A system set to 120 DPI across and 144 DPI down (the test prefix runs at 96).
TEST(GdiUtil, MoveWindowDpiScalesEachAxis)
{
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    OverrideLogPixels(120, 144);
    EXPECT_EQ(DpiScaleX(10), 12);
    EXPECT_EQ(DpiScaleY(10), 15);
    const BOOL bMoved = MoveWindowDpi(window, 10, 20, 200, 100, FALSE);
    // The override outlives the call that set it, so it is put back before the assertion, which
    // leaves the test at once on failure.
    OverrideLogPixels(0, 0);
    ASSERT_TRUE(bMoved);
    RECT rect;
    GetWindowRect(window, &rect);
    // Left uses 1.25, so 10 gives 12.5 and then 12; top uses 1.5, so 20 gives 30.
    EXPECT_EQ(rect.left, 12);
    EXPECT_EQ(rect.top, 30);
    EXPECT_EQ(rect.right - rect.left, 250);
    EXPECT_EQ(rect.bottom - rect.top, 150);
    DestroyWindow(window);
}
