/*
 * Checks CString on byte strings in which a double-byte GBK character may end in an ASCII value.
 * Each test builds its own strings, and the expected offsets and lengths count bytes, not
 * characters. Case folding, searching, trimming and reversing are run on such characters, where
 * working byte by byte would split one; slices, edits and buffer access are tried at their limits.
 */
#include "platform/mfc/core/CString.h"

#include <gtest/gtest.h>

#include <string>

// "\x81\x41" and "\x95\x5C" are double-byte GBK characters whose trail bytes
// are the ASCII 'A' and '\'.
static const char kTrailA[] = "\x81\x41";
static const char kTrailBackslash[] = "\x95\x5C";

TEST(CStringCase, FoldsAsciiOnlyAndLeavesDoubleBytesWhole)
{
    struct Case { std::string input, lower, upper; };
    const Case cases[] = {
        {"AbC", "abc", "ABC"},
        {std::string(kTrailA) + "AB", std::string(kTrailA) + "ab", std::string(kTrailA) + "AB"},
        {"x" + std::string(kTrailA) + "Q", "x" + std::string(kTrailA) + "q", "X" + std::string(kTrailA) + "Q"},
        {"\x81", "\x81", "\x81"},                  // a lone lead byte at the end
        {"四色牌Z", "四色牌z", "四色牌Z"},
    };
    for (const Case& c : cases) {
        CString lower(c.input.c_str()), upper(c.input.c_str());
        EXPECT_EQ(lower.MakeLower().str(), c.lower) << c.input;
        EXPECT_EQ(upper.MakeUpper().str(), c.upper) << c.input;
    }
    EXPECT_EQ(0, CString("ABC").CompareNoCase("abc"));
    // 0x61 is 'a', so folding every byte would turn 81 41 into 81 61 and make two different
    // characters equal.
    EXPECT_NE(0, CString(kTrailA).CompareNoCase("\x81\x61"));
}

TEST(CStringFormat, ProducesLongResultsWhole)
{
    const std::string big(5000, 'x');
    CString s;
    s.Format("%s-%d-%s", big.c_str(), 42, "end");
    // The 5000 x's are followed by "-42-end", which is 7 bytes.
    EXPECT_EQ(s.GetLength(), 5000 + 7);
    EXPECT_EQ(s.Right(7), "-42-end");
    s.AppendFormat("%05d", 7);
    EXPECT_EQ(s.Right(5), "00007");
    s.Format("%s", "");
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CStringSlices, ClampAtAndPastTheEnds)
{
    const CString s("abcdef");
    struct Case { CString got; const char* want; };
    // A negative start counts as 0 and leaves the count alone, so Mid(-1, 2) is "ab", not "a"; a
    // negative count gives an empty string.
    const Case cases[] = {
        {s.Left(0), ""}, {s.Left(3), "abc"}, {s.Left(6), "abcdef"}, {s.Left(99), "abcdef"}, {s.Left(-1), ""},
        {s.Mid(0), "abcdef"}, {s.Mid(5), "f"}, {s.Mid(6), ""}, {s.Mid(7), ""}, {s.Mid(-2), "abcdef"},
        {s.Mid(2, 2), "cd"}, {s.Mid(4, 10), "ef"}, {s.Mid(6, 1), ""}, {s.Mid(1, -1), ""}, {s.Mid(-1, 2), "ab"},
        {s.Right(2), "ef"}, {s.Right(6), "abcdef"}, {s.Right(9), "abcdef"}, {s.Right(-3), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(CStringSearch, NeverMatchesATrailByte)
{
    // The bytes are 95 5C 'x' 5C 'y'. The 5C at offset 1 belongs to the first character, so the
    // first real backslash is at 3.
    const CString path = CString(kTrailBackslash) + "x\\y";
    EXPECT_EQ(path.Find('\\'), 3);
    EXPECT_EQ(path.ReverseFind('\\'), 3);
    EXPECT_EQ(path.FindOneOf("\\/"), 3);
    EXPECT_EQ(CString(kTrailA).Find('A'), -1);
    EXPECT_EQ(CString("abcabc").Find("bc", 2), 4);
    EXPECT_EQ(CString("abc").Find("", 3), 3);
    EXPECT_EQ(CString("abc").Find("c", 4), -1);
    EXPECT_EQ(CString("abc").Find("abcd"), -1);

    CString replaced = CString(kTrailBackslash) + "\\";
    EXPECT_EQ(replaced.Replace('\\', '/'), 1);
    EXPECT_EQ(replaced, CString(kTrailBackslash) + "/");
    CString words("a--b--c");
    EXPECT_EQ(words.Replace("--", "+++"), 2);
    EXPECT_EQ(words, "a+++b+++c");
    EXPECT_EQ(words.Remove('+'), 6);
    EXPECT_EQ(words, "abc");
}

TEST(CStringTrim, KeepsDoubleByteCharactersWhoseTrailMatches)
{
    CString s("  \tab c\r\n ");
    EXPECT_EQ(s.Trim(), "ab c");
    CString tail = CString("x") + kTrailBackslash;
    // The last byte equals '\' but is half of a character; trimming it would leave a lone lead
    // byte.
    EXPECT_EQ(tail.TrimRight('\\'), CString("x") + kTrailBackslash);
    CString slashes("\\\\dir\\\\");
    EXPECT_EQ(slashes.Trim('\\'), "dir");
    CString mixed("--=a=--");
    EXPECT_EQ(mixed.TrimLeft("-=").TrimRight("-"), "a=");
}

TEST(CStringEdit, InsertDeleteAndReverse)
{
    CString s("ace");
    EXPECT_EQ(s.Insert(1, 'b'), 4);
    EXPECT_EQ(s.Insert(99, "f"), 5);
    EXPECT_EQ(s, "abcef");
    // "abcef" loses its 'e' and becomes "abcf"; the next call asks for 99 bytes from offset 2 and
    // removes just the two that exist.
    EXPECT_EQ(s.Delete(3, 1), 4);
    EXPECT_EQ(s.Delete(2, 99), 2);
    EXPECT_EQ(s, "ab");
    CString r = CString("x") + kTrailA;
    EXPECT_EQ(r.MakeReverse(), CString(kTrailA) + "x");
}

TEST(CStringBuffer, GetBufferAndReleaseBuffer)
{
    CString s("old");
    char* p = s.GetBuffer(16);
    std::snprintf(p, 16, "%s", "written");
    s.ReleaseBuffer();
    EXPECT_EQ(s, "written");
    EXPECT_EQ(s.GetLength(), 7);

    // The first three bytes of "written" are kept, so changing p[0] turns "wri" into "xri".
    p = s.GetBufferSetLength(3);
    p[0] = 'x';
    s.ReleaseBuffer(3);
    EXPECT_EQ(s, "xri");
    s.GetBuffer(8);
    s.ReleaseBuffer(1);
    EXPECT_EQ(s, "x");
}

TEST(CStringCompare, OrdersLikeStrcmpWithBytesUnsigned)
{
    EXPECT_LT(CString("abc"), CString("abd"));
    EXPECT_GT(CString("b"), CString("abc"));
    EXPECT_EQ(CString("a").Compare("a"), 0);
    // As a signed char 0xB0 would be -80 and sort before 'z' (122); unsigned it is 176.
    EXPECT_GT(CString("\xB0\xA1").Compare("z"), 0);  // high bytes sort after ASCII
    EXPECT_TRUE(CString() == "");
    EXPECT_EQ(CString("ab") + 'c' + "d" + CString("e"), "abcde");
    EXPECT_EQ(CString('-', 3), "---");
    EXPECT_EQ(CString("abcdef", 3), "abc");
    EXPECT_EQ(CString(static_cast<const char*>(nullptr)), "");
}
