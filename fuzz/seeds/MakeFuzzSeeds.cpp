// Writes the seed corpora of the fuzz targets: small valid inputs made by the
// project's own writers, one folder per target under the folder given.
//   make_fuzz_seeds <corpus folder>
// The layouts follow each target's header comment (settings bytes first).

#include "assets/PackWriter.h"
#include "assets/PictureMaker.h"
#include "assets/PpsEncoder.h"
#include "framework/CommandLine.h"
#include "framework/FrameworkProtocol.h"
#include "framework/HallRecords.h"
#include "game/GameProtocol.h"
#include "net/AesStage.h"
#include "net/Base64Codec.h"
#include "rules/RoundRecords.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Set once in main before the first seed function runs; Seed puts it in front of every path.
std::string g_root;

// Writes one seed file, replacing an older one of the same name. The mkdir results are ignored
// because the folders usually exist already; a folder that really could not be made shows up as a
// failed fopen. Only the last path component is created, so the parent of the root must exist.
void Seed(const char* pszTarget, const char* pszName, const Bytes& bytes)
{
    const std::string folder = g_root + "/" + pszTarget;
    mkdir(g_root.c_str(), 0755);
    mkdir(folder.c_str(), 0755);
    FILE* pFile = std::fopen((folder + "/" + pszName).c_str(), "wb");
    if (!pFile || std::fwrite(bytes.data(), 1, bytes.size(), pFile) != bytes.size()) {
        std::fprintf(stderr, "cannot write seed %s/%s\n", pszTarget, pszName);
        // Stops the whole run, so a failed write never passes for a complete corpus.
        std::exit(1);
    }
    std::fclose(pFile);
}

// The ending null is left out, so the targets get text that stops at its last character.
Bytes Text(const char* psz) { return Bytes(psz, psz + std::strlen(psz)); }

// Copies the object's memory as it stands, padding and host byte order included. It suits plain
// records only; a type holding pointers would put addresses into the seed.
template <class T> Bytes Raw(const T& value)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    return Bytes(p, p + sizeof value);
}

// Callers pass short headers as braced lists. {3} becomes a vector holding the one byte 3, not
// three zero bytes, because the list constructor of std::vector wins over the size constructor.
Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The bytes come out low first only because the host stores integers that way.
Bytes Le32(uint32_t n) { return Raw(n); }

// [hall] A table of four with one watcher, the own user 1001 in chair 0.
Bytes EnterBlock()
{
    RoomInfo room{};
    std::strcpy(room.szRoomName, "room");
    TableInfo table{};
    table.nPlayerCount = 4;
    table.nWatcherCount = 1;
    Bytes block = Join({Raw(room), Raw(table)});
    for (int i = 0; i < 5; ++i) {
        UserRecord user{};
        user.nUserId = 1001 + i;
        // Users 0 to 3 take chairs 0 to 3; the fifth is the watcher and shares chair 0 with user
        // 1001.
        user.nChair = i < 4 ? i : 0;
        std::snprintf(user.szName, sizeof user.szName, "player%d", i);
        block = Join({block, Raw(user)});
    }
    // Pads with zeros to the next multiple of 16, the AES block size, since HallSeeds also
    // enciphers this block. 100 bytes would become 112, while 96 would stay 96.
    block.resize((block.size() + 15) / 16 * 16);
    return block;
}

void HallSeeds()
{
    static const uint8_t kHallKey[128] = {7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const Bytes plain = EnterBlock();
    Seed("hall_blocks", "enter", Join({{3}, plain}));
    Bytes cipher(plain.size());
    uint32_t nOut = 0;
    CAesStage().Process(kHallKey, 128, plain.data(), uint32_t(plain.size()), cipher.data(), nOut, CODEC_MODE_AES);
    // Cuts the buffer to the length the cipher stage reported.
    cipher.resize(nOut);
    // 0x83 is the kind 3 of the plain "enter" seed with the high bit set, which marks the
    // enciphered form.
    Seed("hall_blocks", "enter-enciphered", Join({{0x83}, cipher}));
    UserRecord watcher{};
    watcher.nUserId = 2001;
    std::strcpy(watcher.szName, "watcher");
    Seed("hall_blocks", "watcher", Join({{1}, Raw(watcher)}));
    Seed("hall_blocks", "leave", Join({{2}, Raw(TableLeaveBlock{0x10010, 1002, 3, 1})}));
}

void FrameworkSeeds()
{
    // The braces zero the whole record, so fields not set below go out as zeros rather than as
    // stray memory.
    ChatRequest chat{};
    chat.head.nUserId = 1002;
    std::strcpy(chat.szText, "<c=255>hello");
    Seed("framework_notify", "chat", Join({{2}, Raw(chat)}));
    CallRequest call{};
    call.head.nUserId = 1002;
    call.nCalledUserId = 1001;
    Seed("framework_notify", "call", Join({{3}, Raw(call)}));
    // The first byte selects the kind of notice and the record of that kind follows it.
    Seed("framework_notify", "left", Join({{1}, Raw(PlayerLeftNotice{0, 2, 1, {0, 0}, -5, 0})}));
    Seed("framework_notify", "watcher-left", Join({{5}, Raw(UserNotice{2001})}));
    Seed("framework_notify", "server-text", Join({{11}, Text("table closes soon")}));
}

// These seeds carry no settings byte: the message id takes the first four bytes and the body
// follows directly.
template <class T> void GameSeed(const char* pszName, uint32_t nId, const T& body)
{
    Seed("game_notify", pszName, Join({Le32(nId), Raw(body)}));
}

void GameSeeds()
{
    GameSeed("turned", GAME_NOTIFY_CARD_TURNED, CardTurnedNotifyBody{1, 40, 0, {0, 4, 0, 0}, {}});
    CardDiscardedNotifyBody discard{};
    discard.nChair = 2;
    discard.nCardCount = 1;
    discard.anCards[0] = 77;
    GameSeed("discarded", GAME_NOTIFY_CARD_DISCARDED, discard);
    OwnHandNotifyBody hand{};
    hand.nCardCount = 3;
    hand.anCards[0] = 1;
    hand.anCards[1] = 29;
    hand.anCards[2] = 116;
    GameSeed("own-hand", GAME_NOTIFY_OWN_HAND, hand);
    GameSeed("peng", GAME_NOTIFY_PENG, MeldNotifyBody{{}, 1, 2, {5, 33, 61, 0}, 0, {}});
    GameSeed("chi", GAME_NOTIFY_CHI, MeldNotifyBody{{}, 3, 2, {8, 9, 10, 0}, 7, {}});
    GameSeed("given", GAME_NOTIFY_CARD_GIVEN, CardGivenNotifyBody{{}, 0, 12, 1});
    GameSeed("answer", GAME_NOTIFY_SEE_CARDS_ANSWER, AnswerBody{});
    // This body is laid out by offsets instead of a struct: the fields before
    // GAME_DATA_NOTIFY_DATA, then eight data bytes left at zero.
    Bytes data(GAME_DATA_NOTIFY_DATA + 8);
    data[GAME_DATA_NOTIFY_CHAIR] = 1;
    data[GAME_DATA_NOTIFY_KIND] = 2;
    Seed("game_notify", "game-data", Join({Le32(GAME_NOTIFY_GAME_DATA), data}));
}

template <class T>
void RecordSeed(const char* pszName, uint8_t nKind, const T& record,
                int (*pfnWrite)(const T&, unsigned char*, size_t))
{
    // The 64 spare bytes leave room should the written form be longer than the struct. The writer
    // returns the length it used, and the next line cuts the buffer to it.
    Bytes out(sizeof(T) + 64);
    out.resize(size_t(pfnWrite(record, out.data(), out.size())));
    Seed("round_records", pszName, Join({{nKind}, out}));
    // A round result also travels inside a game message, so the same bytes seed that target too,
    // behind the message id.
    if (nKind == 2)
        Seed("game_notify", pszName, Join({Le32(GAME_NOTIFY_RESULT), out}));
}

void RoundRecordSeeds()
{
    // make_unique value-initialises the record and keeps it off the stack. The temporary lives
    // until the end of the statement, long enough for the writer to read it.
    RecordSeed("start", 0, *std::make_unique<StartInfo>(), WriteStartInfo);
    RecordSeed("snapshot", 1, *std::make_unique<GameSnapshot>(), WriteGameSnapshot);
    RecordSeed("result", 2, *std::make_unique<RoundResult>(), WriteRoundResult);
    RecordSeed("table", 3, *std::make_unique<TableState>(), WriteTableState);
}

void ProxySeeds()
{
    // Two settings bytes come first, then the proxy's reply. In SOCKS4 that is eight bytes, with
    // 0x5a meaning granted.
    Seed("proxy_reply", "socks4", Join({{0x08, 0}, {0, 0x5a, 0, 0, 0, 0, 0, 0}}));
    Seed("proxy_reply", "socks4a", Join({{0x01, 0}, {0, 0x5a, 0x53, 0x9f, 0, 0, 0, 0}}));
    Seed("proxy_reply", "socks5", Join({{0x02, 0}, {5, 0, 5, 0, 0, 1, 127, 0, 0, 1, 0x53, 0x9f}}));
    // Method 2 asks for a login, and 1, 0 accepts it. The connect reply then has address type 3, a
    // name with its length in front: 4 and "game".
    Seed("proxy_reply", "socks5-login",
         Join({{0x06, 0}, {5, 2, 1, 0, 5, 0, 0, 3, 4}, Text("game"), {0x53, 0x9f}}));
    Seed("proxy_reply", "http", Join({{0x03, 0}, Text("HTTP/1.1 200 Connection established\r\n\r\n")}));
}

void TextSeeds()
{
    CByteArray data, encoded;
    // The values wrap past 255 (37 * 7 = 259 gives 3), and 40 is not a multiple of 3, so the
    // encoder has to deal with an incomplete last group.
    for (int i = 0; i < 40; ++i)
        data.Add(BYTE(i * 7));
    CBase64Codec().Encode(data, encoded);
    Seed("base64", "bytes", Bytes(encoded.GetData(), encoded.GetData() + encoded.GetSize()));
    Seed("base64", "padded", Text("dXNlcjpzZWNyZXQ="));
    Seed("html_page", "notice",
         Text("<html><head><style>p{}</style><script>x()</script></head><body><p>Notice &amp; "
              "news<br><a href=\"/more.html\" target=\"_blank\">more</a> &lt;ok&gt;</p></body></html>"));
    Seed("chat_markup", "system", Text("<c=255>[sys]:<c=0>table opens\r\n"));
    Seed("chat_markup", "faces", Text("<s=12><b><u>hi</u></b><f=smile><l=http://127.0.0.1/x>link</l>"));
    // This one ends its lines with CR LF and the next one with LF alone, so both line endings are
    // in the corpus.
    Seed("ini", "test-ini", Text("[Card]\r\nMade=0\r\nBanker=2\r\nChair0=1,2,3\r\n"));
    Seed("ini", "vmbq-ini", Text("[GAMESET]\nPuTongHua=1\nMusicCount=3\n[SKIN]\nPath=skins\\blue\\skin.ini\n"));
    Seed("command_line", "hall", Text("7|127.0.0.1|11|65552|0|1001|3|0|0|0|table 3|21407"));
    GameCommandLine line;
    line.nGameId = 7;
    std::strcpy(line.szServer, "127.0.0.1");
    line.nUserId = 1001;
    line.nTableNo = 3;
    line.nChair = 2;
    line.nPort = 21407;
    // Built by the project's own function, so the seed follows the restart format if that changes;
    // the hall line above is fixed text.
    const CString restart = BuildRestartCommandLine(line);
    Seed("command_line", "restart", Text(restart));
}

// Callback for the stb writers. It may be called several times for one picture, so it appends and
// never overwrites.
void WriteToBytes(void* pContext, void* pData, int nSize)
{
    Bytes* pOut = static_cast<Bytes*>(pContext);
    pOut->insert(pOut->end(), static_cast<uint8_t*>(pData), static_cast<uint8_t*>(pData) + nSize);
}

void PictureSeeds()
{
    // Holds 8 by 6 pixels of four bytes. The BMP and JPG calls ask for three components and so
    // read only the first 144 of the 192 bytes.
    uint8_t rgba[8 * 6 * 4];
    for (size_t i = 0; i < sizeof rgba; ++i)
        rgba[i] = uint8_t(i * 13);
    // Each vector starts with its selector byte, and the writers append the picture behind it.
    Bytes bmp{0}, png{1}, jpg{2}, tga{4};
    stbi_write_bmp_to_func(WriteToBytes, &bmp, 8, 6, 3, rgba);
    stbi_write_png_to_func(WriteToBytes, &png, 8, 6, 4, rgba, 8 * 4);
    stbi_write_jpg_to_func(WriteToBytes, &jpg, 8, 6, 3, rgba, 80);
    stbi_write_tga_to_func(WriteToBytes, &tga, 8, 6, 4, rgba);
    Seed("picture", "bmp", bmp);
    Seed("picture", "png", png);
    Seed("picture", "jpg", jpg);
    Seed("picture", "tga", tga);
}

void EngineSeeds()
{
    EngineImage image;
    MakeBlankPicture(image, 6, 4, 2, 0);
    // Every fifth byte, from byte 0 on, is 0xff and the others are 0x40, which gives the encoders
    // short repeats broken by single bytes.
    for (uint32_t i = 0; i < image.m_nPixelBytes; ++i)
        image.m_pPixels[i] = uint8_t(i % 5 ? 0x40 : 0xff);
    // The same picture goes through each of these methods, so the seeds differ only in their
    // encoding.
    for (int nMethod : {1, 3, 5, 6}) {
        const std::string name = "method" + std::to_string(nMethod);
        Seed("pps", name.c_str(), EncodePps(image, nMethod));
    }
    // Wide enough for the run-length decoder's batches of short runs: runs
    // of clear, half and opaque pixels, as in a sprite.
    EngineImage sprites;
    MakeBlankPicture(sprites, 48, 8, 1, IMAGE_ALPHA);
    for (uint32_t i = 0; i + 4 <= sprites.m_nPixelBytes; i += 4) {
        // Runs are five pixels long: 0 to 4 clear, 5 to 9 half, 10 to 14 opaque, then clear again.
        // Adding the row number shifts the pattern from row to row: row 1 starts at (48 + 1) / 5 =
        // 9, still clear, and turns half at its second pixel.
        const uint32_t nRun = (i / 4 + i / 4 / 48) / 5 % 3;
        sprites.m_pPixels[i] = uint8_t(i);
        sprites.m_pPixels[i + 1] = uint8_t(i / 7);
        sprites.m_pPixels[i + 2] = 0x80;
        sprites.m_pPixels[i + 3] = nRun == 0 ? 0 : nRun == 1 ? 0x80 : 0xff;
    }
    Seed("pps", "method3-sprites", EncodePps(sprites, 3));
    uint8_t rgb[3 * 16];
    for (size_t i = 0; i < sizeof rgb; ++i)
        rgb[i] = uint8_t(i * 5);
    Seed("quad", "palette", EncodeQuad("pal", rgb, 16));
    // The entries are real encoded assets, one with a folder in its name, so what is read through
    // the index can be decoded as well.
    CPackWriter pack;
    pack.Add("pal.quad", EncodeQuad("pal", rgb, 16));
    pack.Add("skins/logo.pps", EncodePps(image, 1));
    Seed("pack_index", "two-entries", pack.Write());
}

// [net] A receiver script of one encoded message and one raw chunk, and a
// codec input of each mode.
void NetSeeds()
{
    const Bytes message = Text("201001 enter table 3 chair 0 with a few bytes of body");
    // Two settings bytes, then the chunks. Each chunk header has four bytes, the last being the
    // length of the data behind it: 53 for the message and 4 for the raw chunk. A message over 255
    // bytes would not fit that byte.
    Seed("receiver", "script", Join({{0x80 | 0x40, 17}, {1, 1, 0, uint8_t(message.size())}, message,
                                     {0x12, 2, 1, 4}, {1, 2, 3, 4}}));
    for (uint8_t settings : {0x00, 0x04, 0x08, 0x0d}) {
        // The name has the settings in decimal, so 0x0d gives "mode13".
        const std::string name = "mode" + std::to_string(settings);
        Seed("codec", name.c_str(), Join({{settings}, message}));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <corpus folder>\n");
        return 2;
    }
    // Must come before the seed functions, which all write below this folder. Their order among
    // themselves does not matter.
    g_root = argv[1];
    HallSeeds();
    FrameworkSeeds();
    GameSeeds();
    RoundRecordSeeds();
    ProxySeeds();
    TextSeeds();
    PictureSeeds();
    EngineSeeds();
    NetSeeds();
    return 0;
}
