// The built-ins driving real engine entities through CScriptEntityView.
#include "FakeScriptServices.h"
#include "engine/GameWorld.h"
#include "engine/PictureEntity.h"
#include "engine/PlaneEntity.h"
#include "script/ScriptEntityView.h"
#include "tests/engine/FakeSpriteRenderer.h"
#include "tests/engine/TestImages.h"

#include <gtest/gtest.h>

namespace {

// Frames of one test image, 4 x 2 pixels each, stacked.
class WorldServices : public FakeScriptServices, public IScriptImageFrames
{
public:
    // The view gets this object as its source of image frames. It is declared after the world, so
    // it is destroyed first.
    WorldServices() : world(new CFakeSpriteRenderer), view(*this) {}
    // One view serves all entities and is pointed at another by each successful call, so a
    // returned pointer stands for its entity only until the next lookup.
    IScriptEntity* FindEntity(uint32_t nId) override
    {
        CEntity* pEntity = world.GetEntity(nId);
        if (!pEntity)
            return nullptr;
        view.SetEntity(pEntity);
        return &view;
    }
    ImageFrameRef GetImageFrame(const char*, int nFrame) override
    {
        // The name is ignored and the frame is not checked against the image: frame n starts at
        // row 2n, so frame 1 starts at row 2.
        return {nImageId, 0, nFrame * 2, 4, 2, nullptr};
    }

    CGameWorld world;
    CScriptEntityView view;
    uint32_t nImageId = 0;
};

TEST(ScriptEntityViewTest, BuiltinsDriveEngineEntities)
{
    CTestImages images;
    WorldServices services;
    services.nImageId = images.Add("script_view", 4, 2, 3, 0xFF000010);
    ASSERT_NE(0u, services.nImageId);
    CEntity* pParent = services.world.CreateEntity(PAYLOAD_NONE, "p", 0, 0, 10, 10, 0, 0, 1, 1.0);
    CEntity* pChild = services.world.CreateEntity(PAYLOAD_NONE, "c", 0, 0, 2, 2, 0, 0, 1, 1.0);
    CEntity* pPlane = services.world.CreateEntity(PAYLOAD_PLANE, "l", 0, 0, 4, 4, 0, 0, 1, 1.0);
    CEntity* pPicture = services.world.CreateEntity(PAYLOAD_PICTURE, "i", 0, 0, 4, 2, 0, 0, 1, 1.0);
    ASSERT_TRUE(pParent && pChild && pPlane && pPicture);
    CPlaneEntity(pPlane).Create(4, 4, 0, COLOR_NONE);
    CPictureEntity(pPicture).Create(services.nImageId, 0, 0, 4, 2, COLOR_NONE);
    // 0x1802E is 98350, the flags 绑定实体 uses when it is given no flag words.
    ASSERT_NE(0, services.world.LinkChildEntity(pParent, pChild, 0x1802E));

    ProbeInterpreter interpreter(services);
    interpreter.EnableEntityFunctions();
    CString strScript;
    // The script text is used as a format string, so a percent sign added to it would have to be
    // doubled.
    strScript.Format("脚本开始 主(p, c, l, i);"
                     "操作实体(p, 坐标, 30, 40, 宽高, 8, 6); 读取实体(p, 坐标, 宽度, 儿子, 0); 传入 x, y, w, k; 记录(x, y, w, k);"
                     "读取实体(c, 老爸); 传入 f; 记录(f);"
                     "操作平面(l, 底色, 255);"
                     "操作图片(i, 跳帧, 2); 操作图片(i, 切帧); 读取实体(i, 类型); 传入 t; 记录(t);"
                     "操作图片(i, 载入, 牌, 1);"
                     "脚本结束;");
    CVariant text;
    text = strScript;
    ASSERT_EQ(1, interpreter.LoadScripts(text));
    CString strArgs;
    // The ids become the script's arguments by position and must keep the order p, c, l, i.
    strArgs.Format("%u,%u,%u,%u", pParent->GetId(), pChild->GetId(), pPlane->GetId(), pPicture->GetId());
    EXPECT_EQ(SCRIPT_DONE, interpreter.RunScript("主", strArgs)) << (services.arrTexts.empty() ? "" : services.arrTexts[0]);

    // The child's id comes back through 儿子 0 and the parent's through 老爸, so the link is read from
    // both ends. The final 1 is the kind of a picture.
    EXPECT_EQ(Lines({"30|40|8|" + std::to_string(pChild->GetId()), std::to_string(pParent->GetId()), "1"}),
              interpreter.arrRecords);
    EXPECT_EQ(6, pParent->GetHeight());
    EXPECT_EQ(ColorToPixel(255, COLOR_NONE), CPlaneEntity(pPlane).GetBits()[0]);
    // Frame 2, then one on: 3 wraps to 0 of the three frames; then the rectangle of frame 1.
    EXPECT_EQ(0, CPictureEntity(pPicture).GetFrame());
    // 载入 with frame 1 takes its rectangle from GetImageFrame, hence row 1 * 2.
    EXPECT_EQ(2, CPictureEntity(pPicture).Record()->m_nSrcY);
}

}  // namespace
