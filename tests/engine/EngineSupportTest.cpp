/*
 * Pins down the engine's small helpers: string hashes, GBK-aware text and path functions, growing
 * arrays, the memory pool and whole-file loading. Most checks run a table of inputs through one
 * helper and compare exact results, so a changed edge case shows up as a failed row. The pool test
 * also compares a byte counter that lies outside the pool object, and the file test writes a real
 * file, reads it back and looks at the captured log.
 */
#include "engine/EngineHash.h"
#include "engine/EngineSupport.h"
#include "engine/MemPool.h"
#include "tests/engine/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct HashCase
{
    const char* pszText;  // GBK at run time
    uint32_t nRS;
    uint32_t nJS;
    uint32_t n31;
};

// Chinese names catch a hash that reads bytes unsigned where it must read
// them signed (or the other way round).
const HashCase kHashCases[] = {
    { "abc", 822160044u, 446371745u, 96354u },
    { "", 0u, 1315423911u, 0u },
    { "pal.quad", 1551268216u, 709628380u, 952685242u },
    { "牌背.imge", 1495648421u, 1406633497u, 942549389u },
    { "大字牌桌面.imge", 1971479943u, 461890842u, 470881413u },
};

TEST(EngineHashTest, KnownAnswers)
{
    for (const HashCase& c : kHashCases)
    {
        SCOPED_TRACE(c.pszText);
        EXPECT_EQ(c.nRS, HashStringRS(c.pszText));
        EXPECT_EQ(c.nJS, HashStringJS(c.pszText));
        EXPECT_EQ(c.n31, HashString31(c.pszText));
        // The three keys must be the same hashes in a fixed order: RS, JS, then the 31 hash.
        // Swapping two of them would leave the direct calls above correct and fail here.
        ResourceKeys keys = MakeResourceKeys(c.pszText);
        EXPECT_EQ(c.nRS, keys.nKey1);
        EXPECT_EQ(c.nJS, keys.nKey2);
        EXPECT_EQ(c.n31, keys.nKey3);
    }
}

TEST(EngineHashTest, KindHashes)
{
    // These constants are hashes too, so a change in the text or the function behind one of them
    // shows here as a different number.
    EXPECT_EQ(1397249876u, KIND_IMAGE);
    EXPECT_EQ(543995969u, KIND_SCRIPT);
    EXPECT_EQ(522717461u, KIND_SOUND);
    EXPECT_EQ(1833991565u, KIND_PALETTE);
    EXPECT_EQ(1766688376u, KIND_UNKNOWN);
    EXPECT_EQ(1612805297u, EXT_PPS);
}

TEST(EngineSupportTest, MakeLowerGBKLeavesDoubleByteCharactersWhole)
{
    // "\xB0\x41" is a character whose second byte is "A".
    struct { const char* pszIn; const char* pszOut; } cases[] = {
        { "ABC牌背", "abc牌背" },
        { "X\xB0\x41Y", "x\xB0\x41y" },
        { "AB\xB0", "ab\xB0" },  // a lead byte at the end stops the walk
        { "Mixed_Case.PNG", "mixed_case.png" },
    };
    for (const auto& c : cases)
    {
        // The function lowers the text in place, so the literal is first copied into a writable
        // buffer.
        char szText[64];
        strcpy(szText, c.pszIn);
        MakeLowerGBK(szText);
        EXPECT_STREQ(c.pszOut, szText);
    }
}

TEST(EngineSupportTest, SplitPath)
{
    // The name keeps its case while the extension is lowered and keeps its dot. A dot counts only
    // after the last separator: "dir.v2\\file" has no extension.
    struct { const char* pszPath; const char* pszName; const char* pszExt; } cases[] = {
        { "c:\\game\\sound\\Music.MP3", "Music", ".mp3" },
        { "skins/common/pal.quad", "pal", ".quad" },
        { "noext", "noext", "" },
        { "dir.v2\\file", "file", "" },
        { "a\\牌背.pps", "牌背", ".pps" },
        { "a\\\xB0\\.PNG", "\xB0\\", ".png" },  // "\\" as a second byte is no separator
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszPath);
        char szName[ENGINE_MAX_PATH];
        char szExt[ENGINE_MAX_PATH];
        SplitPathName(c.pszPath, szName);
        SplitPathExt(c.pszPath, szExt);
        EXPECT_STREQ(c.pszName, szName);
        EXPECT_STREQ(c.pszExt, szExt);
    }
}

TEST(EngineSupportTest, SplitComma)
{
    // A comma ends a piece, so "a,b," gives two pieces and no empty third, while ",a" starts with
    // an empty one. Quotes do not protect a comma.
    struct { const char* pszText; std::vector<std::string> pieces; } cases[] = {
        { "a,b,", { "a", "b" } },
        { ",a", { "", "a" } },
        { "", {} },
        { "x,,\"y,z\"", { "x", "", "\"y", "z\"" } },
    };
    for (const auto& c : cases)
    {
        // The vector starts with one item to show that pieces are appended. The return value is
        // the vector's new size: for "a,b," it is 3, not 2.
        std::vector<std::string> pieces{ "kept" };
        EXPECT_EQ(static_cast<int>(c.pieces.size()) + 1, SplitComma(c.pszText, pieces));
        pieces.erase(pieces.begin());
        EXPECT_EQ(c.pieces, pieces) << c.pszText;
    }
}

TEST(EngineSupportTest, StripQuotesAndStrToInt)
{
    // With a single quote mark the text comes back unchanged. With more, the part between the
    // first and the last one is returned, so the inner quote of f="x"y" survives.
    EXPECT_EQ("a\"b", StripQuotes("a\"b"));
    EXPECT_EQ("x\"y", StripQuotes("f=\"x\"y\""));
    EXPECT_EQ("", StripQuotes("\"\""));
    EXPECT_EQ(-42, StrToInt("  -42px"));
    EXPECT_EQ(0, StrToInt("px"));
    // Numbers too large for an int stop at its limits instead of wrapping round. The lower limit
    // is written as a subtraction because 2147483648 does not fit an int literal.
    EXPECT_EQ(2147483647, StrToInt("99999999999999999999"));
    EXPECT_EQ(-2147483647 - 1, StrToInt("-99999999999999999999"));
}

TEST(EngineSupportTest, GrowArrayKeepsItemsAndZeroesTheRest)
{
    // A growth of 0 doubles the capacity (8 to 16) and another value is added to it (8 + 10 = 18).
    // Doubling 0 would stay at 0, so an empty array grows to 1.
    struct { int nGrowth; int nStart; int nExpected; } cases[] = {
        { 0, 8, 16 }, { 10, 8, 18 }, { 0, 0, 1 },
    };
    for (const auto& c : cases)
    {
        int nCapacity = c.nStart;
        unsigned char* pArray = new unsigned char[c.nStart * 4];
        // The 0xAB filling tells copied bytes from the zeroed ones: with 8 items of 4 bytes, the
        // first 32 bytes must be 0xAB and the rest 0.
        memset(pArray, 0xAB, static_cast<size_t>(c.nStart) * 4);
        pArray = GrowArray(pArray, 4, &nCapacity, c.nGrowth);
        ASSERT_EQ(c.nExpected, nCapacity);
        for (int i = 0; i < nCapacity * 4; ++i)
            ASSERT_EQ(i < c.nStart * 4 ? 0xAB : 0, pArray[i]) << i;
        delete[] pArray;
    }
}

TEST(EngineSupportTest, MemPoolBlocksAndByteCounter)
{
    // The counter is shared beyond this pool, so the test compares it with its value before the
    // pool was made instead of with 0.
    int32_t nBefore = GetEnginePoolBytes();
    {
        CMemPool pool(16, 32);
        EXPECT_EQ(768, pool.m_nBlockSize);
        ASSERT_NE(nullptr, pool.m_pFirstBlock);
        PoolBlock* pFirst = pool.m_pFirstBlock;
        EXPECT_EQ(768u, pFirst->nDataSize);
        // A fresh block holds one free chunk that starts at the block's data and spans it. The
        // chunk's own header comes out of the 768 bytes, which is why its size is smaller by
        // sizeof(PoolChunk).
        EXPECT_EQ(reinterpret_cast<PoolChunk*>(pFirst->Data()), pFirst->pFreeList);
        EXPECT_EQ(768u - sizeof(PoolChunk), pFirst->pFreeList->nSize);
        EXPECT_EQ(nullptr, pFirst->pFreeList->pNext);

        // NewBlock counts the new block (768 + 100 = 868), and the test hangs it behind the first
        // one itself so that FreeAll can reach both.
        pFirst->pNext = pool.NewBlock(100);
        EXPECT_EQ(2, pool.m_nBlockCount);
        EXPECT_EQ(868, pool.m_nTotalBytes);
        EXPECT_EQ(nBefore + 868, GetEnginePoolBytes());
        pool.FreeAll();
        EXPECT_EQ(nBefore, GetEnginePoolBytes());
        // The running total keeps 868 after the memory is given back; it counts what was ever
        // taken, not what is held.
        EXPECT_EQ(868, pool.m_nTotalBytesEver);
    }
    // The pool's destructor has now run after FreeAll and must not subtract the same bytes a
    // second time.
    EXPECT_EQ(nBefore, GetEnginePoolBytes());
}

TEST(EngineSupportTest, LoadWholeFile)
{
    CLogCapture log;
    const char* pszName = "engine_support_whole.bin";
    FILE* pFile = fopen(pszName, "wb");
    ASSERT_NE(nullptr, pFile);
    fwrite("ab\0cd", 1, 5, pFile);
    fclose(pFile);

    // The tests run in the program's folder.
    EXPECT_EQ(1, FileExistsInExeFolder(pszName));
    EXPECT_EQ(0, FileExistsInExeFolder("no_such_engine_file.bin"));
    EXPECT_EQ(std::string(GetExeFolder()) + pszName, MakeExePath(pszName));
    // A name that cannot fit the path buffer gives an empty string, not a shortened path.
    EXPECT_STREQ("", MakeExePath(std::string(ENGINE_MAX_PATH, 'x').c_str()));

    char szPath[ENGINE_MAX_PATH];
    // The path sits in a writable buffer because LoadWholeFile turns "/" into "\\" in place.
    snprintf(szPath, sizeof(szPath), "./%s", pszName);
    uint32_t nLength = 0;
    char* pData = LoadWholeFile(szPath, &nLength);
    EXPECT_STREQ(".\\engine_support_whole.bin", szPath);  // the caller's text is changed
    ASSERT_NE(nullptr, pData);
    EXPECT_EQ(5u, nLength);
    // Six bytes are compared: the five of the file, with a zero in their middle, and the added end
    // mark. The length therefore has to come from nLength and not from strlen.
    EXPECT_EQ(0, memcmp("ab\0cd", pData, 6));  // with the NUL after the data
    delete[] pData;

    // Earlier lines are dropped so that the empty log below speaks for the empty path alone.
    CLogCapture::Clear();
    char szEmpty[1] = "";
    EXPECT_EQ(nullptr, LoadWholeFile(szEmpty, &nLength));
    EXPECT_EQ("", CLogCapture::Read());  // an empty path is no failure worth a line
    char szMissing[] = "no_such_engine_file.bin";
    EXPECT_EQ(nullptr, LoadWholeFileNoLen(szMissing));
    EXPECT_NE(std::string::npos, CLogCapture::Read().find("文件no_such_engine_file.bin 打开失败!"));
    remove(pszName);
}

} // namespace
