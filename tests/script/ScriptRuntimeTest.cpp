/*
 * Exercises the script language itself: statements, expressions, error texts, nested and parallel
 * calls, waits and loading. The tables run a body as script 主 beside a helper script and compare
 * the recorded values or the shown text. For waits, the fake services keep posted messages until
 * Advance moves their clock, so a test decides when a suspended run continues. A running count of
 * 0 at the end shows that no run was left behind, whether it finished or failed.
 */
#include "FakeScriptServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kAdd = "脚本开始 加(a, b); x = a + b; 传出 x; 脚本结束;";
// Waits 10 ms before it returns 完, so a caller has to be suspended along with it.
const std::string kSlow = "脚本开始 慢(); 等待(10); 传出 完; 脚本结束;";

TEST(ScriptRuntimeTest, StatementsRunToTheirResults)
{
    // Some results need a second look. After 字符, 10 < 9 is TRUE because text is compared and "1"
    // sorts before "9". 7 / 2 stays an integer, 3, while 7.0 / 2 gives 3.500000. & and | work on
    // bits, && and || give TRUE or FALSE. A 跳转 to a label the run has not reached yet does
    // nothing, so a is recorded as well; a label already passed is jumped back to. In 2 * -加(1, 1)
    // + 1 the minus belongs to the call: 2 * -2 + 1 = -3.
    struct { const char* pszBody; Lines records; } cases[] = {
        {"x = 1 + 2 * 3; 记录(x, -x);", {"7|-7"}},
        {"如果 (1 > 2) { 记录(a); } 否则 { 记录(b); }", {"b"}},
        {"如果 (2 > 1) { 记录(a); } 否则 { 记录(b); }", {"a"}},
        {"如果 (0) { 记录(a); } 或者 (1) { 记录(b); } 否则 { 记录(c); }", {"b"}},
        {"i = 0; 当 (i < 3) { 记录(i); i = i + 1; }", {"0", "1", "2"}},
        {"从 (i = 0; i < 3; i = i + 1) { 记录(i); }", {"0", "1", "2"}},
        {"从 (i = 0; i < 5; i = i + 1) { 如果 (i == 2) { 跳出; } 记录(i); } 记录(完);", {"0", "1", "完"}},
        // The block's closing brace does not enter the finished loop again.
        {"{ i = 0; 当 (i < 2) { i = i + 1; } } 记录(i);", {"2"}},
        {"字符; x = 10 < 9; 默认类型; y = 10 < 9; 记录(x, y);", {"TRUE|FALSE"}},
        {"记录(1 <= 2, 2 <= 2, 3 <= 2, 1.5 > 1.2, 2 > 2);", {"TRUE|TRUE|FALSE|TRUE|FALSE"}},
        {"字符; 记录(b > a, 10 > 9, a <= a); 小数; 记录(2.5 > 2.4, -1 > -2);", {"TRUE|FALSE|TRUE", "TRUE|TRUE"}},
        {"记录(7 % 3, 7 / 2, 7.0 / 2); 记录(5 & 3, 5 | 3, 1 && 0, 1 || 0);",
         {"1|3|3.500000", "1|7|FALSE|TRUE"}},
        // The whole label name matches, not the first one that starts with it.
        {"变量 v = 1; 匹配 v; 标记 10; 记录(十); 标记 1; 记录(一); 匹配完毕; 记录(后);", {"一", "后"}},
        {"变量 v = 7; 匹配 v; 标记 1; 记录(一); 匹配完毕; 记录(后);", {"后"}},
        {"跳转 L; 记录(a); 标记 L; 记录(b);", {"a", "b"}},
        {"n = 0; 标记 上; n = n + 1; 如果 (n < 3) { 跳转 上; } 记录(n);", {"3"}},
        // Globals are seen by every script; a local of the same name hides one.
        {"全局变量 g = 5; 如果 (g) { 记录(g + 1); } 变量 g = 1; 记录(g);", {"6", "1"}},
        {"变量 t = 两 个; 记录(\"a, b\", t);", {"a, b|两 个"}},
        {"r = 加(1, 2); 记录(r);", {"3"}},
        // Negated calls compute their value, alone and after a binary minus.
        {"r = -加(1, 2); 记录(r, 10 - -加(1, 2), -加(1, 2) * 2, 2 * -加(1, 1) + 1);", {"-3|13|-6|-3"}},
        {"-加(1, 2); 传入 r; 记录(r);", {"-3"}},
        {"变量 f = 加; 传出 4,5; 函数 @f; 传入 r; 记录(r);", {"9"}},
        {"返回; 记录(a);", {}},
        // Second bytes "{" and "}" inside a skipped block are no braces.
        {"如果 (0) { 记录(亄亄); } 否则 { 记录(亇); } 记录(后);", {"亇", "后"}},
    };
    for (const auto& c : cases)
    {
        ScriptRun run(c.pszBody, kAdd);
        EXPECT_EQ(SCRIPT_DONE, run.nStatus) << c.pszBody << (run.services.arrTexts.empty() ? "" : run.services.arrTexts[0]);
        EXPECT_EQ(c.records, run.interpreter.arrRecords) << c.pszBody;
        // Finished runs, called helpers included, must be gone from the interpreter.
        EXPECT_EQ(0, run.interpreter.GetRunningCount());
    }
}

TEST(ScriptRuntimeTest, ErrorsEndTheRunWithTheirText)
{
    // Thirteen blocks inside each other exceed the nesting limit. The braces are balanced, so the
    // depth is the only thing wrong.
    std::string strDeep;
    for (int i = 0; i < 13; ++i)
        strDeep += "{ ";
    for (int i = 0; i < 13; ++i)
        strDeep += "} ";
    // The endless 当 (1) ends through the step limit. In the last case 传出 1,,2 leaves b empty,
    // which 匹配 refuses.
    struct { std::string strBody; const char* pszText; } cases[] = {
        {strDeep, "段落嵌套过多!"},
        {"}", "右括号匹配错误!少了一个左括号,大哥!"},
        {"未知(1);", "<color=255>脚本<rgb=0,0,255;>主<rgb=255,255,255>调用了一个不支持的函数<rgb=0,255,0>未知"},
        {"r = 加(1);", "加:GetParamValue错误,传入参数不足!"},
        {"x = 1 / 0;", "运算除数不能为零"},
        {"x = 5 % 0;", "运算除数不能为零"},
        {"x = 1.5 / 0;", "运算除数不能为零"},
        {"解释器 2.0;", "脚本版本号过高,请换用更高级的脚本解释器!"},
        {"全局变量 g = 1; 全局变量 g = 2;", "脚本主全局变量g重复定义!"},
        {"传出 1; 运算 +;", "运算传入参数不能小于2,"},
        {"传出 1,2; 运算 ^;", "无法匹配的运算操作符^!"},
        {"否则 { }", "Else语法错误，缺乏前置条件"},
        {"变量 v = 1; 匹配 v; 标记 1;", "匹配错误，没有正确的结束语."},
        {"传出 1,2; 传入 a,,b;", "传入：接受参数名不能为空!"},
        {"等待();", "调用函数<rgb=0,255,0>等待<rgb=255,255,255>参数不足!"},
        {"红黄绿(1, 2);", "调用函数<rgb=0,255,0>红黄绿<rgb=255,255,255>参数不足!"},
        {"当 (1) { }", "运行步数过多"},
        {"如果 (0) { x = 1;", "条件句括号匹配错误!"},
        {"当 (0) { x = 1;", "While条件句括号匹配错误!"},
        {"i = 0; 当 (i < 1) { i = 1; { 跳出;", "跳出失败!"},
        {"传出 1,,2; 传入 a,b; 匹配 b; 匹配完毕;", "匹配语句不能匹配空."},
    };
    for (const auto& c : cases)
    {
        ScriptRun run(c.strBody, kAdd);
        EXPECT_EQ(SCRIPT_ERROR, run.nStatus) << c.strBody;
        EXPECT_TRUE(run.Shown(c.pszText)) << c.strBody << " showed "
                                          << (run.services.arrTexts.empty() ? "" : run.services.arrTexts[0]);
        // A failed run is removed just like a finished one.
        EXPECT_EQ(0, run.interpreter.GetRunningCount()) << c.strBody;
    }
}

TEST(ScriptRuntimeTest, AStepLimitCutsARunShort)
{
    ScriptRun run("i = 0; 当 (i < 100) { i = i + 1; }");
    EXPECT_EQ(SCRIPT_DONE, run.nStatus);
    // Has to be checked before the second run, because shown texts pile up in the same services.
    EXPECT_FALSE(run.Shown("运行步数过多"));
    // The limit applies to the script already loaded: a hundred passes cannot fit into 50 steps.
    run.interpreter.SetStepLimit(50);
    EXPECT_EQ(SCRIPT_ERROR, run.interpreter.RunScript("主", ""));
    EXPECT_TRUE(run.Shown("运行步数过多"));
}

TEST(ScriptRuntimeTest, UnknownStatementsAndScriptsAreRefused)
{
    // A context also works without an interpreter; it then keeps its error for GetError instead of
    // showing it.
    CScriptRunContext context(nullptr);
    ASSERT_EQ(1, context.Load("脚本开始 t(a);\r\n       奇怪 x;\r\n脚本结束;\r\n"));
    EXPECT_EQ(1, context.GetParamCount());
    context.PushArg(CVariant(1));
    // The unknown word is only found when its statement is stepped, so loading and the first step
    // still succeed.
    EXPECT_EQ(SCRIPT_NEXT, context.Step());
    EXPECT_EQ(SCRIPT_ERROR, context.Step());
    EXPECT_STREQ("脚本调用了一个无法识别的符号:奇怪!", context.GetError());

    ScriptRun run("");
    EXPECT_EQ(SCRIPT_ERROR, run.interpreter.RunScript("无名", ""));
    EXPECT_TRUE(run.Shown("<break;break;>   脚本运行错误,无名不存在!<break;break>"));
}

TEST(ScriptRuntimeTest, ScriptsThatStartThemselvesEnd)
{
    // A call of itself, and a start of itself twice over, which would grow without end.
    ScriptRun call("记录(a); 主();");
    EXPECT_EQ(SCRIPT_ERROR, call.nStatus);
    EXPECT_TRUE(call.Shown("脚本主调用嵌套过深!"));
    // Each level records a before it calls the next, so the number of records is the depth that
    // was reached.
    EXPECT_EQ(static_cast<size_t>(CScriptInterpreter::kMaxRunDepth), call.interpreter.arrRecords.size());
    EXPECT_EQ(0, call.interpreter.GetRunningCount());

    // Two starts per run would double the runs at every level; the depth limit has to stop both
    // branches.
    ScriptRun start("触发脚本(主); 触发脚本(主);");
    EXPECT_EQ(0, start.interpreter.GetRunningCount());
    EXPECT_TRUE(start.Shown("脚本主调用嵌套过深!"));
    // 触发脚本 runs the script straight away and posts no message.
    EXPECT_TRUE(start.services.arrPosted.empty());
}

TEST(ScriptRuntimeTest, WaitSuspendsUntilTheResumeMessage)
{
    ScriptRun run("记录(a); 等待(1000); 记录(b);");
    EXPECT_EQ(SCRIPT_SUSPENDED, run.nStatus);
    EXPECT_EQ(Lines({"a"}), run.interpreter.arrRecords);
    ASSERT_EQ(1u, run.services.arrPosted.size());
    EXPECT_EQ(SCRIPT_MSG_RESUME, run.services.arrPosted[0].nMessage);
    // One millisecond short of the wait, nothing may happen yet; the next one resumes the run.
    run.services.Advance(run.interpreter, 999);
    EXPECT_EQ(Lines({"a"}), run.interpreter.arrRecords);
    EXPECT_EQ(1, run.interpreter.GetRunningCount());
    run.services.Advance(run.interpreter, 1);
    EXPECT_EQ(Lines({"a", "b"}), run.interpreter.arrRecords);
    EXPECT_EQ(0, run.interpreter.GetRunningCount());
    // A message for a run that has ended finds nothing.
    EXPECT_EQ(0, run.interpreter.OnMessage(SCRIPT_MSG_RESUME, 1));
    // The interpreter answers 0 to its own resume message even when the run is gone, and 1 to a
    // message number that is not its own.
    EXPECT_EQ(1, run.interpreter.OnMessage(88, 1));
}

TEST(ScriptRuntimeTest, CallerWaitsForAWaitingCallee)
{
    ScriptRun run("记录(前); r = 慢(); 记录(r);", kSlow);
    EXPECT_EQ(SCRIPT_SUSPENDED, run.nStatus);
    // The caller stays in the list while its callee waits, so both count.
    EXPECT_EQ(2, run.interpreter.GetRunningCount());
    // The caller alone is not resumed by a stray message.
    run.interpreter.OnMessage(SCRIPT_MSG_RESUME, 1);
    EXPECT_EQ(Lines({"前"}), run.interpreter.arrRecords);
    // The callee's end carries straight on into the caller, which receives 完 as r within the same
    // message.
    run.services.Advance(run.interpreter, 10);
    EXPECT_EQ(Lines({"前", "完"}), run.interpreter.arrRecords);
    EXPECT_EQ(0, run.interpreter.GetRunningCount());
}

TEST(ScriptRuntimeTest, ParallelCallLetsTheCallerGoOn)
{
    ScriptRun run("并行; 慢(); 记录(后); 慢(); 记录(再);", kSlow);
    // Only the first call is parallel: the second one is waited for.
    EXPECT_EQ(SCRIPT_SUSPENDED, run.nStatus);
    EXPECT_EQ(Lines({"后"}), run.interpreter.arrRecords);
    // The caller, the parallel run not yet started, and the second 慢, which the caller waits for.
    EXPECT_EQ(3, run.interpreter.GetRunningCount());
    run.services.Advance(run.interpreter, 0);  // the parallel run starts and waits
    // Both waits began at the same fake time, so 10 ms ends the two of them.
    run.services.Advance(run.interpreter, 10);
    EXPECT_EQ(Lines({"后", "再"}), run.interpreter.arrRecords);
    EXPECT_EQ(0, run.interpreter.GetRunningCount());
}

TEST(ScriptRuntimeTest, CalleeFailingAfterAWaitEndsItsCaller)
{
    ScriptRun run("慢错(); 记录(不该);", "脚本开始 慢错(); 等待(5); 未知(); 脚本结束;");
    // The run was only suspended when RunScript returned, so the later failure shows up in the
    // text and the empty records, not in a status.
    EXPECT_EQ(SCRIPT_SUSPENDED, run.nStatus);
    run.services.Advance(run.interpreter, 5);
    EXPECT_TRUE(run.Shown("调用了一个不支持的函数<rgb=0,255,0>未知"));
    EXPECT_TRUE(run.interpreter.arrRecords.empty());
    EXPECT_EQ(0, run.interpreter.GetRunningCount());
}

TEST(ScriptRuntimeTest, BasicBuiltins)
{
    // The colour functions pack red + green * 256 + blue * 65536, here 255 + 32768 + 65536 =
    // 98559. Each part keeps only its low byte: 300 becomes 44 and -1 becomes 255.
    ScriptRun run("记录(红黄绿(255, 128, 1), 颜色(300, 0, 0), RGB(-1, 0, 0)); 获取当前屏幕大小(); 传入 w, h; 记录(w, h);"
            "时间戳(你好); 播放音效(\"sound/a b.wav\"); 触发脚本(收, a, b); RUNSCRIPT(收);",
            "脚本开始 收(x, y); 记录(x, y); 脚本结束; 脚本开始 收(z); 脚本结束;");
    EXPECT_EQ(SCRIPT_DONE, run.nStatus);
    // The second 收 is dropped: the first script of a name stays. Started
    // without arguments, it lacks its parameters.
    EXPECT_EQ(3, run.nLoaded);
    EXPECT_EQ(2, run.interpreter.GetLoadedCount());
    EXPECT_EQ(Lines({"98559|44|255", "800|600", "a|b"}), run.interpreter.arrRecords);
    // The failure of a started script is shown but does not end its starter, which still finishes
    // with SCRIPT_DONE.
    EXPECT_TRUE(run.Shown("收:GetParamValue错误,传入参数不足!"));
    EXPECT_EQ(Lines({"1000:你好"}), run.services.arrLog);
    EXPECT_EQ(Lines({"sound/a b.wav"}), run.services.arrSounds);
}

TEST(ScriptRuntimeTest, LoadingRefusesABadScript)
{
    FakeScriptServices services;
    CScriptInterpreter interpreter(services);
    CVariant text;
    text = "脚本开始 好(); 脚本结束; 脚本开始 坏(); x = 1); 脚本结束;";
    // One bad block makes the whole call return -1, yet the good block before it stays loaded,
    // which the final count of 1 confirms.
    EXPECT_EQ(-1, interpreter.LoadScripts(text));
    ASSERT_EQ(1u, services.arrTexts.size());
    text = "没有脚本";
    // Text without any script block is no error: it gives 0 and not -1.
    EXPECT_EQ(0, interpreter.LoadScripts(text));
    text = "脚本开始 (); 脚本结束;";
    EXPECT_EQ(-1, interpreter.LoadScripts(text));
    EXPECT_EQ("脚本名为空!", services.arrTexts.back());
    // A name of 33 characters is already too long.
    text = CString("脚本开始 ") + std::string(33, 'n').c_str() + "(); 脚本结束;";
    EXPECT_EQ(-1, interpreter.LoadScripts(text));
    // Position 0 means the message starts with this text.
    EXPECT_EQ(0u, services.arrTexts.back().find("函数名超长:nnn"));
    EXPECT_EQ(1, interpreter.GetLoadedCount());
}

}  // namespace
