/*
 * Checks the reader of resource packs by writing small packs to disk, opening them and comparing
 * what the index reports. The packs are built in memory by the builder helper, and damaged ones
 * are made by overwriting a single 32-bit field or cutting the bytes short before the file is
 * written. A pack is judged when the index is constructed, so the tests look at whether it is open
 * straight afterwards. The walk itself is a cursor that starts on the first entry and moves by
 * filter.
 */
#include "engine/PackIndex.h"
#include "engine/ResourceKinds.h"
#include "tests/engine/LogCapture.h"
#include "tests/engine/PackBuilder.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// The tests that need a pack write it under this one name in the working directory and remove it
// at the end, so two of them must not run there at the same time.
const char* const kPackFile = "engine_pack_index_test.kzr";

// The data sizes are 7, 4 and 4 bytes; the bounds cases further down depend on them and on the
// entry order.
CPackBuilder ThreeEntryPack()
{
    CPackBuilder pack;
    pack.Add("table", ".png", "PNGDATA");
    pack.Add("pal", ".quad", "QUAD");
    pack.Add("start", ".png", "PNG2");
    return pack;
}

TEST(PackIndexTest, ReadsHeaderAndWalksEntries)
{
    WriteTestFile(kPackFile, ThreeEntryPack().Bytes());
    CPackIndex index(kPackFile);
    ASSERT_TRUE(index.IsOpen());
    EXPECT_EQ(3u, index.GetWalkCount());

    PackEntry entry;
    ASSERT_TRUE(index.GetEntry(&entry));
    // The keys are hashes of the name with the kind text appended, so the .png resource is found
    // as "table.imge". The file extension survives only in the separate kind hash.
    EXPECT_EQ(HashStringRS("table.imge"), entry.nKey1);
    EXPECT_EQ(HashStringJS("table.imge"), entry.nKey2);
    EXPECT_EQ(HashString31("table.imge"), entry.nKey3);
    EXPECT_EQ(PACK_HEADER_SIZE + 3 * PACK_ENTRY_SIZE, entry.nOffset);
    EXPECT_EQ(7u, entry.nSize);
    EXPECT_EQ(HashStringRS(".png"), index.GetKind());

    // The filter skips the palette; at the end the cursor stays put.
    const uint32_t nPng = HashStringRS(".png");
    // Next returns 1 when it has moved to a matching entry and 0 when none is left. A filter of 0,
    // used after Rewind, matches whatever comes next.
    ASSERT_EQ(1, index.Next(nPng));
    index.GetEntry(&entry);
    EXPECT_EQ(HashStringRS("start.imge"), entry.nKey1);
    EXPECT_EQ(0, index.Next(nPng));
    EXPECT_EQ(nPng, index.GetKind());

    index.Rewind();
    ASSERT_EQ(1, index.Next(0));
    EXPECT_EQ(HashStringRS(".quad"), index.GetKind());
    index.Close();
    EXPECT_FALSE(index.IsOpen());
    EXPECT_EQ(0u, index.GetKind());
    remove(kPackFile);
}

TEST(PackIndexTest, WalksTheSmallerOfTheTwoCounts)
{
    // The stored count stays 3, so a walk count of 9 is held to 3 while 2 and 0 are taken as they
    // are.
    struct { uint32_t nWalk; uint32_t nExpected; } cases[] = { { 2, 2 }, { 9, 3 }, { 0, 0 } };
    for (const auto& c : cases)
    {
        std::string strBytes = ThreeEntryPack().Bytes();
        PatchU32(strBytes, PACK_WALK_COUNT_OFFSET, c.nWalk);
        WriteTestFile(kPackFile, strBytes);
        CPackIndex index(kPackFile);
        ASSERT_TRUE(index.IsOpen());
        EXPECT_EQ(c.nExpected, index.GetWalkCount());
        EXPECT_EQ(c.nExpected > 0, index.HasEntry() != 0);
    }
    remove(kPackFile);
}

TEST(PackIndexTest, AcceptsSlashesAndAnEmptyPack)
{
    WriteTestFile(kPackFile, CPackBuilder().Bytes());
    CPackIndex index((std::string("./") + kPackFile).c_str());
    ASSERT_TRUE(index.IsOpen());
    EXPECT_EQ(0u, index.GetWalkCount());
    EXPECT_FALSE(index.HasEntry());
    remove(kPackFile);
    EXPECT_FALSE(CPackIndex("no_such_pack.kzr").IsOpen());
}

// Every pack below would make a reader that trusts its numbers read outside
// the file or the index.
TEST(PackIndexTest, RefusesPacksThatPointOutsideTheFile)
{
    const std::string strGood = ThreeEntryPack().Bytes();
    const uint32_t nLength = static_cast<uint32_t>(strGood.size());
    struct Case
    {
        const char* pszWhat;
        size_t nPos;       // where to patch, or npos to cut the file at nValue bytes
        // The last entry holds 4 bytes that end the file, so a size of 5 overruns by one. A size
        // of 0xFFFFFFFF added to an offset in 32 bits gives the offset less one, which a plain end
        // check would accept.
        uint32_t nValue;
    } cases[] = {
        { "header cut short", std::string::npos, 100 },
        { "index cut short", std::string::npos, PACK_HEADER_SIZE + 40 },
        { "stored count past the file", PACK_STORED_COUNT_OFFSET, 4 },
        { "stored count wrapping 32 bits", PACK_STORED_COUNT_OFFSET, 0x08000001 },
        { "offset past the file", PackFieldPos(1, 3), nLength },
        { "data running past the end", PackFieldPos(2, 4), 5 },
        { "offset + size wrapping 32 bits", PackFieldPos(0, 3), 0xFFFFFFF0u },
        { "size 0", PackFieldPos(1, 4), 0 },
        { "size 0xFFFFFFFF", PackFieldPos(0, 4), 0xFFFFFFFFu },
    };
    CLogCapture log;
    for (const Case& c : cases)
    {
        CLogCapture::Clear();
        std::string strBytes = strGood;
        if (c.nPos == std::string::npos)
            strBytes.resize(c.nValue);
        else
            PatchU32(strBytes, c.nPos, c.nValue);
        WriteTestFile(kPackFile, strBytes);
        CPackIndex index(kPackFile);
        EXPECT_FALSE(index.IsOpen()) << c.pszWhat;
        EXPECT_FALSE(index.HasEntry()) << c.pszWhat;
        // Position 0 means the refusal is the first thing logged since Clear, so each case must
        // produce its own message.
        EXPECT_EQ(0u, CLogCapture::Read().find("2012/03/07     09:05:31      资源包engine_pack_index_test.kzr"))
            << c.pszWhat;
    }
    remove(kPackFile);
}

TEST(PackIndexTest, EntriesPastTheWalkAreNotChecked)
{
    std::string strBytes = ThreeEntryPack().Bytes();
    PatchU32(strBytes, PACK_WALK_COUNT_OFFSET, 2);
    // A size of 0 is refused inside the walk, but entry 2 lies behind a walk count of 2.
    PatchU32(strBytes, PackFieldPos(2, 4), 0);
    WriteTestFile(kPackFile, strBytes);
    EXPECT_TRUE(CPackIndex(kPackFile).IsOpen());
    remove(kPackFile);
}

TEST(PackIndexTest, ImageExtensionsAndKinds)
{
    // An image kind's hash leads back to its extension; a kind that is not an image gives an empty
    // string, not null.
    EXPECT_STREQ(".wbmp", GetImageExt(HashStringRS(".wbmp")));
    EXPECT_STREQ(".pps", GetImageExt(EXT_PPS));
    EXPECT_STREQ("", GetImageExt(HashStringRS(".quad")));
    EXPECT_STREQ(".script", KindTextOfExtension(".kzs"));
    EXPECT_STREQ(".imge", KindTextOfExtension(".pps"));
    EXPECT_STREQ(".quad", KindTextOfExtension(".quad"));
}

} // namespace
