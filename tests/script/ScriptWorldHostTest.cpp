// The interpreter in an engine world: waits run on timed actions, parallel
// starts and error texts go through the world's message queue.
#include "script/ScriptWorldHost.h"
#include "tests/engine/WorldFixture.h"

#include <string>

namespace {

// Puts a script host into the test world. The raw pointer is good only as long as the world, which
// deletes the widget.
struct ScriptWorldHostTest : WorldTest
{
    ScriptWorldHostTest() : m_pHost(new CScriptWorldHost(nullptr))
    {
        m_world.InstallWidget(m_pHost);  // the world owns it
        Interpreter().EnableEntityFunctions();
    }
    CScriptInterpreter& Interpreter() { return m_pHost->GetInterpreter(); }
    void Load(const char* pszText)
    {
        CVariant text;
        text = pszText;
        // Rules out both 0, no script found, and -1, a script that does not compile.
        ASSERT_LT(0, Interpreter().LoadScripts(text));
    }
    int Run(const CEntity* pA, const CEntity* pB)
    {
        CString strArgs;
        strArgs.Format("%u,%u", pA->GetId(), pB->GetId());
        return Interpreter().RunScript("主", strArgs);
    }

    CScriptWorldHost* m_pHost;
};

TEST_F(ScriptWorldHostTest, WaitResumesWhenItsTimedActionEnds)
{
    CEntity* pParent = MakeEntity();
    CEntity* pChild = MakeEntity();
    Load("脚本开始 主(p, c); 操作实体(p, 坐标, 1, 1); 等待(100); 操作实体(p, 坐标, 5, 5); 绑定实体(p, c); 脚本结束;");
    // Set before the run starts, so that the wait of 100 is due at exactly 100.
    CFakeClock::Set(0);
    EXPECT_EQ(SCRIPT_SUSPENDED, Run(pParent, pChild));
    m_world.RunApplies();
    EXPECT_EQ(1, pParent->GetX());
    CFakeClock::Set(99);
    // At 99 the timed action has not ended, so the entity must still be at the first position.
    m_world.RunApplies();
    EXPECT_EQ(1, pParent->GetX());
    CFakeClock::Set(100);
    m_world.RunApplies();
    EXPECT_EQ(5, pParent->GetX());
    // The link comes after the wait as well, which shows that the resumed run carries on to its
    // end.
    EXPECT_EQ(pParent, pChild->GetParent());
    EXPECT_EQ(0, Interpreter().GetRunningCount());
}

TEST_F(ScriptWorldHostTest, ParallelStartsAndErrorTextsAreQueued)
{
    CEntity* pEntity = MakeEntity();
    // The parallel start is queued before 未知 fails, so it outlives the run that asked for it.
    Load("脚本开始 主(a, b); 并行; 子(a); 未知(); 脚本结束;"
         "脚本开始 子(e); 操作实体(e, 坐标, 7, 8); 脚本结束;");
    EXPECT_EQ(SCRIPT_ERROR, Run(pEntity, pEntity));
    EXPECT_EQ(1, Interpreter().GetRunningCount());  // the parallel run, not yet started
    // Messages come out in the order they were queued: first the start, then the error text.
    ASSERT_EQ(2, m_world.GetMessageCount());

    MessageRecord start = m_world.PopMessage();
    EXPECT_EQ(SCRIPT_MSG_PARALLEL, start.m_nMessage);
    EXPECT_EQ(m_pHost->GetControlId(), start.m_nTarget);
    // The test plays the message loop here: 子 moves the entity only once its start message reaches
    // the host.
    m_world.SendToControl(start.m_nTarget, start.m_nMessage, start.m_pData, 0);
    EXPECT_EQ(7, pEntity->GetX());
    EXPECT_EQ(0, Interpreter().GetRunningCount());

    MessageRecord text = m_world.PopMessage();
    EXPECT_EQ(88, text.m_nMessage);
    // Unlike the start message, the text carries target 0 and not the host's id.
    EXPECT_EQ(0u, text.m_nTarget);
    EXPECT_NE(std::string::npos, std::string(static_cast<char*>(text.m_pData)).find("不支持的函数<rgb=0,255,0>未知"));
    // A popped text belongs to whoever popped it, so it is freed here.
    FreeMessageData(text.m_pData);
}

}  // namespace
