// Standard pictures written by the test, decoded into engine pictures.
#include "platform/image/ImageDecode.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <jpeglib.h>

#include "CorruptScanJpeg.h"

#include "engine/EngineSupport.h"
#include "support/LogFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

// Appends the low n bytes of v, lowest first, as BMP and GIF store numbers: 54 in 4 bytes becomes
// 36 00 00 00.
void PutLe(Bytes& b, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// Highest byte first, the order PNG uses for lengths, sizes and checksums.
void PutBe32(Bytes& b, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        b.push_back(uint8_t(v >> (8 * i)));
}

struct Rgb {
    uint8_t r, g, b;
};

// A 24-bit bottom-up BMP of rows given top row first.
Bytes Bmp24(int w, int h, const std::vector<Rgb>& pixels)
{
    // BMP rows are padded to a multiple of 4 bytes: a width of 2 takes 6 bytes and becomes 8, a
    // width of 1 takes 3 and becomes 4.
    const int nStride = (w * 3 + 3) & ~3;
    Bytes b = {'B', 'M'};
    // The 54 is the 14-byte file header plus the 40-byte info header, and is also the offset at
    // which the pixels start.
    PutLe(b, 54 + nStride * h, 4);
    PutLe(b, 0, 4);
    PutLe(b, 54, 4);
    PutLe(b, 40, 4);
    PutLe(b, w, 4);
    PutLe(b, h, 4);
    PutLe(b, 1, 2);
    PutLe(b, 24, 2);
    PutLe(b, 0, 4);
    PutLe(b, nStride * h, 4);
    PutLe(b, 2835, 4);
    PutLe(b, 2835, 4);
    PutLe(b, 0, 4);
    PutLe(b, 0, 4);
    // A positive height in the header means that the bottom row is stored first, so the caller's
    // rows are written in reverse, each pixel as blue, green, red.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const Rgb& p = pixels[y * w + x];
            b.insert(b.end(), {p.b, p.g, p.r});
        }
        b.resize(b.size() + nStride - w * 3);
    }
    return b;
}

void PngChunk(Bytes& png, const char* szType, const Bytes& data)
{
    PutBe32(png, uint32_t(data.size()));
    // Taken after the length is written, because a PNG checksum covers the type and the data but
    // not the length.
    const size_t nStart = png.size();
    png.insert(png.end(), szType, szType + 4);
    png.insert(png.end(), data.begin(), data.end());
    PutBe32(png, uint32_t(crc32(0, png.data() + nStart, uInt(png.size() - nStart))));
}

// An 8-bit PNG of the given colour type; rows are unfiltered samples.
Bytes Png(int w, int h, int nColorType, const Bytes& samples, const Bytes& palette = {}, const Bytes& trns = {})
{
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    PutBe32(ihdr, w);
    PutBe32(ihdr, h);
    // Bit depth 8 and the colour type, then zero for compression, filter and interlace methods.
    ihdr.insert(ihdr.end(), {8, uint8_t(nColorType), 0, 0, 0});
    PngChunk(png, "IHDR", ihdr);
    if (!palette.empty())
        PngChunk(png, "PLTE", palette);
    if (!trns.empty())
        PngChunk(png, "tRNS", trns);
    // Bytes per row come from the samples themselves, so the same code serves palette, RGB and
    // RGBA data; a 2 x 1 RGBA picture gives 8.
    const size_t nRow = samples.size() / h;
    Bytes raw;
    for (int y = 0; y < h; ++y) {
        // Each row starts with its filter type; 0 means that the samples are stored as they are.
        raw.push_back(0);
        raw.insert(raw.end(), samples.begin() + y * nRow, samples.begin() + (y + 1) * nRow);
    }
    // compressBound gives the worst case; compress then sets n to the size really used, and the
    // buffer is cut to it.
    uLongf n = compressBound(uLong(raw.size()));
    Bytes idat(n);
    compress(idat.data(), &n, raw.data(), uLong(raw.size()));
    idat.resize(n);
    PngChunk(png, "IDAT", idat);
    PngChunk(png, "IEND", {});
    return png;
}

// A GIF of 2x1 frames over a 4-colour table; each frame gives its delay in
// hundredths and its two colour indices. LZW codes stay 3 bits wide because a
// clear code precedes every pixel pair.
Bytes Gif(const Bytes& palette, const std::vector<std::pair<int, Bytes>>& frames)
{
    Bytes g = {'G', 'I', 'F', '8', '9', 'a'};
    PutLe(g, 2, 2);
    PutLe(g, 1, 2);
    g.insert(g.end(), {0x81, 0, 0});   // global table of 4 entries
    g.insert(g.end(), palette.begin(), palette.end());
    for (const auto& frame : frames) {
        g.insert(g.end(), {0x21, 0xF9, 4, 0x04});   // keep the frame, no transparency
        PutLe(g, frame.first, 2);
        g.insert(g.end(), {0, 0});
        g.push_back(0x2C);
        PutLe(g, 0, 2);
        PutLe(g, 0, 2);
        PutLe(g, 2, 2);
        PutLe(g, 1, 2);
        g.push_back(0);
        // With 2-bit colours, 4 is the clear code and 5 the end code. Codes are packed from the
        // low bit up: indices 1 and 2 give 4 + 8 + 128 + 2560 = 0x0A8C, stored as 8C 0A.
        const int codes[] = {4, frame.second[0], frame.second[1], 5};
        uint32_t nBits = 0;
        for (int i = 0; i < 4; ++i)
            nBits |= uint32_t(codes[i]) << (3 * i);
        // The minimum code size, a sub-block of 2 bytes, the packed codes, and the empty sub-block
        // that ends the frame's data.
        g.insert(g.end(), {2, 2, uint8_t(nBits), uint8_t(nBits >> 8), 0});
    }
    g.push_back(0x3B);
    return g;
}

// Copies the whole buffer, so an animated picture yields the pixels of all its frames one after
// another, four bytes each in the order blue, green, red, alpha.
Bytes Pixels(const EngineImage& image) { return Bytes(image.m_pPixels, image.m_pPixels + image.m_nPixelBytes); }

// A file that does not exist reads as empty and counts as 0 bytes, which lets the refusal test
// measure growth from a log not yet created.
size_t LogBytes(const char* szFile)
{
    std::ifstream in(szFile, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()).size();
}

// A grey w x h JPEG written by libjpeg; progressive ones carry a Huffman
// table before each of their scans.
Bytes Jpeg(int w, int h, bool bProgressive)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    FILE* pFile = tmpfile();
    jpeg_stdio_dest(&info, pFile);
    info.image_width = JDIMENSION(w);
    info.image_height = JDIMENSION(h);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    // Must follow jpeg_set_defaults, which resets the scan script to a single baseline pass.
    if (bProgressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(size_t(w), 0x80);
    // The same grey row is written every time; the library advances next_scanline.
    for (JSAMPROW pRow = row.data(); info.next_scanline < info.image_height;)
        jpeg_write_scanlines(&info, &pRow, 1);
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // After jpeg_finish_compress has flushed the stream, the write position is the file's length,
    // so it is read before the rewind.
    Bytes file(size_t(ftell(pFile)));
    rewind(pFile);
    EXPECT_EQ(fread(file.data(), 1, file.size(), pFile), file.size());
    fclose(pFile);
    return file;
}

int Decode(const Bytes& file, const char* szExt, EngineImage& image)
{
    return DecodeImage(file.data(), file.size(), szExt, image);
}

}  // namespace

TEST(ImageDecode, Bmp24KeysExactMagentaOnlyAndReadsRowsTopDown)
{
    const std::vector<Rgb> withMagenta = {{255, 0, 255}, {10, 20, 30}, {1, 2, 3}, {255, 0, 254}};
    EngineImage image;
    ASSERT_EQ(Decode(Bmp24(2, 2, withMagenta), ".bmp", image), 1);
    EXPECT_EQ(image.m_nWidth, 2);
    EXPECT_EQ(image.m_nHeight, 2);
    EXPECT_EQ(image.m_nFrames, 1);
    EXPECT_EQ(image.m_nFlags, uint32_t(IMAGE_KEYED));
    // Only the first pixel is exactly magenta and gets alpha 0, keeping its colour bytes. The last
    // one differs by one in blue and stays opaque.
    EXPECT_EQ(Pixels(image), (Bytes{255, 0, 255, 0, 30, 20, 10, 255, 3, 2, 1, 255, 254, 0, 255, 255}));

    const std::vector<Rgb> noMagenta = {{254, 0, 255}, {0, 0, 0}};
    ASSERT_EQ(Decode(Bmp24(2, 1, noMagenta), ".bmp", image), 1);
    // The same image object is decoded into twice, so this also checks that the keyed flag of the
    // first picture does not linger.
    EXPECT_EQ(image.m_nFlags, 0u);
    EXPECT_EQ(image.m_pDelays, nullptr);
}

TEST(ImageDecode, BaselineAndProgressiveJpegDecode)
{
    for (bool bProgressive : {false, true}) {
        EngineImage image;
        ASSERT_EQ(Decode(Jpeg(40, 24, bProgressive), ".jpg", image), 1) << bProgressive;
        EXPECT_EQ(image.m_nWidth, 40);
        EXPECT_EQ(image.m_nHeight, 24);
        // JPEG is lossy, so the grey value may be off by a little.
        EXPECT_NEAR(image.m_pPixels[0], 0x80, 2);
    }
}

TEST(ImageDecode, PngAlphaIsKeptPerPixel)
{
    const Bytes rgba = {10, 20, 30, 0, 40, 50, 60, 128};
    EngineImage image;
    ASSERT_EQ(Decode(Png(2, 1, 6, rgba), ".png", image), 1);
    EXPECT_EQ(image.m_nFlags, uint32_t(IMAGE_KEYED | IMAGE_ALPHA));
    // Colour bytes survive even where alpha is 0, and the partial alpha of 128 is passed on
    // unchanged.
    EXPECT_EQ(Pixels(image), (Bytes{30, 20, 10, 0, 60, 50, 40, 128}));
}

TEST(ImageDecode, PngWhoseFirstDataChunkIsEmptyDecodes)
{
    const Bytes png = Png(1, 1, 2, {1, 2, 3});
    Bytes emptyIdat;
    PngChunk(emptyIdat, "IDAT", {});
    // The 8-byte signature, then the header chunk: 12 bytes of length, type and checksum around 13
    // of data. The empty chunk goes in at byte 33, just ahead of the real data.
    const size_t nAfterHeader = 8 + 12 + 13;
    Bytes file(png.begin(), png.begin() + nAfterHeader);
    file.insert(file.end(), emptyIdat.begin(), emptyIdat.end());
    file.insert(file.end(), png.begin() + nAfterHeader, png.end());
    EngineImage image;
    ASSERT_EQ(Decode(file, ".png", image), 1);
    EXPECT_EQ(Pixels(image), (Bytes{3, 2, 1, 255}));
}

TEST(ImageDecode, PngTransparentPaletteIndexAndColourKeyBecomeAlphaZero)
{
    EngineImage image;
    const Bytes palette = {255, 0, 0, 0, 255, 0};
    // The samples are palette indices 1 and 0, and the last list gives alpha per index: 255 for
    // red, 0 for green. The first pixel is therefore transparent green and the second opaque red.
    ASSERT_EQ(Decode(Png(2, 1, 3, {1, 0}, palette, {255, 0}), ".png", image), 1);
    EXPECT_EQ(Pixels(image), (Bytes{0, 255, 0, 0, 0, 0, 255, 255}));
    EXPECT_EQ(image.m_nFlags, uint32_t(IMAGE_KEYED | IMAGE_ALPHA));

    // A true-colour PNG keyed by tRNS: magenta is an ordinary colour here.
    const Bytes rgb = {1, 2, 3, 255, 0, 255};
    // For a true-colour PNG, tRNS holds one colour as three 16-bit values, here 1, 2, 3, so the
    // first pixel becomes transparent.
    ASSERT_EQ(Decode(Png(2, 1, 2, rgb, {}, {0, 1, 0, 2, 0, 3}), ".png", image), 1);
    EXPECT_EQ(image.m_nFlags, uint32_t(IMAGE_KEYED | IMAGE_ALPHA));
    EXPECT_EQ(Pixels(image), (Bytes{3, 2, 1, 0, 255, 0, 255, 255}));
}

TEST(ImageDecode, AnimatedGifGivesEveryFrameAndItsDelay)
{
    const Bytes palette = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    const Bytes gif = Gif(palette, {{7, {1, 2}}, {5, {3, 1}}, {9, {0, 3}}});
    EngineImage image;
    ASSERT_EQ(Decode(gif, ".gif", image), 1);
    EXPECT_EQ(image.m_nFrames, 3);
    EXPECT_EQ(image.m_nHeight, 1);
    EXPECT_TRUE(image.m_nFlags & IMAGE_ANIMATED);
    ASSERT_NE(image.m_pDelays, nullptr);
    EXPECT_EQ(image.m_pDelays[0], 100u);
    // The file gives 5 hundredths of a second here and the engine keeps milliseconds, hence 50;
    // likewise 9 gives 90.
    EXPECT_EQ(image.m_pDelays[1], 50u);
    EXPECT_EQ(image.m_pDelays[2], 90u);
    // Frames lie one after another, 2 pixels of 4 bytes each, so three frames make 24 bytes while
    // m_nHeight stays that of one frame.
    EXPECT_EQ(Pixels(image), (Bytes{0, 0, 255, 255, 0, 255, 0, 255,    // red, green
                                    255, 0, 0, 255, 0, 0, 255, 255,    // blue, red
                                    0, 0, 0, 255, 255, 0, 0, 255}));   // black, blue
}

TEST(ImageDecode, RefusesOtherFormatsAndCorruptData)
{
    const Bytes bmp = Bmp24(1, 1, {{1, 2, 3}});
    Bytes corrupt = Png(1, 1, 2, {1, 2, 3});
    corrupt.resize(corrupt.size() / 2);
    // A header claiming 5000 x 5000 pixels over no pixel data.
    Bytes huge = bmp;
    // Keeps just the two headers. The fields at 18 and 22 are width and height, and 0x1388 is
    // 5000, low byte first.
    huge.resize(54);
    for (size_t nField : {18u, 22u})
        std::memcpy(&huge[nField], "\x88\x13\0\0", 4);
    // A Huffman table whose counts add up to 356 codes, past the reader's 256.
    const Bytes jpegOverlongTable = {0xff, 0xd8, 0xff, 0xc4, 0x01, 0xa2, 0x00, 0xee, 0x76};
    // A PNG data chunk claiming 512 MB that the file does not hold.
    Bytes pngClaimingTooMuch(bmp.begin(), bmp.begin());
    {
        const Bytes png = Png(1, 1, 2, {1, 2, 3});
        // Keeps the signature and the 25-byte header chunk. The data chunk added next starts at
        // byte 33 with its length, whose top byte is then raised, turning 2 into 0x20000002.
        pngClaimingTooMuch.assign(png.begin(), png.begin() + 8 + 25);
        PngChunk(pngClaimingTooMuch, "IDAT", {0x78, 0x01});
        pngClaimingTooMuch[8 + 25] = 0x20;  // length 0x20000002
    }
    // Five 2 x 1 frames on a 4096 x 4096 screen: the reader would keep
    // five full screens.
    Bytes gifOfManyScreens = Gif(Bytes(12), std::vector<std::pair<int, Bytes>>(5, {1, {0, 1}}));
    // Bytes 6 and 8 hold the screen's width and height, and 0x1000 is 4096. The frames themselves
    // stay 2 x 1, so it is the screen size times the frame count that must be refused.
    for (size_t nField : {6u, 8u})
        std::memcpy(&gifOfManyScreens[nField], "\x00\x10", 2);
    // A grey 8 x 8 JPEG with one byte after a marker changed: its frame or
    // its scan names table 1, which the file never defines.
    auto jpegNaming = [](uint8_t nMarker, size_t nOffset, uint8_t nTables) {
        Bytes jpeg = Jpeg(8, 8, false);
        const Bytes marker = {0xff, nMarker};
        // Finds the first place where the marker occurs; nOffset counts from its 0xff byte. In the
        // scan header byte 6 holds the DC table in its high half and the AC table in its low half,
        // so 0x11 names table 1 for both.
        auto it = std::search(jpeg.begin(), jpeg.end(), marker.begin(), marker.end());
        if (it != jpeg.end())
            it[nOffset] = nTables;
        return jpeg;
    };
    const Bytes jpegUndefinedHuffman = jpegNaming(0xda, 6, 0x11);       // the component's DC and AC tables
    const Bytes jpegUndefinedQuantisation = jpegNaming(0xc0, 12, 0x01); // the component's quantisation table
    const Bytes jpegCorruptScan(std::begin(kCorruptScanJpeg), std::end(kCorruptScanJpeg));
    Bytes jpegAfterFill = jpegOverlongTable;
    // The data no longer opens with the JPEG start marker, yet the same message is expected in the
    // log.
    jpegAfterFill.insert(jpegAfterFill.begin(), {0xff, 0xff});
    // Rows that use bmp pass the same small picture and differ only in extension, so the refusal
    // rests on the name alone; ".BMP" shows that the match depends on case. The other rows pair an
    // accepted extension with bad data.
    struct Case {
        const char* name;
        const Bytes* data;
        const char* szExt;
        const char* pszLogged = nullptr;  // refused by the picture layer before the reader
    } cases[] = {
        {"unknown extension", &bmp, ".xyz"},
        {"extension in upper case", &bmp, ".BMP"},
        {"no extension", &bmp, ""},
        {"TIFF", &bmp, ".tif"},
        {"PCX", &bmp, ".pcx"},
        {"ICO", &bmp, ".ico"},
        {"WMF", &bmp, ".wmf"},
        {"truncated PNG", &corrupt, ".png"},
        {"frame over 4096 x 4096 pixels", &huge, ".bmp"},
        {"JPEG Huffman table over 256 codes", &jpegOverlongTable, ".jpg", "编码表"},
        {"the same in a file named .png", &jpegOverlongTable, ".png", "编码表"},
        {"the same after fill bytes", &jpegAfterFill, ".jpg", "编码表"},
        {"JPEG scan of unknown codes", &jpegCorruptScan, ".jpg"},
        {"JPEG scan naming Huffman tables never defined", &jpegUndefinedHuffman, ".jpg", "编码表"},
        {"JPEG frame naming a quantisation table never defined", &jpegUndefinedQuantisation, ".jpg", "编码表"},
        {"PNG chunk longer than the file", &pngClaimingTooMuch, ".png", "图片数据块长度超出数据"},
        {"GIF frames over 4 x 4096 x 4096 pixels in all", &gifOfManyScreens, ".gif", "共5帧"},
    };
    // The log clock pinned to a day of its own: the engine tests read theirs
    // from the same folder at the same time.
    const std::string strLogFile = MakeExePath("Game20120401.log");
    const char* const kLogFile = strLogFile.c_str();
    LogFileSetClock([](LogTime* pTime) { *pTime = {2012, 4, 1, 10, 0, 0}; });
    remove(kLogFile);
    for (const Case& c : cases) {
        // The size before the call serves twice: the log must grow past it, and the search for the
        // message starts there. Several rows expect the same text, so an earlier row's entry must
        // not satisfy a later one.
        const size_t nLogged = LogBytes(kLogFile);
        EngineImage image;
        EXPECT_EQ(Decode(*c.data, c.szExt, image), 0) << c.name;
        // The image is new for each row, so a null pointer shows that a refused decode leaves no
        // pixels behind.
        EXPECT_EQ(image.m_pPixels, nullptr) << c.name;
        EXPECT_GT(LogBytes(kLogFile), nLogged) << c.name;
        if (c.pszLogged) {
            std::ifstream in(kLogFile, std::ios::binary);
            const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_NE(log.find(c.pszLogged, nLogged), std::string::npos) << c.name;
        }
    }
    // Ends the pinned date, so that tests run later in this process do not log under it.
    LogFileSetClock(nullptr);
    remove(kLogFile);
    EngineImage image;
    // Missing data and a missing extension are refused too. They call DecodeImage directly because
    // the Decode helper passes a buffer's own pointer and size.
    EXPECT_EQ(DecodeImage(nullptr, 0, ".png", image), 0);
    EXPECT_EQ(DecodeImage(bmp.data(), bmp.size(), nullptr, image), 0);
}
