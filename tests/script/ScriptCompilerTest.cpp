/*
 * Pins down how script source is turned into flat text, one simple statement per line, and how the
 * text helpers around the compiler cut, strip and count. Most tests wrap a body in a script header
 * and end, compile it and compare the flat lines left once that frame is taken off. Bodies that
 * cannot be compiled come back as a marker, and the compiler's message is checked separately. The
 * remaining tests feed the helpers directly, with quoted text and two-byte characters as the hard
 * cases.
 */
#include "script/ScriptCompiler.h"
#include "script/ScriptText.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

// Flat lines of the given statements.
std::string Flat(std::initializer_list<const char*> statements)
{
    std::string str;
    for (const char* psz : statements)
        str += std::string("       ") + psz + ";\r\n";
    return str;
}

// The flat text of a body wrapped in a script header and end, without them.
std::string CompileBody(const char* pszBody, CString* pError = nullptr)
{
    CScriptCompiler compiler;
    CString strFlat;
    CString strBlock = CString("脚本开始 t();\r\n") + pszBody + "\r\n脚本结束;";
    int nOk = compiler.CompileScript(strBlock, strFlat);
    if (pError)
        *pError = compiler.GetError();
    if (!nOk)
        return "<failed>";
    std::string str = strFlat.GetString();
    const std::string strHead = "脚本开始 t();\r\n";
    const std::string strTail = "脚本结束;\r\n";
    // The length is tested before the end is compared, because the subtraction below would wrap
    // round on a text shorter than the frame.
    if (str.compare(0, strHead.size(), strHead) != 0 || str.size() < strHead.size() + strTail.size() ||
        str.compare(str.size() - strTail.size(), strTail.size(), strTail) != 0)
        return "<bad frame>" + str;
    return str.substr(strHead.size(), str.size() - strHead.size() - strTail.size());
}

TEST(ScriptCompilerTest, StatementsToFlatText)
{
    // Operands are passed out first, then the operator or function is applied, then the result is
    // taken into a name or a temporary. For a + b * 2 the product goes to 缓存0 and is then added to
    // a. A temporary is free again once it is used, so a - b - c needs one, while f(-g(x), -y)
    // holds two at once and needs 缓存1. In the counting loop the step is written before the
    // condition, between its own marks.
    struct { const char* pszSource; std::string strFlat; } cases[] = {
        {"结果 = a + b * 2;",
         Flat({"传出 b,2", "运算 *", "传入 缓存0", "传出 a,缓存0", "运算 +", "传入 结果"})},
        // Equal ranks associate to the left.
        {"x = a - b - c;", Flat({"传出 a,b", "运算 -", "传入 缓存0", "传出 缓存0,c", "运算 -", "传入 x"})},
        {"x = (a + b) * c;",
         Flat({"传出 a,b", "运算 +", "传入 缓存0", "传出 缓存0,c", "运算 *", "传入 x"})},
        {"a = -b;", Flat({"传出 0,b", "运算 -", "传入 a"})},
        {"a = b * -c;", Flat({"传出 0,c", "运算 -", "传入 缓存0", "传出 b,缓存0", "运算 *", "传入 a"})},
        // A negated call: the call is made first, then negated.
        {"-f(x);", Flat({"传出 x", "函数 f", "传入 缓存0", "传出 0,缓存0", "运算 -"})},
        {"z = y - -f(x);",
         Flat({"传出 x", "函数 f", "传入 缓存0", "传出 0,缓存0", "运算 -", "传入 缓存0", "传出 y,缓存0", "运算 -",
               "传入 z"})},
        {"z = -f(x) * 2;",
         Flat({"传出 x", "函数 f", "传入 缓存0", "传出 0,缓存0", "运算 -", "传入 缓存0", "传出 缓存0,2", "运算 *",
               "传入 z"})},
        {"z = a * -(b + c);",
         Flat({"传出 b,c", "运算 +", "传入 缓存0", "传出 0,缓存0", "运算 -", "传入 缓存0", "传出 a,缓存0", "运算 *",
               "传入 z"})},
        {"z = f(-g(x), -y);",
         Flat({"传出 x", "函数 g", "传入 缓存0", "传出 0,缓存0", "运算 -", "传入 缓存0", "传出 0,y", "运算 -",
               "传入 缓存1", "传出 缓存0,缓存1", "函数 f", "传入 z"})},
        {"f();", Flat({"函数 f"})},
        {"f(x != y);", Flat({"传出 x,y", "运算 !=", "传入 缓存0", "传出 缓存0", "函数 f"})},
        {"r = f(a + 1, g(b));",
         Flat({"传出 a,1", "运算 +", "传入 缓存0", "传出 b", "函数 g", "传入 缓存1",
               "传出 缓存0,缓存1", "函数 f", "传入 r"})},
        {"f(\"a, b\", c);", Flat({"传出 \"a, b\",c", "函数 f"})},
        {"x = y;", Flat({"传出 y", "传入 x"})},
        {"如果 (a > 1) { x = 1; }",
         Flat({"传出 a,1", "运算 >", "传入 缓存0", "如果 缓存0", "{", "传出 1", "传入 x", "}"})},
        {"如果 (a) { } 否则 { 跳出; }",
         Flat({"传出 a", "传入 缓存0", "如果 缓存0", "{", "}", "否则", "{", "跳出", "}"})},
        {"当 (i < 3) { i = i + 1; }",
         Flat({"%WhileStart%", "传出 i,3", "运算 <", "传入 缓存0", "当 缓存0", "传出 i,1", "运算 +",
               "传入 i", "}"})},
        {"从 (i = 0; i < 2; i = i + 1) { f(i); }",
         Flat({"传出 0", "传入 i", "%ForStart%", "传出 i,1", "运算 +", "传入 i", "%ForBeGin%", "传出 i,2",
               "运算 <", "传入 缓存0", "%ForIF% 缓存0", "传出 i",
               "函数 f", "}"})},
        // Flat statements and plain keywords are copied as they stand.
        {"变量 名字 = 一 二;  传出 a,b;\r\n并行;整数;", "       变量 名字 = 一 二;\r\n" + Flat({"传出 a,b", "并行", "整数"})},
        // A word longer than a keyword is an expression statement.
        {"超长的名字超长的名字 = 1;", Flat({"传出 1", "传入 超长的名字超长的名字"})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.strFlat, CompileBody(c.pszSource)) << c.pszSource;
}

TEST(ScriptCompilerTest, RefusesWhatCannotBeRead)
{
    // Each source breaks one rule and is paired with the message for it, so the cases also show
    // which check notices the fault first.
    struct { const char* pszSource; const char* pszError; } cases[] = {
        {"x = a);", "运算格式括号不匹配!"},
        {"x = a = = b;", "运算表达式无法识别"},
        {"如果 (a { }", "条件括号不匹配"},
        {"从 (i = 0) { }", "循环条件格式错误"},
        {"当 (a) x;", "循环缺少左括号"},
        {"x = 1 + ;", "运算参数不足"},
        {"x = \"1;", "语句缺少分号"},
        // Six intermediate results at once: more than the five temporaries.
        {"x = f(a*b, c*d, e*f, g*h, i*j, k*l);", "运算中间结果过多"},
    };
    for (const auto& c : cases)
    {
        CString strError;
        EXPECT_EQ("<failed>", CompileBody(c.pszSource, &strError)) << c.pszSource;
        // The text may stand anywhere in the message, since the compiler can add details around
        // it.
        EXPECT_NE(-1, strError.Find(c.pszError)) << c.pszSource << " gave " << strError.GetString();
    }
}

TEST(ScriptCompilerTest, OverlongTextsGiveTheirErrors)
{
    // 1100 characters are too long for the right side of an assignment and for a condition, while
    // 300 are already too long for the name on the left.
    std::string strLong(1100, 'a');
    std::string strName(300, 'n');
    struct { std::string strSource; const char* pszError; } cases[] = {
        {"x = " + strLong + ";", "后缀超长:"},
        {strName + " = 1;", "前缀超长:"},
        {"如果 (" + strLong + ") { }", "条件超长:"},
    };
    for (const auto& c : cases)
    {
        CString strError;
        EXPECT_EQ("<failed>", CompileBody(c.strSource.c_str(), &strError));
        // Here the message has to begin with the given text, which a position of 0 shows.
        EXPECT_EQ(0, strError.Find(c.pszError)) << strError.GetString();
    }
    // Forty-one operators waiting on the stack at once.
    std::string strDeep = "x = ";
    // The parentheses are never closed, so all of them are still waiting when the operand is
    // reached, and the error is about length and not about a mismatch.
    for (int i = 0; i < 41; ++i)
        strDeep += "(";
    CString strError;
    EXPECT_EQ("<failed>", CompileBody((strDeep + "1;").c_str(), &strError));
    EXPECT_EQ(0, strError.Find("运算表达式过长"));
}

TEST(ScriptCompilerTest, BlocksAreCutOutOfAText)
{
    CString strText("前言 脚本开始 a(); 脚本结束 ; 中间 脚本开始 b(x);脚本结束;尾 脚本开始 c(); 脚本结束");
    // The position is carried from call to call, so each search goes on behind the block found
    // before. Text between blocks is skipped, and a space before the closing semicolon stays in
    // the block.
    int nPos = 0;
    CString strBlock;
    ASSERT_EQ(1, NextScriptBlock(strText, nPos, strBlock));
    EXPECT_STREQ("脚本开始 a(); 脚本结束 ;", strBlock);
    ASSERT_EQ(1, NextScriptBlock(strText, nPos, strBlock));
    EXPECT_STREQ("脚本开始 b(x);脚本结束;", strBlock);
    // The third lacks the ";" after its end keyword.
    EXPECT_EQ(0, NextScriptBlock(strText, nPos, strBlock));
    // A fresh position is used because the text is a different one. An end keyword without a start
    // gives no block.
    int nStart = 0;
    EXPECT_EQ(0, NextScriptBlock(CString("脚本结束; 无开始"), nStart, strBlock));
}

TEST(ScriptCompilerTest, CommentsEndAtTheLineFeed)
{
    // The cut runs from the slashes through the line feed, so the lines are joined and a carriage
    // return before it goes as well. Quotes make no difference: the text after "http:" is removed
    // too. A last comment without a line feed runs to the end.
    EXPECT_STREQ("a;b; x = \"http:c;", StripLineComments("a;// one\nb; x = \"http://q\"\r\nc;// end"));
}

TEST(ScriptCompilerTest, DoubleByteCharactersAreNeverSplit)
{
    // In GBK the second bytes of these are "{", "|" and "}".
    const CString strBrace("亄"), strBar("亅"), strClose("亇");
    // The test only means something if the literals are GBK bytes, so it stops here when the
    // source was built with another character set.
    ASSERT_EQ('{', strBrace[1]);
    ASSERT_EQ('|', strBar[1]);
    ASSERT_EQ('}', strClose[1]);
    CString strText = "x = " + strBar + " + 1;";
    // Four characters in is the first byte of the name, just after "x = ".
    int nPos = 4;
    CScriptCompiler::Token token;
    ASSERT_TRUE(CScriptCompiler::NextToken(strText, nPos, token));
    EXPECT_STREQ(strBar, token.strText);
    EXPECT_EQ(-1, token.nCount);
    // A plain byte search would find the brace in the second half of the first character; -1 shows
    // that characters are stepped over whole.
    EXPECT_EQ(-1, FindUnquoted(strBrace + strBar, '{', 0));
    EXPECT_EQ(-1, FindUnquoted(strBrace + strBar, '|', 0));
    EXPECT_EQ(Flat({"传出 亅,亄", "运算 -", "传入 x"}), CompileBody("x = 亅 - 亄;"));
    // A keyword cut at a second byte would be "亄" without its "{".
    EXPECT_EQ(Flat({"传出 亄亇", "函数 f"}), CompileBody("f(亄亇);"));
}

TEST(ScriptCompilerTest, ArgumentCountsAndAssignments)
{
    // Commas count only outside quotes and inner parentheses, so the last text has two arguments.
    // A trailing comma adds none, and blanks alone count as nothing.
    struct { const char* pszText; int nArgs; } counts[] = {
        {"", 0}, {"  ", 0}, {"a", 1}, {"a, b", 2}, {"a,", 1}, {"f(a, b), \"x,y\"", 2},
    };
    for (const auto& c : counts)
        EXPECT_EQ(c.nArgs, CountArgs(c.pszText)) << c.pszText;
    // Only a single equals sign outside quotes counts; the signs in ==, <=, >= and != do not. An
    // empty left side is still an assignment.
    struct { const char* pszText; bool bAssign; } assigns[] = {
        {"a = b;", true}, {"a == b;", false}, {"f(a <= b, c >= d, e != f);", false},
        {"f(\"a=b\");", false}, {"=b;", true},
    };
    for (const auto& c : assigns)
        EXPECT_EQ(c.bAssign, HasAssignment(c.pszText)) << c.pszText;
}

}  // namespace
