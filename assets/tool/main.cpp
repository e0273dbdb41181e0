// vmbq_assets: writes the engine's palettes, pictures and resource packs.
//
//   vmbq_assets demo OUT.kzr                      the demo pack
//   vmbq_assets pack OUT.kzr FILE...              a pack of the files, keyed by their names
//   vmbq_assets pps METHOD IN OUT.pps [PAL.quad]  a standard picture (BMP, GIF, JPEG, PNG,
//                                                 TGA) as a .pps of METHOD 1, 3, 4, 5, 6 or
//                                                 6z (zlib colour planes); true colour, or
//                                                 indexed on the named shared palette
//   vmbq_assets quad OUT.quad NAME IN             a palette of a picture's first 256 colours
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "assets/PackWriter.h"
#include "assets/PictureMaker.h"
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
    fprintf(stderr,
            "usage: vmbq_assets demo OUT.kzr\n"
            "       vmbq_assets pack OUT.kzr FILE...\n"
            "       vmbq_assets pps METHOD IN OUT.pps [PALETTE.quad]\n"
            "       vmbq_assets quad OUT.quad NAME IN\n");
    return 2;
}
