// The GDI wrappers draw into a memory context with known pixels, and the
// owning and borrowed wrappers free exactly what they own.
#include "platform/mfc/win/Gdi.h"

#include <gtest/gtest.h>

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kGreen = RGB(0, 128, 0);
// The two edge colours differ from each other and from the background, so each side of the 3D
// rectangle can be told apart.
const COLORREF kShadow = RGB(10, 20, 30);
const COLORREF kLight = RGB(200, 210, 220);

// A 32-bit surface, so colours come back exactly whatever the display depth.
struct MemoryCanvas {
    CDC dc;
    CBitmap bitmap;
    HGDIOBJ oldBitmap = nullptr;
    MemoryCanvas(int width, int height)
    {
        // A new memory context holds a one-pixel monochrome bitmap, so nothing useful can be drawn
        // until the real one is selected. That one is created without pixel data, and its contents
        // are undefined until the white fill.
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(width, height, 1, 32, nullptr);
        oldBitmap = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, width, height, kWhite);
    }
    // A bitmap must not be deleted while it is selected. This body runs before the members are
    // destroyed, so the old bitmap is back in place when the wrapper frees its own.
    ~MemoryCanvas() { dc.SelectObject(oldBitmap); }
};

TEST(GdiTest, PrimitivesDrawKnownPixels)
{
    MemoryCanvas canvas(20, 20);
    CDC& dc = canvas.dc;
    ASSERT_NE(dc.GetSafeHdc(), nullptr);

    // Rectangles are half-open: (2,2)-(6,6) covers 2..5.
    dc.FillSolidRect(CRect(2, 2, 6, 6), kRed);
    // The first colour draws the top and left edges, the second the right and bottom ones. The
    // rectangle covers 10..13, and the corners (13,10) and (10,13) come out in the second colour.
    dc.Draw3dRect(CRect(10, 10, 14, 14), kShadow, kLight);

    CPen pen;
    ASSERT_TRUE(pen.CreatePen(PS_SOLID, 1, kBlue));
    const HGDIOBJ oldPen = dc.SelectObject(&pen);
    dc.MoveTo(0, 18);
    dc.LineTo(5, 18);  // the end point is not drawn
    // The pen goes out of the context before its wrapper is destroyed at the end of the test.
    dc.SelectObject(oldPen);

    CBrush brush;
    ASSERT_TRUE(brush.CreateSolidBrush(kGreen));
    CRgn region;
    // Regions are half-open too: x runs from 15 to 17 and y from 0 to 2.
    ASSERT_TRUE(region.CreateRectRgn(15, 0, 18, 3));
    EXPECT_TRUE(region.PtInRegion(17, 2));
    EXPECT_FALSE(region.PtInRegion(18, 2));
    EXPECT_TRUE(dc.FillRgn(&region, &brush));

    // Points are taken at the last pixel inside a shape and the first one outside it, so a size
    // wrong by one shows: (5,5) is red and (6,5) is white.
    const struct {
        int x, y;
        COLORREF colour;
    } expected[] = {
        {2, 2, kRed},     {5, 5, kRed},      {6, 5, kWhite},  {1, 2, kWhite},
        {10, 10, kShadow}, {10, 12, kShadow}, {12, 10, kShadow}, {13, 10, kLight},
        {13, 13, kLight},  {10, 13, kLight},  {11, 11, kWhite},
        {0, 18, kBlue},    {4, 18, kBlue},    {5, 18, kWhite},
        {15, 0, kGreen},   {17, 2, kGreen},   {18, 2, kWhite},  {15, 3, kWhite},
    };
    for (const auto& pixel : expected) {
        EXPECT_EQ(dc.GetPixel(pixel.x, pixel.y), pixel.colour)
            << "at (" << pixel.x << ", " << pixel.y << ")";
    }
}

TEST(GdiTest, BitBltCopiesBetweenContexts)
{
    MemoryCanvas source(8, 8);
    source.dc.FillSolidRect(CRect(0, 0, 4, 4), kBlue);
    MemoryCanvas target(8, 8);
    // The blue 4 by 4 square lands on 4..7 in both directions, so (7,7) is its last pixel and
    // (3,3) lies just outside.
    ASSERT_TRUE(target.dc.BitBlt(4, 4, 4, 4, &source.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(target.dc.GetPixel(4, 4), kBlue);
    EXPECT_EQ(target.dc.GetPixel(7, 7), kBlue);
    EXPECT_EQ(target.dc.GetPixel(3, 3), kWhite);
}

TEST(GdiTest, OwningWrappersDeleteAndBorrowedOnesLeaveTheHandle)
{
    HGDIOBJ owned = nullptr;
    {
        CBrush brush;
        ASSERT_TRUE(brush.CreateSolidBrush(kRed));
        // The raw handle value is kept past the wrapper's life; GetObjectType returns 0 for a
        // handle that no longer names an object.
        owned = brush.GetSafeHandle();
        EXPECT_EQ(::GetObjectType(owned), static_cast<DWORD>(OBJ_BRUSH));
    }
    EXPECT_EQ(::GetObjectType(owned), 0u);

    HBITMAP kept = ::CreateBitmap(4, 4, 1, 32, nullptr);
    {
        CBorrowed<CBitmap> bitmap(kept);
        BITMAP info{};
        // Reading the size back shows that the borrowed wrapper really refers to the bitmap made
        // above.
        ASSERT_NE(bitmap.GetBitmap(&info), 0);
        EXPECT_EQ(info.bmWidth, 4);
    }
    EXPECT_EQ(::GetObjectType(kept), static_cast<DWORD>(OBJ_BITMAP));

    CBitmap detached;
    detached.Attach(kept);
    // Detach hands the handle back and leaves the wrapper empty, so its destructor has nothing to
    // free and the test deletes the bitmap itself.
    EXPECT_EQ(detached.Detach(), kept);
    EXPECT_EQ(detached.GetSafeHandle(), nullptr);
    ::DeleteObject(kept);
}

TEST(GdiTest, TextExtentMeasuresGbkTextAsCharacters)
{
    MemoryCanvas canvas(100, 20);
    CFont font;
    // A negative height asks for a character height of 12 pixels rather than a cell height.
    ASSERT_TRUE(font.CreateFont(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH, "宋体"));
    LOGFONTW logFont{};
    ASSERT_TRUE(font.GetLogFont(&logFont));
    // The face name was passed as bytes and is read back as UTF-16, which checks its conversion as
    // well.
    EXPECT_EQ(std::wstring(logFont.lfFaceName), L"\x5b8b\x4f53");
    canvas.dc.SelectObject(&font);
    // Two Chinese characters measure as two glyphs, not four bytes.
    const CSize two = canvas.dc.GetTextExtent("四色");
    const CSize one = canvas.dc.GetTextExtent("四");
    EXPECT_GT(one.cx, 0);
    EXPECT_EQ(two.cx, 2 * one.cx);
}

}  // namespace
