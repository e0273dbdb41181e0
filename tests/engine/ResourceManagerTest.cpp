/*
 * Drives ResourceManager from the outside: the tests write small packs and loose files to disk,
 * register them, and then look things up by name or id. Registration without preload stores just
 * an entry, and the later lookup reads the data and hands it to a decoder, a script host or the
 * palette list. Fakes stand in for the decoder, the host and the alerts, and the vectors they fill
 * show when a load happened and what was reported. Because the fake alerts return instead of
 * ending the process, the tests can also check what state a fatal error leaves behind.
 */
#include "engine/EngineSupport.h"
#include "engine/ResourceManager.h"
#include "engine/Variant.h"
#include "tests/engine/LogCapture.h"
#include "tests/engine/PackBuilder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Records what the user would see and the exit code instead of ending.
class CRecordingAlerts : public IResourceAlerts
{
public:
    // Copies the text into a string, so the recorded message stays valid after the caller's buffer
    // is gone.
    void ShowMessage(const char* pszText) override { m_arrMessages.push_back(pszText); }
    // Returns to the caller, unlike a real process end, so manager code after a fatal error still
    // runs in these tests.
    void EndProcess(int nExitCode) override { m_arrExitCodes.push_back(nExitCode); }

    std::vector<std::string> m_arrMessages;
    std::vector<int> m_arrExitCodes;
};

// Decodes any data except "bad": the picture is 1 pixel high and as wide as
// the data is long, its first byte in m_nExtra1; a .pps may name a palette.
class CFakeDecoder : public IPictureDecoder
{
public:
    // The extension is recorded before the data is examined, so a failed decode counts too.
    // Palette fields are filled in just for a picture that decoded.
    uint32_t DecodePps(const uint8_t* pData, size_t nSize, EngineImage& image) override
    {
        m_arrExts.push_back(".pps");
        if (!Fill(pData, nSize, image))
            return 0;
        if (!m_strPaletteName.empty())
        {
            image.m_nFlags |= IMAGE_GLOBAL_PALETTE;
            image.m_nPaletteCount = m_nPaletteCount;
            strcpy(image.m_szPaletteName, m_strPaletteName.c_str());
        }
        return image.m_nPixelBytes;
    }
    int DecodeImage(const uint8_t* pData, size_t nSize, const char* pszExt, EngineImage& image) override
    {
        m_arrExts.push_back(pszExt);
        return Fill(pData, nSize, image);
    }

    // Gets one element per decode call, in call order. Its size is how the tests tell a cached
    // object from one that was decoded again.
    std::vector<std::string> m_arrExts;
    // While this is empty, .pps pictures name no palette and load without one.
    std::string m_strPaletteName;
    uint16_t m_nPaletteCount = 0;

private:
    // Needs at least one byte, since the first is read for m_nExtra1. "PPS-table" has 9 bytes, so
    // it gives a 9 x 1 picture with 9 * 4 = 36 zeroed pixel bytes. The array comes from new[] and
    // is handed over with the image; the decoder keeps no pointer to it.
    static int Fill(const uint8_t* pData, size_t nSize, EngineImage& image)
    {
        if (nSize == 3 && memcmp(pData, "bad", 3) == 0)
            return 0;
        image.m_nWidth = static_cast<uint16_t>(nSize);
        image.m_nHeight = 1;
        image.m_nFrames = 1;
        image.m_nPixelBytes = static_cast<uint32_t>(nSize) * 4;
        image.m_pPixels = new uint8_t[image.m_nPixelBytes]();
        image.m_nExtra1 = pData[0];
        return 1;
    }
};

// Keeps a copy of the text of every LoadScripts call, so repeated requests for the same script
// show up as repeated elements.
class CCountingHost : public IScriptHost
{
public:
    int LoadScripts(const CVariant& text) override
    {
        m_arrTexts.push_back(text.GetString().str());
        return 1;
    }
    int GetLoadedCount() const override { return static_cast<int>(m_arrTexts.size()); }
    int GetRunningCount() const override { return 0; }
    std::vector<std::string> m_arrTexts;
};

// A .quad palette: 32-byte name, u16 count, count x RGB.
std::string QuadBytes(const char* pszName, uint16_t nCount)
{
    // The name field is zero-filled first, so a shorter name ends in zeros; a name longer than 32
    // bytes would write past the field.
    std::string strBytes(32, '\0');
    memcpy(&strBytes[0], pszName, strlen(pszName));
    // Low byte first: 16 is stored as 0x10 0x00 and followed by 48 colour bytes, which makes 82
    // bytes in all.
    strBytes += static_cast<char>(nCount & 0xFF);
    strBytes += static_cast<char>(nCount >> 8);
    strBytes += std::string(nCount * 3u, '\x11');
    return strBytes;
}

// Two names whose first keys (HashStringRS) are the same.
const char* const kCollidingA = "c31276";
const char* const kCollidingB = "c127850";

// Fixture with a manager wired to the three fakes. The manager holds pointers to the fakes, so
// they have to outlive it.
class ResourceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_manager.SetAlerts(&m_alerts);
        m_manager.SetPictureDecoder(&m_decoder);
        m_manager.SetScriptHost(&m_host);
    }

    void TearDown() override
    {
        // Removing a file that a test did not create just fails quietly, so one list serves all
        // tests. A new test file name must be added here or removed by its own test.
        for (const char* pszFile : { "engine_rm_test.kzr", "engine_rm_empty.kzr", "engine_rm_full.kzr",
                                     "engine_rm_pic.png", "engine_rm_bad.png" })
            remove(pszFile);
    }

    EngineImage* Image(const char* pszName) { return m_manager.GetImage(pszName); }

    CLogCapture m_log;
    CRecordingAlerts m_alerts;
    CFakeDecoder m_decoder;
    CCountingHost m_host;
    // Declared last so that it is destroyed first, while the alerts, decoder and host it points to
    // still exist.
    ResourceManager m_manager;
};

// Also spelled out in TearDown's list; change both together.
const char* const kPack = "engine_rm_test.kzr";

TEST_F(ResourceManagerTest, PackEntriesLoadByKindOnFirstUse)
{
    CPackBuilder pack;
    pack.Add("pal", ".quad", QuadBytes("pal", 16));
    pack.Add("table", ".pps", "PPS-table");
    pack.Add("logo", ".png", "PNG-logo");
    pack.Add("deal", ".kzs", "脚本开始;");
    pack.Add("click", ".wav", "RIFF-click");
    pack.Add("blob", ".xyz", "raw bytes");
    WriteTestFile(kPack, pack.Bytes());

    // The second argument filters by extension hash, with 0 taking every entry; the third being 0
    // leaves the loading to the first lookup.
    ASSERT_EQ(6, m_manager.LoadPack(kPack, 0, 0));
    EXPECT_TRUE(m_decoder.m_arrExts.empty());  // nothing loaded yet
    ASSERT_EQ(6, m_manager.GetResourceCount());

    // An entry's key is its name plus the extension of its kind, so .pps and .png both become
    // .imge. An extension without a kind, like .xyz, stays as it is and its own hash serves as the
    // kind.
    struct { const char* pszKey; uint32_t nKind; } kinds[] = {
        { "pal.quad", KIND_PALETTE }, { "table.imge", KIND_IMAGE }, { "logo.imge", KIND_IMAGE },
        { "deal.script", KIND_SCRIPT }, { "click.sound", KIND_SOUND }, { "blob.xyz", HashStringRS(".xyz") },
    };
    for (const auto& k : kinds)
    {
        uint32_t nId = m_manager.FindIdByName(k.pszKey);
        ASSERT_EQ(HashStringRS(k.pszKey), nId) << k.pszKey;
        // This lookup is what loads the entry. It accounts for both decodes and for the first
        // script text checked further down; the Image calls after the loop find their pictures
        // already decoded.
        const ResEntry* pEntry = m_manager.GetEntryById(nId);
        ASSERT_NE(nullptr, pEntry);
        EXPECT_EQ(k.nKind, pEntry->nKindHash) << k.pszKey;
    }

    EngineImage* pTable = Image("table");
    ASSERT_NE(nullptr, pTable);
    EXPECT_EQ(9, pTable->m_nWidth);
    EXPECT_EQ(m_manager.FindImage("table"), pTable->m_nId);
    ASSERT_NE(nullptr, Image("logo"));
    EXPECT_EQ((std::vector<std::string>{ ".pps", ".png" }), m_decoder.m_arrExts);

    // The comparison reads up to a zero byte, so raw data must be kept with a terminator after it,
    // although the pack stores none.
    EXPECT_STREQ("RIFF-click", static_cast<char*>(m_manager.GetObjectByName("click.sound")));
    EXPECT_STREQ("raw bytes", static_cast<char*>(m_manager.GetObjectByName("blob.xyz")));

    // Scripts keep no object: the text goes to the host on every request.
    EXPECT_EQ(std::vector<std::string>{ "脚本开始;" }, m_host.m_arrTexts);
    m_manager.GetEntryByName("deal.script");
    EXPECT_EQ((std::vector<std::string>{ "脚本开始;", "脚本开始;" }), m_host.m_arrTexts);

    // A palette is added once.
    m_manager.GetEntryByName("pal.quad");
    m_manager.GetEntryByName("pal.quad");
    EXPECT_EQ(1, m_manager.GetPaletteCount());
    ASSERT_NE(nullptr, m_manager.FindPalette("pal"));
    EXPECT_EQ(16, m_manager.FindPalette("pal")->m_nCount);
    EXPECT_TRUE(m_alerts.m_arrExitCodes.empty());
}

TEST_F(ResourceManagerTest, PreloadedPackDecodesAtRegistrationWithItsPalette)
{
    m_decoder.m_strPaletteName = "pal";
    m_decoder.m_nPaletteCount = 16;
    CPackBuilder pack;
    pack.Add("pal", ".quad", QuadBytes("pal", 16));
    pack.Add("table", ".pps", "PPS-table");
    WriteTestFile(kPack, pack.Bytes());

    ASSERT_EQ(2, m_manager.LoadPack(kPack, 0, 1));
    // One decode for two entries, because the palette does not go through the picture decoder.
    EXPECT_EQ(1u, m_decoder.m_arrExts.size());
    EngineImage* pTable = Image("table");
    ASSERT_NE(nullptr, pTable);
    // Compares addresses, not colours: the picture points into the shared palette, so that palette
    // must live as long as the picture uses it.
    EXPECT_EQ(m_manager.FindPalette("pal")->GetRGB(), pTable->m_pPalette);
    EXPECT_EQ(1u, m_decoder.m_arrExts.size());
    EXPECT_TRUE(m_alerts.m_arrExitCodes.empty());
}

TEST_F(ResourceManagerTest, PictureWhosePaletteIsMissingOrShortIsFatal)
{
    // The picture asks for 16 colours. A stored count of 0 leaves the palette out of the pack; 8
    // adds one that is too small.
    struct { uint16_t nStored; const char* pszWhat; } cases[] = { { 0, "missing" }, { 8, "short" } };
    for (const auto& c : cases)
    {
        // A fresh manager and fresh alerts per case, so the palettes and exit codes of one case
        // cannot affect the next.
        ResourceManager manager;
        CRecordingAlerts alerts;
        manager.SetAlerts(&alerts);
        manager.SetPictureDecoder(&m_decoder);
        m_decoder.m_strPaletteName = "pal";
        m_decoder.m_nPaletteCount = 16;
        CPackBuilder pack;
        if (c.nStored)
            pack.Add("pal", ".quad", QuadBytes("pal", c.nStored));
        pack.Add("table", ".pps", "PPS-table");
        WriteTestFile(kPack, pack.Bytes());
        manager.LoadPack(kPack, 0, 1);
        EXPECT_EQ(std::vector<int>{ 1 }, alerts.m_arrExitCodes) << c.pszWhat;
        EXPECT_EQ(0, manager.GetResourceCount()) << c.pszWhat;  // unloaded on the way out
    }
}

TEST_F(ResourceManagerTest, FiltersAndEmptyPacks)
{
    CPackBuilder pack;
    pack.Add("a", ".png", "A");
    pack.Add("pal", ".quad", QuadBytes("pal", 1));
    pack.Add("b", ".png", "B");
    WriteTestFile(kPack, pack.Bytes());
    // The filter is compared with the extension in the pack, .png, and not with the kind .imge.
    // Two of the three entries match, and the palette between them is skipped without ending the
    // walk.
    EXPECT_EQ(2, m_manager.LoadPack(kPack, HashStringRS(".png"), 0));
    EXPECT_EQ(0u, m_manager.FindIdByName("pal.quad"));
    // A filter that matches nothing gives 0 and no message, as the check at the end of the test
    // confirms.
    EXPECT_EQ(0, m_manager.LoadPack(kPack, HashStringRS(".wav"), 0));

    // A path with "/" is read, and kept as given.
    ResourceManager manager;
    manager.SetPictureDecoder(&m_decoder);
    ASSERT_EQ(3, manager.LoadPack("./engine_rm_test.kzr", 0, 0));
    EXPECT_EQ("./engine_rm_test.kzr", manager.GetEntryById(manager.FindImage("b"))->strPath.str());

    WriteTestFile("engine_rm_empty.kzr", CPackBuilder().Bytes());
    // A valid pack without entries also returns 0. What sets it apart from a refused pack is that
    // no message is shown.
    EXPECT_EQ(0, m_manager.LoadPack("engine_rm_empty.kzr", 0, 0));
    EXPECT_TRUE(m_alerts.m_arrMessages.empty());
}

TEST_F(ResourceManagerTest, CollidingNamesTakeTheirNextKey)
{
    const std::string strKeyA = std::string(kCollidingA) + ".imge";
    const std::string strKeyB = std::string(kCollidingB) + ".imge";
    const ResourceKeys keysA = MakeResourceKeys(strKeyA.c_str());
    const ResourceKeys keysB = MakeResourceKeys(strKeyB.c_str());
    // Guards the test data: if the first keys differed, both names would register without a
    // collision and the rest would prove nothing.
    ASSERT_EQ(keysA.nKey1, keysB.nKey1);

    CPackBuilder pack;
    pack.Add(kCollidingA, ".png", "AAAA");
    pack.Add(kCollidingB, ".png", "BB");
    WriteTestFile(kPack, pack.Bytes());
    ASSERT_EQ(2, m_manager.LoadPack(kPack, 0, 0));

    EXPECT_EQ(keysA.nKey1, m_manager.FindImage(kCollidingA));
    // The first key already belongs to the other name, so this entry is filed under its second.
    EXPECT_EQ(keysB.nKey2, m_manager.FindImage(kCollidingB));
    ASSERT_NE(nullptr, Image(kCollidingB));
    // The first data byte tells the pictures apart, so this shows that the lookup did not stop at
    // the entry under the shared first key.
    EXPECT_EQ('B', Image(kCollidingB)->m_nExtra1);
    const ResEntry* pB = m_manager.GetEntryById(keysB.nKey2);
    // The two keys not used as the id stay with the entry in rotated order: id = key 2, then key
    // 3, then key 1. They let a lookup recognise whose entry it has found.
    EXPECT_EQ(keysB.nKey3, pB->nKeyB);
    EXPECT_EQ(keysB.nKey1, pB->nKeyC);

    // Loading the pack again replaces both, the second one included, and
    // never runs out of keys.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(2, m_manager.LoadPack(kPack, 0, 0));
    EXPECT_EQ(2, m_manager.GetResourceCount());
    EXPECT_EQ(keysB.nKey2, m_manager.FindImage(kCollidingB));
    EXPECT_TRUE(m_alerts.m_arrExitCodes.empty());

    // Frees the shared first key. The removed name must now give 0 rather than the other picture,
    // and the other name must still be found under its second key although its first is vacant.
    m_manager.RemoveResource(keysA.nKey1);
    EXPECT_EQ(0u, m_manager.FindImage(kCollidingA));
    EXPECT_EQ(keysB.nKey2, m_manager.FindImage(kCollidingB));
}

TEST_F(ResourceManagerTest, ThirdKeyAndAllKeysTaken)
{
    const ResourceKeys keys = MakeResourceKeys("third.imge");
    CPackBuilder pack;
    // Occupies the first key of "third.imge" with a foreign entry; the other two keys are small
    // fillers that must not match those of "third". The next line does the same for the second
    // key, which leaves the third.
    pack.AddWithKeys({ keys.nKey1, 1, 2 }, ".png", "X");
    pack.AddWithKeys({ keys.nKey2, 3, 4 }, ".png", "Y");
    pack.Add("third", ".png", "Z");
    WriteTestFile(kPack, pack.Bytes());
    ASSERT_EQ(3, m_manager.LoadPack(kPack, 0, 0));
    EXPECT_EQ(keys.nKey3, m_manager.FindImage("third"));
    ASSERT_NE(nullptr, Image("third"));
    EXPECT_EQ('Z', Image("third")->m_nExtra1);

    CPackBuilder full;
    full.AddWithKeys({ keys.nKey1, 1, 2 }, ".png", "X");
    full.AddWithKeys({ keys.nKey2, 3, 4 }, ".png", "Y");
    // Now all three keys are occupied, so the fourth entry cannot be stored. LoadPack counts the 3
    // that were, and the failure is fatal, with the pack named in the message.
    full.AddWithKeys({ keys.nKey3, 5, 6 }, ".png", "W");
    full.Add("third", ".png", "Z");
    WriteTestFile("engine_rm_full.kzr", full.Bytes());
    ResourceManager manager;
    manager.SetAlerts(&m_alerts);
    EXPECT_EQ(3, manager.LoadPack("engine_rm_full.kzr", 0, 0));
    EXPECT_EQ(std::vector<int>{ 1 }, m_alerts.m_arrExitCodes);
    ASSERT_EQ(1u, m_alerts.m_arrMessages.size());
    EXPECT_NE(std::string::npos, m_alerts.m_arrMessages[0].find("engine_rm_full.kzr"));
}

TEST_F(ResourceManagerTest, RefusedPackIsReportedAndRegistersNothing)
{
    std::string strBytes = CPackBuilder().Bytes();
    // Makes the header of an empty pack claim 1000 entries that the file does not hold.
    PatchU32(strBytes, PACK_STORED_COUNT_OFFSET, 1000);
    PatchU32(strBytes, PACK_WALK_COUNT_OFFSET, 1000);
    WriteTestFile(kPack, strBytes);
    EXPECT_EQ(0, m_manager.LoadPack(kPack, 0, 1));
    EXPECT_EQ(0, m_manager.LoadPack("no_such_pack.kzr", 0, 1));
    // A damaged pack and an absent one give the same kind of message, in call order. Neither is
    // fatal, so no exit code is recorded.
    EXPECT_EQ((std::vector<std::string>{ std::string(kPack) + "加载失败!", "no_such_pack.kzr加载失败!" }),
              m_alerts.m_arrMessages);
    EXPECT_TRUE(m_alerts.m_arrExitCodes.empty());
    EXPECT_EQ(0, m_manager.GetResourceCount());
    EXPECT_NE(std::string::npos, CLogCapture::Read().find("      engine_rm_test.kzr加载失败!\r\n"));
}

TEST_F(ResourceManagerTest, ReadDataRefusesStretchesOutsideTheFile)
{
    CPackBuilder pack;
    pack.Add("a", ".wav", "0123456789");
    WriteTestFile(kPack, pack.Bytes());
    ASSERT_EQ(1, m_manager.LoadPack(kPack, 0, 0));
    // The data of a pack with one entry starts right behind the header and that entry.
    const uint32_t nData = PACK_HEADER_SIZE + PACK_ENTRY_SIZE;
    // The ten bytes end exactly at the end of the file, so starting one byte later is refused.
    // 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits and would pass a check that adds without
    // widening. A size of 0 is refused as well.
    struct { uint32_t nOffset; uint32_t nSize; bool bRead; } cases[] = {
        { nData, 10, true }, { nData + 1, 10, false }, { 0xFFFFFFF0u, 0x20, false },
        { 0, 0xFFFFFFFFu, false }, { nData, 0, false },
    };
    for (const auto& c : cases)
    {
        // ReadData takes the size by pointer, so it gets a copy and the table stays unchanged.
        uint32_t nSize = c.nSize;
        char* pData = m_manager.ReadData(kPack, RES_IN_PACK, c.nOffset, &nSize);
        EXPECT_EQ(c.bRead, pData != nullptr) << c.nOffset << "+" << c.nSize;
        // The caller owns the returned array; delete[] on null does nothing.
        delete[] pData;
    }
}

TEST_F(ResourceManagerTest, LooseFilesLoadOnDemandAndReloadAfterFree)
{
    WriteTestFile("engine_rm_pic.png", "PNG");
    // Without a name, the file name minus its extension is used, and ".imge" is appended for the
    // key. The 0 defers loading, and the final 1 resolves the path against the base directory,
    // here the folder of the executable.
    uint32_t nId = m_manager.RegisterFile("engine_rm_pic.png", nullptr, ".imge", 0, 1);
    ASSERT_EQ(HashStringRS("engine_rm_pic.imge"), nId);
    EXPECT_TRUE(m_decoder.m_arrExts.empty());
    ResEntry* pEntry = m_manager.GetEntryById(nId);  // loads it
    ASSERT_NE(nullptr, pEntry);
    EXPECT_EQ(std::string(GetExeFolder()) + "engine_rm_pic.png", pEntry->strPath.str());
    EXPECT_EQ(1u, m_decoder.m_arrExts.size());
    EXPECT_NE(nullptr, m_manager.GetResObject(nId));
    EXPECT_EQ(1u, m_decoder.m_arrExts.size());
    m_manager.FreeResource(nId);
    // Freeing drops the object but keeps the entry, so pEntry is still valid and the next request
    // can load the file again.
    EXPECT_EQ(nullptr, pEntry->pObject);
    EXPECT_NE(nullptr, m_manager.GetResObject(nId));
    EXPECT_EQ(2u, m_decoder.m_arrExts.size());
    // The decoder gets the extension of the file, not the ".imge" under which it was registered.
    EXPECT_EQ(".png", m_decoder.m_arrExts[1]);

    // Preloaded: decoded at registration; freeing drops the preload flag.
    uint32_t nPre = m_manager.RegisterFile("engine_rm_pic.png", "pre", ".imge", 1, 1);
    EXPECT_EQ(3u, m_decoder.m_arrExts.size());
    EXPECT_TRUE(m_manager.GetEntryById(nPre)->nFlags & RES_PRELOAD);
    m_manager.FreeResource(nPre);
    // This lookup decodes the picture again, which is the fourth decode expected below, and the
    // flag stays cleared even so.
    EXPECT_FALSE(m_manager.GetEntryById(nPre)->nFlags & RES_PRELOAD);
    EXPECT_EQ(4u, m_decoder.m_arrExts.size());

    // Registering the same name again replaces the entry under the same id.
    EXPECT_EQ(nPre, m_manager.RegisterFile("engine_rm_pic.png", "pre", ".imge", 0, 1));
    EXPECT_EQ(2, m_manager.GetResourceCount());
    EXPECT_NE(nullptr, m_manager.GetEntryByName("pre.imge"));
    EXPECT_EQ(5u, m_decoder.m_arrExts.size());
    EXPECT_TRUE(m_alerts.m_arrExitCodes.empty());
}

TEST_F(ResourceManagerTest, RelativePathsLowerCaseOnlyTheRelativePart)
{
    // On a case-sensitive file system the file is found only when the base
    // directory keeps its case and the relative part is lower-cased.
    std::error_code error;
    // With an error code argument, a directory left over from an earlier run does not throw.
    std::filesystem::create_directories("Engine_RM_Dir/sub", error);
    WriteTestFile("Engine_RM_Dir/sub/notes.txt", "text");
    m_manager.SetBaseDir("Engine_RM_Dir\\");
    uint32_t nId = m_manager.RegisterFile("Sub\\Notes.TXT", nullptr, ".text", 0, 1);
    // The default name drops the folder as well as the extension.
    ASSERT_EQ(HashStringRS("Notes.text"), nId);
    ResEntry* pEntry = m_manager.GetEntryById(nId);
    ASSERT_NE(nullptr, pEntry);
    // The stored path keeps its backslashes, although the file was created with "/"; opening it
    // has to cope with both.
    EXPECT_EQ("Engine_RM_Dir\\sub\\notes.txt", pEntry->strPath.str());
    EXPECT_STREQ("text", static_cast<char*>(pEntry->pObject));

    // With the last argument 0 the path is taken as it stands: no base directory is put in front
    // and its case is kept.
    uint32_t nAbsolute = m_manager.RegisterFile("Keep\\Case.TXT", "t", ".text", 0, 0);
    ResEntry* pMissing = m_manager.GetEntryById(nAbsolute);  // a missing raw file: no object, not fatal
    ASSERT_NE(nullptr, pMissing);
    EXPECT_EQ("Keep\\Case.TXT", pMissing->strPath.str());
    EXPECT_EQ(nullptr, pMissing->pObject);

    // A path of 300 characters is too long to register. The result is id 0, without a fatal error.
    EXPECT_EQ(0u, m_manager.RegisterFile(std::string(300, 'x').c_str(), "long", ".text", 0, 1));
    EXPECT_TRUE(m_alerts.m_arrExitCodes.empty());
    std::filesystem::remove_all("Engine_RM_Dir", error);
}

TEST_F(ResourceManagerTest, MissingImageAtFirstUseIsFatal)
{
    // Registering a file that does not exist raises nothing, since it is not opened yet. The entry
    // is never requested here, but it must be gone too when the fatal error unloads everything.
    m_manager.RegisterFile("engine_rm_missing.png", nullptr, ".imge", 0, 1);
    WriteTestFile("engine_rm_bad.png", "bad");
    m_manager.RegisterFile("engine_rm_bad.png", nullptr, ".imge", 0, 1);
    // The file exists, but the decoder refuses its content. For an image that is fatal, whereas a
    // missing raw file just leaves its entry without an object.
    EXPECT_EQ(nullptr, Image("engine_rm_bad"));
    EXPECT_EQ(std::vector<int>{ 1 }, m_alerts.m_arrExitCodes);
    const std::string strPath = std::string(GetExeFolder()) + "engine_rm_bad.png";
    EXPECT_EQ(std::vector<std::string>{ "资源:" + strPath + "未能正确的载入,请重新下载游戏!" },
              m_alerts.m_arrMessages);
    EXPECT_EQ(0, m_manager.GetResourceCount());  // everything was unloaded
}

TEST_F(ResourceManagerTest, UsersIdsAndTrackedMemory)
{
    EXPECT_EQ(19840323u, m_manager.AllocId());
    EXPECT_EQ(19840324u, m_manager.AllocId());
    WriteTestFile("engine_rm_pic.png", "PNG");
    m_manager.RegisterFile("engine_rm_pic.png", nullptr, ".imge", 1, 1);
    static int s_nDeleted = 0;
    // The callback has to release the block itself. Its counter is static so that the lambda needs
    // no capture and can be passed as a plain function pointer.
    void* pBlock = m_manager.NewMemRes(100, [](void* p) { ++s_nDeleted; delete[] static_cast<unsigned char*>(p); }, 0);
    ASSERT_NE(nullptr, pBlock);
    void* pOther = m_manager.NewMemRes(20, nullptr, 0);
    EXPECT_EQ(120u, m_manager.GetMemoryTotal());
    // Returns the size of the freed block, so the total falls from 120 to 100.
    EXPECT_EQ(20u, m_manager.FreeMemRes(pOther));
    int nForeign = 0;
    EXPECT_EQ(0u, m_manager.FreeMemRes(&nForeign));  // not ours: left alone
    EXPECT_EQ(100u, m_manager.GetMemoryTotal());

    m_manager.AddRef();
    m_manager.AddRef();
    // Two users minus one leaves one, so the picture stays and the id counter runs on.
    m_manager.Release();
    EXPECT_EQ(1, m_manager.GetResourceCount());
    EXPECT_EQ(19840325u, m_manager.AllocId());
    // The last user is gone: entries and tracked blocks are released, the callback runs once for
    // the block still held, and ids start over from the first value.
    m_manager.Release();
    EXPECT_EQ(0, m_manager.GetResourceCount());
    EXPECT_EQ(0u, m_manager.GetMemoryTotal());
    EXPECT_EQ(1, s_nDeleted);
    EXPECT_EQ(19840323u, m_manager.AllocId());
}

TEST_F(ResourceManagerTest, PaletteFilesKeepTheFirstPaletteOfAName)
{
    WriteTestFile("engine_rm_pal.quad", QuadBytes("pal", 4));
    CGlobalPalette* pFirst = m_manager.LoadPaletteFile("engine_rm_pal.quad", 1);
    ASSERT_NE(nullptr, pFirst);
    EXPECT_EQ(4, pFirst->m_nCount);
    WriteTestFile("engine_rm_pal.quad", QuadBytes("pal", 9));
    // The file now holds 9 colours, but the name is already known, so the first palette comes back
    // with its 4. Pictures may point into its colours, so it must not be replaced under them.
    EXPECT_EQ(pFirst, m_manager.LoadPaletteFile("engine_rm_pal.quad", 1));
    EXPECT_EQ(4, pFirst->m_nCount);
    EXPECT_EQ(pFirst, m_manager.FindPalette("pal"));
    // A missing palette file gives null and a log line, and no palette is added.
    EXPECT_EQ(nullptr, m_manager.LoadPaletteFile("engine_rm_none.quad", 1));
    EXPECT_NE(std::string::npos, CLogCapture::Read().find("调色板engine_rm_none.quad加载失败!"));
    EXPECT_EQ(1, m_manager.GetPaletteCount());
    // Not in TearDown's list, so it is removed here.
    remove("engine_rm_pal.quad");
}

TEST_F(ResourceManagerTest, KindTable)
{
    // Takes the hash of an extension and returns the hash of its kind; an extension that is not in
    // the table comes back unchanged.
    EXPECT_EQ(KIND_IMAGE, m_manager.KindOfExtension(HashStringRS(".wmf")));
    EXPECT_EQ(HashStringRS(".script"), m_manager.KindOfExtension(HashStringRS(".lua")));
    EXPECT_EQ(HashStringRS(".abc"), m_manager.KindOfExtension(HashStringRS(".abc")));
    m_manager.AddKindExtension(".abc", ".text");
    m_manager.AddKindExtension(".png", ".text");  // a known extension keeps its kind
    EXPECT_EQ(HashStringRS(".text"), m_manager.KindOfExtension(HashStringRS(".abc")));
    EXPECT_EQ(KIND_IMAGE, m_manager.KindOfExtension(HashStringRS(".png")));
}

#if !defined(_WIN32)
// The real fatal path ends the process after its message, with a failure code.
TEST(ResourceManagerDeathTest, FatalErrorEndsTheProcessWithAFailureCode)
{
    CLogCapture log;
    // Runs the block in a child process, because this manager has no fake alerts and really exits.
    // The last argument is a pattern searched for in the child's standard error, so the message
    // has to be written there as well.
    EXPECT_EXIT(
        {
            ResourceManager manager;
            manager.FatalResourceError("engine_rm_gone.pps");
        },
        ::testing::ExitedWithCode(1), "engine_rm_gone.pps");
}
#endif

} // namespace
