// vmbq_assets: writes the engine's palettes, pictures and resource packs.
//
//   vmbq_assets demo OUT.kzr                      the demo pack
//   vmbq_assets pack OUT.kzr FILE...              a pack of the files, keyed by their names
//   vmbq_assets pps METHOD IN OUT.pps [PAL.quad]  a standard picture (BMP, GIF, JPEG, PNG,
//                                                 TGA) as a .pps of METHOD 1, 3, 4, 5, 6 or
//                                                 6z (zlib colour planes); true colour, or
//                                                 indexed on the named shared palette
//   vmbq_assets quad OUT.quad NAME IN             a palette of a picture's first 256 colours
//   vmbq_assets table-skin PICTURES FONT DIR NAMES
//                                                 the table's pal.quad, common.kzr and
//                                                 cursors into DIR, from the picture
//                                                 descriptions and the font; NAMES gbk or
//                                                 utf8 is how file names are spelt on disk
//   vmbq_assets picture PICTURES FONT NAME OUT.pam one described picture (all frames) as
//                                                 a PAM image, for looking at
//   vmbq_assets sounds EFFECTS MUSIC DIR NAMES    the described effects (.wav) and tunes
//                                                 (.mid) into DIR
//   vmbq_assets effect EFFECTS NAME OUT.wav       one described effect
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/CursorMaker.h"
#include "assets/GlyphFont.h"
#include "assets/PackWriter.h"
#include "assets/PictureMaker.h"
#include "assets/SoundMaker.h"
#include "assets/TablePictures.h"
#include "assets/TextCodec.h"
#include "engine/EngineSupport.h"
#include "engine/PpsDecoder.h"
#include "platform/image/ImageDecode.h"

namespace {

bool ReadFile(const char* szPath, ByteVector& data)
{
    std::ifstream in(szPath, std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        fprintf(stderr, "cannot read %s\n", szPath);
        return false;
    }
    return true;
}

bool WriteFile(const char* szPath, const ByteVector& data)
{
    std::ofstream out(szPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    if (!out) {
        fprintf(stderr, "cannot write %s\n", szPath);
        return false;
    }
    return true;
}

bool DecodePicture(const char* szPath, EngineImage& image)
{
    ByteVector data;
    char szExt[ENGINE_MAX_PATH];
    SplitPathExt(szPath, szExt);
    if (!ReadFile(szPath, data) || !DecodeImage(data.data(), data.size(), szExt, image)) {
        fprintf(stderr, "cannot decode %s\n", szPath);
        return false;
    }
    return true;
}

int Pack(int argc, char** argv)
{
    CPackWriter pack;
    for (int i = 3; i < argc; ++i) {
        ByteVector data;
        if (!ReadFile(argv[i], data) || !pack.Add(argv[i], data)) {
            fprintf(stderr, "cannot pack %s\n", argv[i]);
            return 1;
        }
    }
    return WriteFile(argv[2], pack.Write()) ? 0 : 1;
}

int Pps(int argc, char** argv)
{
    const int nMethod = atoi(argv[2]);
    const bool bPlaneZlib = strcmp(argv[2], "6z") == 0;
    if (nMethod != PPS_RAW && (nMethod < PPS_RLE || nMethod > PPS_PLANE)) {
        fprintf(stderr, "unknown method %s\n", argv[2]);
        return 2;
    }
    EngineImage image;
    if (!DecodePicture(argv[3], image))
        return 1;
    if (argc > 5) {
        ByteVector quad;
        CGlobalPalette palette;
        if (!ReadFile(argv[5], quad) || !palette.CopyFrom(quad.data(), quad.size()))
            return 1;
        EngineImage indexed;
        MapToPalette(image, palette, indexed);
        return WriteFile(argv[4], EncodePps(indexed, nMethod, bPlaneZlib)) ? 0 : 1;
    }
    return WriteFile(argv[4], EncodePps(image, nMethod, bPlaneZlib)) ? 0 : 1;
}

int Quad(char** argv)
{
    EngineImage image;
    if (!DecodePicture(argv[4], image))
        return 1;
    CGlobalPalette palette;
    PaletteOfPicture(image, argv[3], palette);
    return WriteFile(argv[2], EncodeQuad(palette.m_szName, palette.m_RGB, palette.m_nCount)) ? 0 : 1;
}

bool ReadDescriptions(const char* szPath, std::vector<CDescription>& blocks)
{
    ByteVector text;
    std::string strError;
    if (!ReadFile(szPath, text))
        return false;
    if (!ParseDescriptions(std::string(text.begin(), text.end()), blocks, strError)) {
        fprintf(stderr, "%s: %s\n", szPath, strError.c_str());
        return false;
    }
    return true;
}

bool LoadDescriptions(const char* szPictures, const char* szFont, std::vector<CDescription>& descriptions,
                      CGlyphFont& font)
{
    if (!ReadDescriptions(szPictures, descriptions))
        return false;
    if (!font.Load(szFont)) {
        fprintf(stderr, "cannot load the font %s\n", szFont);
        return false;
    }
    return true;
}

// The path of a file in DIR with its UTF-8 name spelt as the names argument
// asks: GBK for the host build's engine, UTF-8 for Wine.
bool DiskPath(const std::string& strDir, const std::string& strName, const std::string& strNames,
              std::string& strPath)
{
    std::string strSpelt = strName;
    if (strNames == "gbk" && !Utf8ToGbk(strName, strSpelt))
        return false;
    if (strNames != "gbk" && strNames != "utf8")
        return false;
    strPath = strDir + "/" + strSpelt;
    return true;
}

bool WriteNamed(const std::string& strDir, const std::string& strName, const std::string& strNames,
                const ByteVector& data)
{
    std::string strPath;
    if (!DiskPath(strDir, strName, strNames, strPath)) {
        fprintf(stderr, "cannot name %s for %s\n", strName.c_str(), strNames.c_str());
        return false;
    }
    return WriteFile(strPath.c_str(), data);
}

int TableSkin(char** argv)
{
    std::vector<CDescription> descriptions;
    CGlyphFont font;
    if (!LoadDescriptions(argv[2], argv[3], descriptions, font))
        return 1;
    ByteVector pack;
    std::string strError;
    if (!BuildTablePack(descriptions, font, pack, strError)) {
        fprintf(stderr, "%s\n", strError.c_str());
        return 1;
    }
    const std::string strDir = argv[4], strNames = argv[5];
    const struct {
        const char* szName;
        TableCursor nCursor;
    } cursors[] = {{u8"标准.ani", CURSOR_STANDARD}, {u8"出牌.ani", CURSOR_WAITING}, {u8"移牌.ani", CURSOR_MOVING}};
    bool bDone = WriteNamed(strDir, "pal.quad", strNames, BuildTablePalette()) &&
                 WriteNamed(strDir, "common.kzr", strNames, pack);
    for (const auto& cursor : cursors)
        bDone = bDone && WriteNamed(strDir, cursor.szName, strNames, EncodeAni(DrawTableCursor(cursor.nCursor)));
    return bDone ? 0 : 1;
}

bool EffectWave(const CDescription& effect, ByteVector& wave)
{
    std::vector<int16_t> samples;
    std::string strError;
    if (!SynthesiseEffect(effect, samples, strError)) {
        fprintf(stderr, "%s\n", strError.c_str());
        return false;
    }
    wave = EncodeWave(samples, kEffectRate);
    return true;
}

// Every effect as a wave file and every tune as a MIDI file, into DIR.
int Sounds(char** argv)
{
    std::vector<CDescription> effects, tunes;
    if (!ReadDescriptions(argv[2], effects) || !ReadDescriptions(argv[3], tunes))
        return 1;
    const std::string strDir = argv[4], strNames = argv[5];
    for (const CDescription& effect : effects) {
        ByteVector wave;
        if (!EffectWave(effect, wave) || !WriteNamed(strDir, effect.m_strName, strNames, wave))
            return 1;
    }
    for (const CDescription& tune : tunes) {
        ByteVector midi;
        std::string strError;
        if (!ComposeTune(tune, midi, strError)) {
            fprintf(stderr, "%s\n", strError.c_str());
            return 1;
        }
        if (!WriteNamed(strDir, tune.m_strName, strNames, midi))
            return 1;
    }
    return 0;
}

int Effect(char** argv)
{
    std::vector<CDescription> effects;
    if (!ReadDescriptions(argv[2], effects))
        return 1;
    for (const CDescription& effect : effects) {
        ByteVector wave;
        if (effect.m_strName == argv[3])
            return EffectWave(effect, wave) && WriteFile(argv[4], wave) ? 0 : 1;
    }
    fprintf(stderr, "no effect %s\n", argv[3]);
    return 1;
}

// A PAM of every frame, one below another, for ImageMagick to turn into PNG.
int Picture(char** argv)
{
    std::vector<CDescription> descriptions;
    CGlyphFont font;
    if (!LoadDescriptions(argv[2], argv[3], descriptions, font))
        return 1;
    for (const CDescription& desc : descriptions) {
        EngineImage image;
        if (desc.m_strName != argv[4] || !PaintPicture(desc, font, image))
            continue;
        const std::string strHeader = "P7\nWIDTH " + std::to_string(image.m_nWidth) + "\nHEIGHT " +
                                      std::to_string(image.m_nHeight * image.m_nFrames) +
                                      "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
        ByteVector pam(strHeader.begin(), strHeader.end());
        for (uint32_t i = 0; i < image.m_nPixelBytes; i += 4) {
            const uint8_t* p = image.m_pPixels + i;
            pam.insert(pam.end(), {p[2], p[1], p[0], p[3]});
        }
        return WriteFile(argv[5], pam) ? 0 : 1;
    }
    fprintf(stderr, "no picture %s\n", argv[4]);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string strCommand = argc > 1 ? argv[1] : "";
    if (strCommand == "demo" && argc == 3)
        return WriteFile(argv[2], BuildDemoPack()) ? 0 : 1;
    if (strCommand == "pack" && argc >= 4)
        return Pack(argc, argv);
    if (strCommand == "pps" && (argc == 5 || argc == 6))
        return Pps(argc, argv);
    if (strCommand == "quad" && argc == 5)
        return Quad(argv);
    if (strCommand == "table-skin" && argc == 6)
        return TableSkin(argv);
    if (strCommand == "picture" && argc == 6)
        return Picture(argv);
    if (strCommand == "sounds" && argc == 6)
        return Sounds(argv);
    if (strCommand == "effect" && argc == 5)
        return Effect(argv);
    fprintf(stderr,
            "usage: vmbq_assets demo OUT.kzr\n"
            "       vmbq_assets pack OUT.kzr FILE...\n"
            "       vmbq_assets pps METHOD IN OUT.pps [PALETTE.quad]\n"
            "       vmbq_assets quad OUT.quad NAME IN\n"
            "       vmbq_assets table-skin PICTURES FONT DIR gbk|utf8\n"
            "       vmbq_assets picture PICTURES FONT NAME OUT.pam\n"
            "       vmbq_assets sounds EFFECTS MUSIC DIR gbk|utf8\n"
            "       vmbq_assets effect EFFECTS NAME OUT.wav\n");
    return 2;
}
