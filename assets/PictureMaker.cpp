/*
 * Makes pictures in memory, converts them between true colour and palette indices, and builds a
 * demo pack from drawn examples. MakeBlankPicture allocates what the flags ask for, and the other
 * steps fill the zeroed buffers. True-colour pixels are four bytes in the order B, G, R, A, while
 * palettes hold R, G, B, so code that goes from one to the other swaps the order. BuildDemoPack
 * paints its pictures with small per-pixel functions, encodes them and adds them to the pack.
 */
#include "assets/PictureMaker.h"

#include <cstring>
#include <functional>

#include "assets/PackWriter.h"
#include "engine/PpsDecoder.h"

void MakeBlankPicture(EngineImage& image, uint16_t nWidth, uint16_t nHeight, uint16_t nFrames, uint32_t nFlags)
{
    // Releases what the picture held before, so one object can be filled again. A source picture
    // must therefore not be passed as its own target.
    image.Free();
    image.m_nWidth = nWidth;
    image.m_nHeight = nHeight;
    image.m_nFrames = nFrames;
    image.m_nFlags = nFlags;
    // A pixel's palette index is one byte, so a key of 256 matches no pixel. A caller that wants a
    // key colour sets it afterwards.
    image.m_nColorKey = (nFlags & IMAGE_GLOBAL_PALETTE) ? 256 : IMAGE_NO_KEY;
    image.m_nPixelBytes = uint32_t(nWidth) * nHeight * nFrames * image.BytesPerPixel();
    image.m_pPixels = new uint8_t[image.m_nPixelBytes]();
    if (image.OwnsPalette())
        image.m_pPalette = new uint8_t[IMAGE_PALETTE_ENTRIES * 3]();
    if (nFlags & IMAGE_ANIMATED)
        image.m_pDelays = new uint32_t[nFrames]();
}

namespace {

// Compares squared distances in RGB. On a tie the earlier entry wins, and an empty palette gives
// 0.
int NearestEntry(const CGlobalPalette& palette, const uint8_t* pBgra)
{
    int nBest = 0, nBestDistance = 1 << 30;
    for (int i = 0; i < palette.m_nCount; ++i) {
        const uint8_t* rgb = palette.m_RGB + 3 * i;
        const int dr = rgb[0] - pBgra[2], dg = rgb[1] - pBgra[1], db = rgb[2] - pBgra[0];
        const int nDistance = dr * dr + dg * dg + db * db;
        if (nDistance < nBestDistance) {
            nBest = i;
            nBestDistance = nDistance;
        }
    }
    return nBest;
}

}  // namespace

void MapToPalette(const EngineImage& source, const CGlobalPalette& palette, EngineImage& indexed)
{
    // The source must have four bytes per pixel; its frames are handled as one long run of pixels.
    const size_t nPixels = source.m_nPixelBytes / 4;
    // A single pixel that is not opaque, in whichever frame, gives the entire picture an alpha
    // byte per pixel.
    bool bAlpha = false;
    for (size_t i = 0; i < nPixels; ++i)
        bAlpha = bAlpha || source.m_pPixels[4 * i + 3] != 255;
    MakeBlankPicture(indexed, source.m_nWidth, source.m_nHeight, source.m_nFrames,
                     IMAGE_GLOBAL_PALETTE | (bAlpha ? uint32_t(IMAGE_ALPHA) : 0) | (source.m_nFlags & IMAGE_ANIMATED));
    memcpy(indexed.m_szPaletteName, palette.m_szName, strnlen(palette.m_szName, IMAGE_PALETTE_NAME_LEN));
    indexed.m_nPaletteCount = uint16_t(palette.m_nCount);
    const int nBpp = indexed.BytesPerPixel();
    for (size_t i = 0; i < nPixels; ++i) {
        indexed.m_pPixels[i * nBpp] = uint8_t(NearestEntry(palette, source.m_pPixels + 4 * i));
        if (bAlpha)
            indexed.m_pPixels[i * nBpp + 1] = source.m_pPixels[4 * i + 3];
    }
    // Without the animation flag there is no delay array, and the loop ends at once.
    for (int f = 0; indexed.m_pDelays && f < source.m_nFrames; ++f)
        indexed.m_pDelays[f] = source.m_pDelays[f];
}

// Entries are stored in the order the colours first appear, frame by frame. Alpha is ignored, so
// pixels that differ in alpha alone share an entry, and the scan stops once 256 colours are found.
void PaletteOfPicture(const EngineImage& image, const char* szName, CGlobalPalette& palette)
{
    palette = CGlobalPalette();
    memcpy(palette.m_szName, szName, strnlen(szName, IMAGE_PALETTE_NAME_LEN));
    const size_t nPixels = image.m_nPixelBytes / 4;
    for (size_t i = 0; i < nPixels && palette.m_nCount < IMAGE_PALETTE_ENTRIES; ++i) {
        const uint8_t* p = image.m_pPixels + 4 * i;
        const uint8_t rgb[3] = {p[2], p[1], p[0]};
        bool bKnown = false;
        for (int k = 0; k < palette.m_nCount && !bKnown; ++k)
            bKnown = memcmp(palette.m_RGB + 3 * k, rgb, 3) == 0;
        if (!bKnown)
            memcpy(palette.m_RGB + 3 * palette.m_nCount++, rgb, 3);
    }
}

namespace {

typedef std::function<void(int f, int x, int y, uint8_t* pPixel)> PixelPainter;

// Calls the painter in storage order: frames, then rows, then columns. The painter may write just
// the BytesPerPixel() bytes it is handed.
void Paint(EngineImage& image, const PixelPainter& paint)
{
    const int nBpp = image.BytesPerPixel();
    uint8_t* p = image.m_pPixels;
    for (int f = 0; f < image.m_nFrames; ++f)
        for (int y = 0; y < image.m_nHeight; ++y)
            for (int x = 0; x < image.m_nWidth; ++x, p += nBpp)
                paint(f, x, y, p);
}

// Palette "pal": a 6x6x6 colour cube, then a grey ramp.
void DemoPalette(CGlobalPalette& palette)
{
    palette = CGlobalPalette();
    strcpy(palette.m_szName, "pal");
    // The index is r * 36 + g * 6 + b with levels 0 to 5. Entry 215 is 5, 5, 5 and so white, and
    // entry 0 is black.
    for (int i = 0; i < 216; ++i) {
        palette.m_RGB[3 * i] = uint8_t(i / 36 * 51);
        palette.m_RGB[3 * i + 1] = uint8_t(i / 6 % 6 * 51);
        palette.m_RGB[3 * i + 2] = uint8_t(i % 6 * 51);
    }
    // Forty greys, from 0 at entry 216 to 255 at entry 255.
    for (int i = 216; i < 256; ++i)
        memset(palette.m_RGB + 3 * i, (i - 216) * 255 / 39, 3);
    palette.m_nCount = 256;
}

// Segments a..g of the digits 0-9, as bits 0-6.
const uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// Draws on a cell of 12 by 16 pixels with strokes two pixels wide; nDigit must be 0 to 9. Digit 1
// has bits 1 and 2, so it covers columns 10 and 11 from top to bottom.
bool DigitCovers(int nDigit, int x, int y)
{
    const uint8_t s = kSegments[nDigit];
    const bool bTop = y < 2, bMiddle = y == 7 || y == 8, bBottom = y > 13;
    const bool bLeft = x < 2, bRight = x > 9;
    return (bTop && (s & 1)) || (bMiddle && (s & 64)) || (bBottom && (s & 8)) ||
           (bRight && y < 8 && (s & 2)) || (bRight && y > 7 && (s & 4)) ||
           (bLeft && y > 7 && (s & 16)) || (bLeft && y < 8 && (s & 32));
}

}  // namespace

ByteVector BuildDemoPack()
{
    CGlobalPalette palette;
    DemoPalette(palette);
    CPackWriter pack;
    pack.Add("pal.quad", EncodeQuad(palette.m_szName, palette.m_RGB, palette.m_nCount));

    // Ten digits on the shared palette, keyed by index 0 (black).
    EngineImage digits;
    MakeBlankPicture(digits, 12, 16, 10, IMAGE_GLOBAL_PALETTE | IMAGE_KEYED);
    strcpy(digits.m_szPaletteName, "pal");
    digits.m_nPaletteCount = 256;
    digits.m_nColorKey = 0;
    Paint(digits, [](int f, int x, int y, uint8_t* p) { *p = DigitCovers(f, x, y) ? 215 : 0; });
    pack.Add("digits.pps", EncodePps(digits, PPS_RLE));

    // A four-state button in true colour with soft corners.
    EngineImage button;
    MakeBlankPicture(button, 80, 28, 4, IMAGE_ALPHA | IMAGE_KEYED);
    Paint(button, [](int f, int x, int y, uint8_t* p) {
        // dx and dy are zero away from the corners. At x = 0, y = 3 they are 4 and 1, and 17 > 16
        // makes the pixel transparent; one row lower the sum is 16 and it stays opaque.
        const int dx = x < 4 ? 4 - x : x > 75 ? x - 75 : 0, dy = y < 4 ? 4 - y : y > 23 ? y - 23 : 0;
        const int nShade = 120 + 40 * f;
        p[0] = uint8_t(nShade / 2), p[1] = uint8_t(nShade), p[2] = uint8_t(nShade / 3);
        p[3] = dx * dx + dy * dy > 16 ? 0 : 255;
    });
    pack.Add("button.pps", EncodePps(button, PPS_PLANE));

    // An opaque background gradient.
    EngineImage back;
    MakeBlankPicture(back, 160, 120, 1, 0);
    Paint(back, [](int, int x, int y, uint8_t* p) { p[0] = uint8_t(x), p[1] = uint8_t(y * 2), p[2] = 40, p[3] = 255; });
    pack.Add("back.pps", EncodePps(back, PPS_ZLIB));

    // A round badge on its own palette with an alpha edge, and an animated
    // spark mapped onto the shared palette.
    EngineImage badge;
    MakeBlankPicture(badge, 32, 32, 1, IMAGE_OWN_PALETTE | IMAGE_ALPHA | IMAGE_KEYED);
    badge.m_nPaletteCount = 2;
    memcpy(badge.m_pPalette, "\xFF\xD0\x20\x80\x40\x00", 6);
    Paint(badge, [](int, int x, int y, uint8_t* p) {
        // Squared distance from the centre: the second palette entry starts beyond radius 12,
        // alpha is halved beyond 14 and zero beyond 15.
        const int r2 = (x - 16) * (x - 16) + (y - 16) * (y - 16);
        p[0] = r2 > 144 ? 1 : 0;
        p[1] = r2 > 225 ? 0 : r2 > 196 ? 128 : 255;
    });
    pack.Add("badge.pps", EncodePps(badge, PPS_RLE_ZALPHA));

    EngineImage spark;
    MakeBlankPicture(spark, 16, 16, 3, IMAGE_ALPHA | IMAGE_ANIMATED);
    Paint(spark, [](int f, int x, int y, uint8_t* p) {
        // Two axes and a diagonal, lit at every second, third or fourth value of x + y as the
        // frame number goes from 0 to 2.
        const bool bOn = (x == 8 || y == 8 || x == y) && (x + y) % (f + 2) == 0;
        p[0] = 40, p[1] = 200, p[2] = 255, p[3] = bOn ? 255 : 0;
    });
    // The delays must be set before the mapping, which copies them.
    for (int f = 0; f < 3; ++f)
        spark.m_pDelays[f] = 80;
    EngineImage indexedSpark;
    MapToPalette(spark, palette, indexedSpark);
    pack.Add("spark.pps", EncodePps(indexedSpark, PPS_PLANE, true));

    // A small raw cursor dot.
    EngineImage dot;
    MakeBlankPicture(dot, 8, 8, 1, IMAGE_ALPHA);
    Paint(dot, [](int, int x, int y, uint8_t* p) { p[0] = p[1] = p[2] = 255, p[3] = (x + y) % 7 ? 255 : 64; });
    pack.Add("dot.pps", EncodePps(dot, PPS_RAW));
    return pack.Write();
}
