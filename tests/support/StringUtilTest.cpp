/*
 * Exercises the text helpers mostly through tables of inputs and expected results, with the odd
 * inputs next to the plain ones. Several helpers work in place or write to a buffer of the caller,
 * so the tests prefill that buffer to show what a call wrote, left alone or emptied. Paths are
 * double-byte text, where a backslash byte may be the second half of a character.
 */
#include "support/StringUtil.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

TEST(StringUtil, CopyStringNFollowsTheBoundedCopyRule)
{
    char dst[8];
    std::memset(dst, 'x', sizeof dst);
    CopyStringN(dst, "abc", 5);
    EXPECT_EQ(std::string(dst, 6), std::string("abc\0\0x", 6)); // padded up to n

    std::memset(dst, 'x', sizeof dst);
    CopyStringN(dst, "abcdef", 3);
    EXPECT_EQ(std::string(dst, 4), "abcx"); // no NUL when src is n long or longer

    // A count of -1 copies the whole text with its terminator.
    CopyStringN(dst, "whole", -1);
    EXPECT_STREQ(dst, "whole");

    // A null on either side makes the call do nothing, so the earlier text is still there.
    CopyStringN(dst, nullptr, -1);
    CopyStringN(nullptr, "abc", -1);
    EXPECT_STREQ(dst, "whole");
}

TEST(StringUtil, TrimSpacesTrimsOnlySpaces)
{
    const struct { const char* in; const char* out; } cases[] = {
        {"  x y  ", "x y"}, {"     ", ""}, {"", ""}, {"\tx\t", "\tx\t"}, {" \t ", "\t"},
    };
    for (const auto& c : cases) {
        char buf[16];
        std::strcpy(buf, c.in);
        // The text is moved to the front of its own buffer, so the returned pointer is the one
        // passed in.
        EXPECT_EQ(TrimSpaces(buf), buf);
        EXPECT_STREQ(buf, c.out) << '"' << c.in << '"';
    }
}

TEST(StringUtil, SplitFieldsCutsAtBarsInPlace)
{
    // A maxCount of 0 still yields one field. The rest is null once the text is used up, but an
    // empty string when the last allowed field ended at a bar: "a|" gives null with a limit of 3
    // and "" with a limit of 1.
    const struct {
        const char* text;
        int maxCount;
        std::vector<std::string> fields;
        const char* rest; // null: no rest
    } cases[] = {
        {"x|y|z", 2, {"x", "y"}, "z"},
        {"x|y|z", 5, {"x", "y", "z"}, nullptr},
        {"x|y|z", 0, {"x"}, "y|z"},
        {"", 3, {""}, nullptr},
        {"a|", 3, {"a", ""}, nullptr},
        {"a||b", 3, {"a", "", "b"}, nullptr},
        {"a|", 1, {"a"}, ""},
    };
    for (const auto& c : cases) {
        char text[32];
        std::strcpy(text, c.text);
        char* fields[8] = {};
        // Starting from a non-null value proves that the call itself sets the rest to null.
        char* rest = text;
        const int count = SplitFields(text, fields, c.maxCount, &rest);
        ASSERT_EQ(count, static_cast<int>(c.fields.size())) << c.text << " max " << c.maxCount;
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(fields[i], c.fields[i]) << c.text;
        if (c.rest)
            EXPECT_STREQ(rest, c.rest) << c.text;
        else
            EXPECT_EQ(rest, nullptr) << c.text;
    }
    char* rest = nullptr;
    EXPECT_EQ(SplitFields(nullptr, nullptr, 3, &rest), 0);
}

TEST(StringUtil, SplitPathPartsPicksParts)
{
    // The extension starts at the last dot of the last component, so "a.b" as a folder gives none
    // and "archive.tar.gz" gives ".gz". Parts that were not asked for are left out without a gap,
    // as in "C:.exe".
    const struct { const char* path; int flags; const char* out; } cases[] = {
        {"C:\\games\\vmbq\\vmbq.exe", PATH_DRIVE | PATH_DIR, "C:\\games\\vmbq\\"},
        {"C:\\games\\vmbq\\vmbq.exe", PATH_NAME | PATH_EXT, "vmbq.exe"},
        {"C:\\games\\vmbq\\vmbq.exe", PATH_DRIVE | PATH_EXT, "C:.exe"},
        {"C:\\a.b\\name", PATH_NAME | PATH_EXT, "name"},
        {"C:\\a\\archive.tar.gz", PATH_EXT, ".gz"},
        {"skins/blue/skin.ini", PATH_DIR, "skins/blue/"},
        {"plain", PATH_DRIVE | PATH_DIR | PATH_NAME, "plain"},
        {"C:", PATH_DRIVE, "C:"},
        // "\xd5\x5c" is one double-byte character whose second byte is '\'.
        {"C:\\d\\\xd5\x5c.txt", PATH_NAME, "\xd5\x5c"},
    };
    for (const auto& c : cases) {
        char out[MAX_PATH];
        EXPECT_EQ(SplitPathParts(c.path, c.flags, out), 1);
        EXPECT_STREQ(out, c.out) << c.path << " flags " << c.flags;
    }
}

TEST(StringUtil, SplitPathPartsWritesIntoItsOwnInput)
{
    // Output and input may be the same buffer, so the parts must be found before they are
    // overwritten.
    char path[MAX_PATH] = "D:\\x\\y.z";
    SplitPathParts(path, PATH_DRIVE | PATH_DIR, path);
    EXPECT_STREQ(path, "D:\\x\\");
}

TEST(StringUtil, SplitPathPartsRefusesAPathThatDoesNotFit)
{
    // The path is 263 characters long. Its folder part would be a single backslash, so it is the
    // length of the input that gets it refused.
    const std::string longPath = "C:\\" + std::string(MAX_PATH, 'a');
    char out[MAX_PATH] = "old";
    EXPECT_EQ(SplitPathParts(longPath.c_str(), PATH_DIR, out), 0);
    EXPECT_STREQ(out, "");
}

TEST(StringUtil, JoinInsidePathKeepsFilesInsideTheirFolder)
{
    CLogCapture log("StringUtilTest");
    // A component of dots and spaces such as "... " is refused like "..", while dots inside a name
    // such as "a..b" are fine. A colon is refused wherever it stands, which covers drives and
    // streams, and a leading slash of either kind is refused too. The GBK case passes because its
    // backslash byte belongs to a character, so the component is not a bare "..".
    const struct {
        const char* relative;
        int accepted;
    } cases[] = {
        {"bk.bmp", 1},
        {"img\\bk.bmp", 1},
        {"a..b\\.\\c.bmp", 1},
        {"\xb1\x5c..\\x.bmp", 1},  // a GBK character whose trail byte is a backslash
        {"..\\x.bmp", 0},
        {"img/../../x.bmp", 0},
        {"img\\..", 0},
        {"... \\x.bmp", 0},
        {"\\x.bmp", 0},
        {"/x.bmp", 0},
        {"\\\\host\\share\\x.bmp", 0},
        {"C:\\x.bmp", 0},
        {"C:x.bmp", 0},
        {"x.bmp:stream", 0},
    };
    for (const auto& c : cases) {
        char out[MAX_PATH] = "old";
        EXPECT_EQ(JoinInsidePath("D:\\skins\\a\\", c.relative, out), c.accepted) << c.relative;
        EXPECT_EQ(std::string(out), c.accepted ? "D:\\skins\\a\\" + std::string(c.relative) : "")
            << c.relative;
    }
    EXPECT_NE(log.Text().find("path refused: \"..\\x.bmp\" leaves its folder"), std::string::npos);

    // 254 characters plus the 5 of "a.bmp" and the terminator make 260, an exact fit. That also
    // shows the two texts are joined as they are, since an added separator would not fit.
    const std::string folder(MAX_PATH - 6, 'f');
    char out[MAX_PATH];
    EXPECT_EQ(JoinInsidePath(folder.c_str(), "a.bmp", out), 1);
    EXPECT_EQ(JoinInsidePath(folder.c_str(), "ab.bmp", out), 0);
    EXPECT_STREQ(out, "");
}

TEST(StringUtil, ParseRGBReadsOneToThreeNumbers)
{
    const COLORREF kDefault = 0x123456;
    // A COLORREF holds red in its low byte, so 10 20 30 becomes 0x1E140A. A missing number repeats
    // the one before it, and each number keeps its low byte: 256, 511 and -1 become 00, FF and FF.
    // Text without digits reads as 0, while an empty text gives the default.
    const struct { const char* text; COLORREF colour; } cases[] = {
        {"10 20 30", 0x1E140A},
        {"255 128 0", 0x0080FF},
        {"10  20", 0x14140A},
        {"200", 0xC8C8C8},
        {"10 20 30 ", 0x1E140A},
        {"10 \t20\r\n", 0x14140A},
        {"256 511 -1", 0xFFFF00},
        {"red", 0},
        {"", kDefault},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseRGB(c.text, kDefault), c.colour) << '"' << c.text << '"';
}

TEST(StringUtil, WealthTitleBoundaries)
{
    // Values sit on both sides of the steps: 99 and 100, or 26214399 and 26214400, where the top
    // title begins. The lowest int is written as a subtraction because 2147483648 does not fit an
    // int.
    const struct { int value; const char* title; } cases[] = {
        {-2147483647 - 1, "负债"}, {-1, "负债"},       {0, "待业"},
        {99, "待业"},              {100, "临时工"},    {399, "合同工"},
        {800, "副主管"},           {26214399, "超级大富豪"},
        {26214400, "世界首富"},    {2147483647, "世界首富"},
    };
    for (const auto& c : cases) {
        char out[16];
        EXPECT_EQ(GetWealthTitle(c.value, out), out);
        EXPECT_STREQ(out, c.title) << c.value;
    }
}

TEST(StringUtil, BytesToHexAppendsLowercaseDigits)
{
    const BYTE bytes[] = {0x00, 0x0f, 0xa5, 0xff};
    CString out = "id:";
    BytesToHex(bytes, 4, out);
    EXPECT_STREQ(out, "id:000fa5ff");
    // A count of zero or less appends nothing and keeps what is already there.
    BytesToHex(bytes, 0, out);
    BytesToHex(bytes, -1, out);
    EXPECT_STREQ(out, "id:000fa5ff");
}

TEST(StringUtil, IntToStrFormatsDecimal)
{
    EXPECT_STREQ(IntToStr(0), "0");
    EXPECT_STREQ(IntToStr(-2147483647 - 1), "-2147483648");
}

TEST(StringUtil, EnsureHttpPrefixAddsTheSchemeOnlyWhenMissing)
{
    // A scheme has to be a name directly followed by "://" at the start, in upper or lower case. A
    // port colon, a "://" later in the query or one with no name before it does not count, so the
    // prefix is added.
    const struct { const char* in; const char* out; } cases[] = {
        {"host/a", "http://host/a"},
        {"HTTP://host/a", "HTTP://host/a"},
        {"https://h", "https://h"},
        {"ftp://files/x", "ftp://files/x"},
        {"host:8080/a", "http://host:8080/a"},
        {"host/go?to=http://x", "http://host/go?to=http://x"},
        {"://host", "http://://host"},
        {"", "http://"},
    };
    for (const auto& c : cases) {
        CString url = c.in;
        EnsureHttpPrefix(url);
        EXPECT_STREQ(url, c.out) << c.in;
    }
}
