/*
 * Runs short scripts against fake services and checks what the entity, picture, plane and resource
 * built-ins make of their arguments. A ScriptRun fills the services through the setup function,
 * loads the body as script 主 and runs it at once, so the tests only inspect the status, the
 * recorded values and the fake's call logs afterwards. Ids 7, 9 and 5 come from AddEntities. The
 * last test builds its own interpreter, because it needs one whose creation functions are still
 * off.
 */
#include "FakeScriptServices.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A picture 7 with a child 9 and a plane 5.
void AddEntities(FakeScriptServices& services)
{
    // Indexing the map adds the entity. Id 8 must stay free, since the error cases use it as an id
    // that names nothing.
    FakeEntity& picture = services.mapEntities[7];
    picture.nKind = SCRIPT_KIND_PICTURE;
    picture.arrChildren = {9};
    services.mapEntities[9].nParent = 7;
    services.mapEntities[5].nKind = SCRIPT_KIND_PLANE;
}

// Adds an empty entity when the id is missing, so a deletion has to be checked with count()
// instead.
FakeEntity& Entity(ScriptRun& run, uint32_t nId)
{
    return run.services.mapEntities[nId];
}

// Endings of the shown error texts: too few arguments, a call that failed, and a word or path that
// is not accepted.
const char* const kTooFew = "参数不足!";
const char* const kFailed = "失败!";
const char* const kBadWord = "失败,参数不合法!";

TEST(ScriptEntityFunctionsTest, CallErrorsEndTheRunWithTheirCode)
{
    // The entity and argument checks differ by case: 8 and -1 name no entity, picture 7 has one
    // child and so no child 5, 7 cannot be bound to itself, and picture functions refuse plane 5
    // just as plane functions refuse picture 7. A known sub-word without its value gives kTooFew,
    // an unknown one kBadWord.
    struct { const char* pszBody; const char* pszName; const char* pszCode; } cases[] = {
        {"创建平面(1);", "创建平面", kTooFew},
        {"创建图片();", "创建图片", kTooFew},
        {"操作实体(7);", "操作实体", kTooFew},
        {"读取实体(7);", "读取实体", kTooFew},
        {"操作实体(8, 显示);", "操作实体", kFailed},
        {"操作实体(-1, 显示);", "操作实体", kFailed},
        {"操作实体(7, 跳舞);", "操作实体", kBadWord},
        {"读取实体(7, 儿子, 5);", "读取实体", kFailed},
        {"读取实体(7, 儿子);", "读取实体", kTooFew},
        {"读取实体(7, 胡说);", "读取实体", kBadWord},
        {"绑定实体(7, 9, 乱);", "绑定实体", kBadWord},
        {"绑定实体(7, 8);", "绑定实体", kFailed},
        {"绑定实体(7, 7);", "绑定实体", kFailed},
        {"解除绑定(0, 9);", "解除绑定", kFailed},
        {"操作图片(5, 切帧);", "操作图片", kFailed},
        {"操作图片(7, 载入);", "操作图片", kTooFew},
        {"操作平面(5, 文字, 1, 2);", "操作平面", kTooFew},
        {"操作平面(5, 乱);", "操作平面", kBadWord},
        {"操作平面(7, 底色, 1);", "操作平面", kFailed},
        {"贴图(7, 牌);", "贴图", kFailed},
        {"设置资源目录();", "设置资源目录", kTooFew},
        {"设置资源目录(\"a/../../x\");", "设置资源目录", kBadWord},
        {"动态加载(a.png, \"/etc/x.png\");", "动态加载", kBadWord},
    };
    for (const auto& c : cases)
    {
        ScriptRun run(c.pszBody, "", AddEntities);
        EXPECT_EQ(SCRIPT_ERROR, run.nStatus) << c.pszBody;
        // The whole text is spelled out, colour marks included, so the test also fixes which
        // script and function the message names.
        std::string strText = std::string("<color=255>脚本<rgb=0,0,255;>主<rgb=255,255,255>调用函数<rgb=0,255,0>") +
                              c.pszName + "<rgb=255,255,255>" + c.pszCode;
        EXPECT_TRUE(run.Shown(strText.c_str())) << c.pszBody << " showed "
                                                << (run.services.arrTexts.empty() ? "" : run.services.arrTexts[0]);
    }
    // An unknown picture sub-word is a call of an unknown function.
    ScriptRun run("操作图片(7, 跳舞);", "", AddEntities);
    EXPECT_TRUE(run.Shown("调用了一个不支持的函数<rgb=0,255,0>操作图片"));
    // The arguments are complete here, so the failure can only come from the services refusing to
    // create.
    ScriptRun refused("创建平面(1, 2);", "", [](FakeScriptServices& s) { s.bRefuseCreation = true; });
    EXPECT_TRUE(refused.Shown("调用函数<rgb=0,255,0>创建平面<rgb=255,255,255>失败!"));
}

TEST(ScriptEntityFunctionsTest, CreatedEntitiesAreNamedByTheirIds)
{
    // The optional last argument is left out once for each kind: a plane then gets 16711935 and a
    // picture gets frame 0.
    ScriptRun run("p = 创建平面(10, 20); q = 创建平面(1, 2, 255); r = 创建图片(牌, 3); s = 创建图片(牌);"
                  "记录(p, q, r, s);");
    EXPECT_EQ(SCRIPT_DONE, run.nStatus);
    EXPECT_EQ(Lines({"101|102|103|104"}), run.interpreter.arrRecords);
    EXPECT_EQ(Lines({"平面 16711935", "平面 255", "图片 牌 3", "图片 牌 0"}), run.services.arrCalls);
}

TEST(ScriptEntityFunctionsTest, OperateEntityAppliesSubWordsInOrder)
{
    // Later sub-words build on earlier ones: 10,20 moved by 1,2 gives 11,22, layer 3 raised by 2
    // gives 5, and 30 turned by 15 gives 45. 放缩 adds to the size and does not multiply it: 40,50
    // with 2,3 becomes 42,53.
    ScriptRun run("操作实体(7, 坐标, 10, 20, 位移, 1, 2, 显示, 半透明, 0.5, 图层, 3, 图层升降, 2, 角度, 30,"
                  " 旋转, 15, 宽高, 40, 50, 放缩, 2, 3, 绕点旋转, 1, 2, 90);",
                  "", AddEntities);
    EXPECT_EQ(SCRIPT_DONE, run.nStatus);
    FakeEntity& e = Entity(run, 7);
    EXPECT_EQ(11, e.nX);
    EXPECT_EQ(22, e.nY);
    EXPECT_EQ(1, e.bVisible);
    EXPECT_DOUBLE_EQ(0.5, e.dAlpha);
    EXPECT_EQ(5, e.nZ);
    EXPECT_DOUBLE_EQ(45, e.dRotation);
    EXPECT_EQ(42, e.nWidth);
    EXPECT_EQ(53, e.nHeight);
    EXPECT_EQ(Lines({"绕点 1 2 90"}), e.arrOps);
    // One update covers the whole call, however many sub-words it has.
    EXPECT_EQ(1, e.nUpdates);

    // The sub-words before a short one are applied, the short one is not.
    ScriptRun shortRun("操作实体(7, 显示, 坐标, 5);", "", AddEntities);
    EXPECT_TRUE(shortRun.Shown(kTooFew));
    EXPECT_EQ(1, Entity(shortRun, 7).bVisible);
    EXPECT_EQ(0, Entity(shortRun, 7).nX);

    // Once 删除 has removed the entity, the sub-words after it neither fail nor bring it back, and
    // the script goes on to its next statement.
    ScriptRun deleted("操作实体(7, 删除, 坐标, 1, 2); 记录(完);", "", AddEntities);
    EXPECT_EQ(SCRIPT_DONE, deleted.nStatus);
    EXPECT_EQ(0u, deleted.services.mapEntities.count(7));
}

TEST(ScriptEntityFunctionsTest, ReadEntityGivesTheValuesAskedFor)
{
    auto setUp = [](FakeScriptServices& s) {
        AddEntities(s);
        FakeEntity& e = s.mapEntities[7];
        e.nX = 10, e.nY = 20, e.nWidth = 30, e.nHeight = 40, e.bVisible = 1, e.dAlpha = 0.5, e.nParent = 3;
    };
    // Each 读取实体 hands back its values in the order asked, and 传入 takes them into variables. 坐标
    // yields two values, while 儿子 uses up the index that follows it.
    ScriptRun run("读取实体(7, 坐标, 宽度); 传入 a, b, c; 记录(a, b, c);"
                  "读取实体(7, 显示, 半透明, 老爸, 类型, 儿子, 0, 左边, 下边); 传入 d, e, f, g, h, i, j; 记录(d, e, f, g, h, i, j);",
                  "", setUp);
    EXPECT_EQ(SCRIPT_DONE, run.nStatus);
    // The position is the entity's centre: left is 10 - 30 / 2 = -5 and bottom is 20 + 40 / 2 =
    // 40.
    EXPECT_EQ(Lines({"10|20|30", "TRUE|0.500000|3|1|9|-5|40"}), run.interpreter.arrRecords);
}

TEST(ScriptEntityFunctionsTest, LinksTakeTheirFlagWords)
{
    // Without flag words a link gets 98350 and with 全部 it gets 114799; single words combine into
    // one value, here 5. 解除绑定 takes several children and unlinks them one by one.
    ScriptRun run("绑定实体(7, 9); 绑定实体(7, 9, 全部); 绑定实体(7, 9, 显示, 删除); 解除绑定(7, 9, 10);", "",
                  AddEntities);
    EXPECT_EQ(SCRIPT_DONE, run.nStatus);
    EXPECT_EQ(Lines({"链接 7 9 98350", "链接 7 9 114799", "链接 7 9 5", "解除 7 9", "解除 7 10"}),
              run.services.arrCalls);
}

TEST(ScriptEntityFunctionsTest, PicturesAndPlanes)
{
    ScriptRun run("操作图片(7, 切帧, 2); 操作图片(7, 切帧); 操作图片(7, 载入, 牌, 2); 操作图片(7, 背景色, 255);"
                  "操作图片(7, 播放, 轮数, 2); 操作图片(7, 播放, 时间, 500); 操作图片(7, 播放, 帧数, 8);"
                  "操作图片(7, 播放, 乱, 3); 操作图片(7, 播放);"
                  "操作平面(5, 宽高, 10, 20, 底色, 1, 背景色, 2, 边界色, 3, 文字, 4, 5, \"<b>你 好\", 贴图, 6, 7, 牌, 1);"
                  "贴图(5, 牌); 贴图(5, 牌, 2, 3); 贴图(5, 牌, 2, 3, 4); 贴图(5, 牌, 2, 3, 4, 5, 6);",
                  "", AddEntities);
    EXPECT_EQ(SCRIPT_DONE, run.nStatus) << (run.services.arrTexts.empty() ? "" : run.services.arrTexts[0]);
    // 切帧 moves on from the current frame, by one when no count is given: 0 + 2 + 1 = 3.
    EXPECT_EQ(3, Entity(run, 7).nFrame);
    EXPECT_EQ(Lines({"载入牌 2", "背景色 255"}), Entity(run, 7).arrOps);
    // The second number is the play mode and the third its amount. An unknown word, or none, falls
    // back to mode 0 with -1, and the 3 after 乱 is dropped.
    EXPECT_EQ(Lines({"播放 7 0 2", "播放 7 2 500", "播放 7 1 8", "播放 7 0 -1", "播放 7 0 -1"}), run.services.arrCalls);
    // The sub-word 贴图 takes x, y, name, frame, but the function 贴图 takes name, frame, x, y. An x
    // without its y is ignored: 2, 3 gives frame 2 at 0,0, while 2, 3, 4 gives frame 2 at 3,4.
    EXPECT_EQ(Lines({"平面宽高 10 20", "底色 1", "平面背景色 2", "边界色 3", "文字<b>你 好 4 5", "贴图牌 6 7 1 0 0",
                     "贴图牌 0 0 0 0 0", "贴图牌 0 0 2 0 0", "贴图牌 3 4 2 0 0", "贴图牌 3 4 2 5 6"}),
              Entity(run, 5).arrOps);

    // 跳帧 sets the frame outright, and to 1 without a number, so the earlier 5 leaves no trace.
    ScriptRun jump("操作图片(7, 跳帧, 5); 操作图片(7, 跳帧);", "", AddEntities);
    EXPECT_EQ(1, Entity(jump, 7).nFrame);
}

TEST(ScriptEntityFunctionsTest, ResourceFunctionsStayBelowTheProgramFolder)
{
    // One 动态加载 call loads each name it is given, in order, and a relative path with a subfolder is
    // accepted.
    ScriptRun run("设置资源目录(skins); 动态加载(a.png, \"b/c.png\"); 记录(完);");
    EXPECT_EQ(SCRIPT_DONE, run.nStatus);
    EXPECT_EQ(Lines({"目录 skins", "加载 a.png", "加载 b/c.png"}), run.services.arrCalls);
}

TEST(ScriptEntityFunctionsTest, GroupsAnswerOnlyWhenEnabled)
{
    FakeScriptServices services;
    CScriptInterpreter interpreter(services);
    CVariant text;
    text = "脚本开始 主(); 创建平面(1, 2); 脚本结束;";
    // Loading succeeds although 创建平面 is not enabled yet: function names are looked up when the
    // call runs, so the same loaded script works later without a reload.
    ASSERT_EQ(1, interpreter.LoadScripts(text));
    EXPECT_EQ(SCRIPT_ERROR, interpreter.RunScript("主", ""));
    EXPECT_TRUE(services.mapEntities.empty());
    interpreter.EnableCreateFunctions();
    EXPECT_EQ(SCRIPT_DONE, interpreter.RunScript("主", ""));
    EXPECT_EQ(1u, services.mapEntities.size());
}

}  // namespace
