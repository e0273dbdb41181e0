/*
 * Checks a value that holds text along with a type tag and a flag, comparing these and the numeric
 * readings after each operation. Numbers are read back out of the text, which is why true, stored
 * as TRUE, multiplies as 0. Between two variants the left operand's type decides how an operator
 * works. Most tests walk a table of inputs and expected results.
 */
#include "engine/Variant.h"

#include <gtest/gtest.h>

#include <string>

namespace {

CVariant Text(const char* pszText, uint8_t nFlag = 0)
{
    CVariant v;
    v = pszText;
    v.SetType(CVariant::typeText, nFlag);
    return v;
}

// The type is set after the text because assigning text resets it to typeText. The characters stay
// as given, so a 6 can be tagged unsigned without a conversion.
CVariant Typed(const char* pszText, uint8_t nType)
{
    CVariant v;
    v = pszText;
    v.SetType(nType, 0);
    return v;
}

TEST(VariantTest, TypedTexts)
{
    // Reals are written with six decimals and no exponent, so 1e20 takes 28 characters.
    struct { CVariant v; const char* pszText; uint8_t nType; } cases[] = {
        { CVariant(-7), "-7", CVariant::typeInt },
        { CVariant(0.1), "0.100000", CVariant::typeReal },
        { CVariant(2.5), "2.500000", CVariant::typeReal },
        { CVariant(true), "TRUE", CVariant::typeBool },
        { CVariant(false), "FALSE", CVariant::typeBool },
        { CVariant(4000000000u), "4000000000", CVariant::typeUInt },
        // Longer than any fixed buffer a real's text might be given.
        { CVariant(1e20), "100000000000000000000.000000", CVariant::typeReal },
        { CVariant(-1e12), "-1000000000000.000000", CVariant::typeReal },
    };
    for (const auto& c : cases)
    {
        EXPECT_STREQ(c.pszText, c.v.GetString());
        EXPECT_EQ(c.nType, c.v.GetType()) << c.pszText;
    }
    EXPECT_EQ(9, CVariant(1, 9).GetFlag());
}

TEST(VariantTest, Readings)
{
    // A reading uses the number at the start and ignores the rest: +3.5e2x is 3 as an integer,
    // which stops at the point, but 350 as a real. An exponent without digits is dropped, and too
    // large an integer stops at 2147483647. ToBool gives 1 for the exact word TRUE and otherwise
    // the integer reading, so .5 gives 0.
    struct { const char* pszText; int nInt; double dReal; int nBool; } cases[] = {
        { "  -12abc", -12, -12, -12 },
        { "TRUE", 0, 0, 1 },
        { "true", 0, 0, 0 },
        { "FALSE", 0, 0, 0 },
        { "5", 5, 5, 5 },
        { "+3.5e2x", 3, 350, 3 },
        { "1e", 1, 1, 1 },
        { ".5", 0, 0.5, 0 },
        { "0x10", 0, 0, 0 },  // decimal only
        { "inf", 0, 0, 0 },
        { "99999999999", 2147483647, 99999999999.0, 2147483647 },
        { "", 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        CVariant v = Text(c.pszText);
        EXPECT_EQ(c.nInt, v.ToInt()) << c.pszText;
        EXPECT_DOUBLE_EQ(c.dReal, v.ToDouble()) << c.pszText;
        EXPECT_EQ(c.nBool, v.ToBool()) << c.pszText;
    }
}

TEST(VariantTest, GuessType)
{
    struct { const char* pszText; uint8_t nType; } cases[] = {
        { "", CVariant::typeInt }, { "12", CVariant::typeInt }, { "-3", CVariant::typeInt },
        { "-", CVariant::typeInt }, { "1.5", CVariant::typeReal }, { "1.2.3", CVariant::typeReal },
        { ".", CVariant::typeReal }, { "+-1", CVariant::typeText }, { "1e5", CVariant::typeText },
        { "abc", CVariant::typeText }, { "1-", CVariant::typeText }, { "牌", CVariant::typeText },
    };
    for (const auto& c : cases)
    {
        CVariant v = Text(c.pszText);
        v.GuessType();
        EXPECT_EQ(c.nType, v.GetType()) << c.pszText;
    }
}

// One row: left operand, operator, right operand, expected text and type.
struct ArithCase
{
    CVariant a;
    char cOp;
    CVariant b;
    const char* pszText;
    uint8_t nType;
};

CVariant Apply(char cOp, const CVariant& a, const CVariant& b)
{
    switch (cOp)
    {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    default: return a / b;
    }
}

TEST(VariantTest, ArithmeticGoesByTheLeftType)
{
    const uint8_t kInt = CVariant::typeInt, kReal = CVariant::typeReal, kText = CVariant::typeText;
    // An integer on the left reads the right side as an integer, so 2 + 1.5 is 2 + 1 = 3, and
    // overflow wraps around. Text on the left is joined by + and *, while - and / return the right
    // text if the left contains it: abc minus b is b, not ac.
    const ArithCase cases[] = {
        { Text("3"), '+', CVariant(4), "34", kText },
        { CVariant(4), '+', Text("3"), "7", kInt },
        { CVariant(2), '+', CVariant(1.5), "3", kInt },
        { CVariant(1.5), '+', Text("2"), "3.500000", kReal },
        { CVariant(7), '/', CVariant(-2), "-3", kInt },
        { CVariant(7), '/', CVariant(0), "0", kInt },           // defined, no crash
        { CVariant(7), '/', Text("abc"), "0", kInt },
        { CVariant(-2147483647 - 1), '/', CVariant(-1), "-2147483648", kInt },
        { CVariant(2147483647), '+', CVariant(1), "-2147483648", kInt },
        { CVariant(true), '*', CVariant(5), "0", kInt },         // "TRUE" reads as 0
        { Typed("6", CVariant::typeUInt), '*', CVariant(7), "42", kInt },
        { CVariant(1.0), '/', CVariant(4), "0.250000", kReal },
        { Text("ab"), '*', Text("cd"), "abcd", kText },
        { Text("abc"), '-', Text("b"), "b", kText },
        { Text("abc"), '/', Text("bc"), "bc", kText },
        { Text("abc"), '-', Text(""), "", kText },
        { CVariant(), '+', Text("x"), "x", kText },
    };
    for (const ArithCase& c : cases)
    {
        CVariant r = Apply(c.cOp, c.a, c.b);
        EXPECT_STREQ(c.pszText, r.GetString()) << c.a.GetString() << c.cOp << c.b.GetString();
        EXPECT_EQ(c.nType, r.GetType()) << c.a.GetString() << c.cOp << c.b.GetString();
    }
}

TEST(VariantTest, TextMinusWithoutMatchKeepsTheLeftOperand)
{
    // Without a match the left text comes back with its flag. A plain string on the left of + acts
    // as text.
    CVariant r = Text("abc", 3) - Text("x");
    EXPECT_STREQ("abc", r.GetString());
    EXPECT_EQ(CVariant::typeText, r.GetType());
    EXPECT_EQ(3, r.GetFlag());
    CVariant s = "pre" + CVariant(5);
    EXPECT_STREQ("pre5", s.GetString());
    EXPECT_EQ(CVariant::typeText, s.GetType());
}

TEST(VariantTest, Comparisons)
{
    // Text on the left compares byte by byte, so 10 sorts before 9; a number on the left reads the
    // other variant as its own type. Against a plain string even a real compares by its text, and
    // 3.000000 differs from 3.
    EXPECT_TRUE(CVariant() == Text(""));
    EXPECT_FALSE(Text("9") < Text("10"));
    EXPECT_TRUE(Text("10") < Text("9"));
    EXPECT_TRUE(CVariant(9) < CVariant(10));
    EXPECT_TRUE(CVariant(10) >= Text("9"));
    EXPECT_TRUE(CVariant(2) == Text("2.9"));       // integer reading of the right text
    EXPECT_TRUE(CVariant(2.5) != Text("2.4"));
    EXPECT_TRUE(CVariant(2.5) == Text("2.5"));
    EXPECT_TRUE(Text("B") < Text("a"));            // case-sensitive byte order
    EXPECT_TRUE(Text("a") < Text("\xB0\xA1"));     // bytes compared unsigned
    EXPECT_TRUE(Text("ab") < Text("abc"));
    EXPECT_TRUE(CVariant(3) == "3");
    EXPECT_TRUE(CVariant(3.0) != "3");
    EXPECT_TRUE(Text("1.5") > 1.25);
}

TEST(VariantTest, AssignAndAppend)
{
    CVariant v(1, 7);
    v = "abc";                          // plain text keeps the flag
    EXPECT_EQ(CVariant::typeText, v.GetType());
    EXPECT_EQ(7, v.GetFlag());
    // Appending joins the texts and takes the type of what was added, so the value is tagged
    // typeInt while holding abc5. An appended variant passes on its flag too.
    v += 5;
    EXPECT_STREQ("abc5", v.GetString());
    EXPECT_EQ(CVariant::typeInt, v.GetType());
    v += 0.5;
    EXPECT_STREQ("abc50.500000", v.GetString());
    EXPECT_EQ(CVariant::typeReal, v.GetType());
    v += "!";
    EXPECT_EQ(CVariant::typeText, v.GetType());
    v += CVariant(2u, 4);
    EXPECT_STREQ("abc50.500000!2", v.GetString());
    EXPECT_EQ(CVariant::typeUInt, v.GetType());
    EXPECT_EQ(4, v.GetFlag());
    v = CString("s");                   // a string object clears the flag
    EXPECT_EQ(0, v.GetFlag());
    v.ClearType();
    EXPECT_EQ(CVariant::typeNone, v.GetType());
}

TEST(VariantTest, FindUnquotedAndGetAt)
{
    CVariant v = Text("a\"b,c\",d");
    // The comma at 3 lies between quotes and is skipped, so the one at 6 is found. Without a match
    // the result is the text's length, here 8, and not -1.
    EXPECT_EQ(6, v.FindUnquoted(',', 0));
    EXPECT_EQ(1, v.FindUnquoted('"', 0));
    EXPECT_EQ(8, v.FindUnquoted('x', 0));
    EXPECT_EQ(8, v.FindUnquoted(',', 7));
    EXPECT_EQ('b', v.GetAt(2));
    EXPECT_EQ('\0', v.GetAt(8));
    EXPECT_EQ('\0', v.GetAt(-1));
}

} // namespace
