#include "engine/MarkupText.h"

#include <gtest/gtest.h>

#include <vector>

// Characters rendered by GDI land inside their cells, in the drawing colour.
TEST(GdiGlyphs, DrawsAntialiasedCharactersInTheirCells)
{
    CTextDrawer drawer;
    drawer.Init();
    drawer.SetFont(24, 700, "Tahoma", 0, 0);
    drawer.SetColor(0x0000FF);
    const int nWidth = 48;
    const int nHeight = 30;
    std::vector<uint32_t> arrPixels(nWidth * nHeight, 0);
    drawer.DrawString(arrPixels.data(), nWidth, nHeight, 0, 0, "H<c=65280>H");

    int arrCovered[2] = { 0, 0 };  // per character cell of 12 x 24
    for (int y = 0; y < nHeight; ++y)
    {
        for (int x = 0; x < nWidth; ++x)
        {
            const uint32_t nPixel = arrPixels[y * nWidth + x];
            if ((nPixel >> 24) == 0)
                continue;
            ASSERT_LT(x, 24);
            ASSERT_LT(y, 24);
            const int nCell = x / 12;
            // Drawn onto transparent pixels: the colour itself, red then green.
            EXPECT_EQ(nPixel & 0xFFFFFF, nCell == 0 ? 0xFF0000u : 0x00FF00u);
            ++arrCovered[nCell];
        }
    }
    EXPECT_GT(arrCovered[0], 20);
    EXPECT_GT(arrCovered[1], 20);
}
