/*
 * Drives a CGameWorld through its public calls and checks what they leave behind in the queue, the
 * controls, the entities, the widgets and the fake renderer. The cases follow ownership above all:
 * who frees message data, which deletion takes what with it, and which ids and links stay behind.
 * Recording widgets log each message they get in m_received as tag * 1000 + message, so one list
 * shows both the receiver and the order. Ids are copied before a deletion because the pointers
 * dangle afterwards. The last case builds its own world, since there construction itself is
 * tested.
 */
#include "engine/GameWorld.h"

#include "engine/EnginePlatform.h"
#include "engine/EngineSupport.h"

#include "LogCapture.h"
#include "WorldFixture.h"

#include <cstdio>

namespace {

TEST_F(WorldTest, QueueIsFirstInFirstOutAndRefusesMessageZero)
{
    // Popping an empty queue gives a record whose message is 0, as the last check shows, so a real
    // message 0 could not be told from no message and is refused.
    int nData = 0;
    EXPECT_EQ(0, m_world.PostMessage(0, &nData));
    EXPECT_EQ(0, m_world.GetMessageCount());
    EXPECT_EQ(1, m_world.PostMessage(210001, nullptr));
    EXPECT_EQ(1, m_world.SendToControl(0, 210002, nullptr, 0));   // no target: queued
    EXPECT_EQ(1, m_world.SendToControl(7, 210003, &nData, 1));    // mode 1: queued with its target
    ASSERT_EQ(3, m_world.GetMessageCount());
    EXPECT_EQ(210001, m_world.PopMessage().m_nMessage);
    EXPECT_EQ(210002, m_world.PopMessage().m_nMessage);
    // The queue carries the data pointer itself, not a copy of the integer. It points at a local
    // variable here, so the world must not free it.
    MessageRecord last = m_world.PopMessage();
    EXPECT_EQ(210003, last.m_nMessage);
    EXPECT_EQ(7u, last.m_nTarget);
    EXPECT_EQ(&nData, last.m_pData);
    EXPECT_EQ(0, m_world.PopMessage().m_nMessage);
}

// Under the sanitizers a leak or a double free of the data fails these cases.
TEST_F(WorldTest, DirectSendFreesDataOnlyWhenTheWidgetConsumedIt)
{
    CRecordingWidget* pWidget = MakeWidget(1);
    const UINT nId = pWidget->GetControlId();

    int* pConsumed = NewMessageData(5);
    EXPECT_EQ(1, m_world.SendToControl(nId, 40, pConsumed, 0));   // freed by the world

    // A result of 0 means the widget did not consume the message. The data then still belongs to
    // the caller, who has to free it after the send even though the send returned 1.
    pWidget->m_nResult = 0;
    int* pKept = NewMessageData(6);
    EXPECT_EQ(1, m_world.SendToControl(nId, 41, pKept, 0));
    EXPECT_EQ(pKept, pWidget->m_pLastData);
    FreeMessageData(pKept);

    // No control has the id nId + 1, so the send returns 0 and ownership of the data stays with
    // the caller.
    int* pUndelivered = NewMessageData(7);
    EXPECT_EQ(0, m_world.SendToControl(nId + 1, 42, pUndelivered, 0));
    FreeMessageData(pUndelivered);

    MessageRecord rec = { 43, nullptr, nId };
    EXPECT_EQ(1, m_world.SendControlMessage(&rec, 0));   // delivered now
    EXPECT_EQ(1, m_world.SendControlMessage(&rec, 1));   // queued
    // There is no 1042, because that send found no control, and 1043 appears once, because the
    // second send of the record only queued it.
    EXPECT_EQ((std::vector<int>{ 1040, 1041, 1043 }), m_received);
    EXPECT_EQ(1, m_world.GetMessageCount());
}

TEST_F(WorldTest, BindingTakenEntityMovesItToTheNewControl)
{
    CEntity* pEntity = MakeEntity();
    CControlRecord* pFirst = m_world.CreateEntityControl(pEntity->GetId(), 0);
    ASSERT_NE(nullptr, pFirst);
    const UINT nFirst = pFirst->m_nControlId;
    CControlRecord* pSecond = m_world.CreateControl();
    // The handler is set while the control has no entity, so the entity's hit test stays off. The
    // bind below has to switch it on from the handler already in the table.
    pSecond->SetHandler(4, 4, 0, nullptr);
    EXPECT_FALSE(pEntity->GetHitTest());

    CLogCapture log;
    EXPECT_EQ(1, m_world.BindControl(pSecond, pEntity, CONTROL_WIDGET_FLAGS));
    EXPECT_EQ(pSecond->m_nControlId, pEntity->GetControlId());
    // The old control survives the move, but both its entity pointer and its entity id must be
    // cleared, or it would go on referring to an entity it no longer holds.
    EXPECT_EQ(nullptr, m_world.GetControl(nFirst)->m_pEntity);
    EXPECT_EQ(0u, m_world.GetControl(nFirst)->m_nEntityId);
    EXPECT_TRUE(pEntity->GetHitTest());
    EXPECT_TRUE(m_pRenderer->SpriteOf(*pEntity)->bHitTest);
    EXPECT_NE(std::string::npos, log.Read().find("强制解除原有绑定"));

    EXPECT_EQ(0, m_world.BindControl(nullptr, pEntity, 0));
    EXPECT_EQ(0, m_world.BindControl(pSecond, nullptr, 0));
    EXPECT_EQ(nullptr, m_world.CreateEntityControl(999, 0));

    EXPECT_EQ(1, m_world.UnbindControl(pSecond));
    EXPECT_EQ(0u, pEntity->GetControlId());
    EXPECT_FALSE(pEntity->GetHitTest());
}

TEST_F(WorldTest, HandlerTableDrivesHitTestAndClickability)
{
    CEntity* pEntity = MakeEntity();
    CControlRecord* pRecord = m_world.CreateEntityControl(pEntity->GetId(), 0);
    // Entries 30 and -1 lie outside the table and nothing is stored for them. SetHandler returns
    // the message the entry held before, so 0 can mean a refused entry as well as one that was
    // empty: the valid call for entry 8 below also returns 0, and the next one returns 8.
    EXPECT_EQ(0, pRecord->SetHandler(30, 5, 0, nullptr));
    EXPECT_EQ(0, pRecord->SetHandler(-1, 5, 0, nullptr));
    EXPECT_FALSE(pRecord->HasAnyHandler());
    EXPECT_FALSE(pEntity->GetHitTest());

    EXPECT_EQ(0, pRecord->SetHandler(8, 8, 0, nullptr));
    EXPECT_TRUE(pEntity->GetHitTest());
    EXPECT_TRUE(pRecord->IsClickable());
    EXPECT_EQ(8, pRecord->SetHandler(8, 0, 0, nullptr));
    EXPECT_TRUE(pEntity->GetHitTest());        // only entry 0 switches it off
    // Clearing entry 0 is what makes the hit test follow the table again. It goes off here because
    // no entry holds a message, and stays on in the later call because entry 2 still has 37.
    pRecord->SetHandler(0, 0, 0, nullptr);
    EXPECT_FALSE(pEntity->GetHitTest());

    // The message is not stored as given: 35 for entry 2 becomes 35 + 2 = 37.
    pRecord->SetSystemHandler(2, 35, 0, nullptr);
    ASSERT_NE(nullptr, pRecord->GetHandler(2));
    EXPECT_EQ(37, pRecord->GetHandler(2)->m_nMessage);
    pRecord->SetHandler(0, 0, 0, nullptr);
    EXPECT_TRUE(pEntity->GetHitTest());        // entry 2 still holds a message

    CRecordingWidget* pWidget = MakeWidget(3);
    CControlRecord* pOwn = pWidget->GetControlRecord();
    pOwn->SetHandler(8, 8, 0, nullptr);
    // Disabling hides the handlers without erasing them: GetHandler gives null, yet enabling makes
    // the control clickable again with no new SetHandler call. The widget is told of both changes,
    // by message 69 and then 70.
    pOwn->Enable(0);
    EXPECT_EQ(nullptr, pOwn->GetHandler(8));
    EXPECT_FALSE(pOwn->IsClickable());
    pOwn->Enable(1);
    EXPECT_TRUE(pOwn->IsClickable());
    EXPECT_EQ((std::vector<int>{ 3069, 3070 }), m_received);
}

TEST_F(WorldTest, DeletingAWidgetControlTearsDownInOrder)
{
    CRecordingWidget* pWidget = MakeWidget(1);
    bool bDeleted = false;
    pWidget->m_pbDeleted = &bDeleted;
    CEntity* pEntity = MakeEntity();
    CEntity* pOwned = MakeEntity();
    CEntity* pFree = MakeEntity();
    const UINT nEntity = pEntity->GetId(), nOwned = pOwned->GetId(), nFree = pFree->GetId();
    // Only LINK_OWNED makes a child die with its parent. The child linked with LINK_MOVE alone is
    // detached and lives on without a parent.
    pEntity->LinkChild(pOwned, LINK_OWNED | LINK_MOVE);
    pEntity->LinkChild(pFree, LINK_MOVE);
    m_world.BindControl(pWidget->GetControlRecord(), pEntity, CONTROL_WIDGET_FLAGS);
    const UINT nControl = pWidget->GetControlId();

    // The checks inside the callback run only if the callback does, so this flag keeps the test
    // from passing when m_onDestroy is never called.
    bool bChecked = false;
    pWidget->m_onDestroy = [&] {
        EXPECT_EQ(nullptr, m_world.GetEntity(nOwned));   // children first
        EXPECT_NE(nullptr, m_world.GetEntity(nEntity));  // the entity itself last
        bChecked = true;
    };
    EXPECT_EQ(1, m_world.DeleteControl(nControl));
    EXPECT_TRUE(bChecked);
    EXPECT_TRUE(bDeleted);
    EXPECT_EQ(nullptr, m_world.GetControl(nControl));
    EXPECT_EQ(nullptr, m_world.GetEntity(nEntity));
    ASSERT_NE(nullptr, m_world.GetEntity(nFree));
    EXPECT_EQ(nullptr, m_world.GetEntity(nFree)->GetParent());
    EXPECT_EQ(0, m_world.GetWidgetCount());
    // The one sprite left belongs to the unowned child; those of the entity and its owned child
    // are gone.
    EXPECT_EQ(1u, m_pRenderer->SpriteCount());
    EXPECT_EQ(0, m_world.DeleteControl(nControl));
}

TEST_F(WorldTest, DeletingAnEntityUnbindsAControlThatDoesNotDieWithIt)
{
    CRecordingWidget* pWidget = MakeWidget(1);
    CEntity* pEntity = MakeEntity();
    const UINT nEntity = pEntity->GetId();
    // Bound with this flag alone, the control and its widget outlive the entity. The deletion must
    // then clear both the pointer and the id in the record.
    m_world.BindControl(pWidget->GetControlRecord(), pEntity, CONTROL_OWNS_ENTITY);
    m_world.DeleteEntity(nEntity);
    EXPECT_EQ(nullptr, m_world.GetEntity(nEntity));
    CControlRecord* pRecord = m_world.GetControl(pWidget->GetControlId());
    ASSERT_NE(nullptr, pRecord);
    EXPECT_EQ(0u, pRecord->m_nEntityId);
    EXPECT_EQ(nullptr, pRecord->m_pEntity);
    EXPECT_EQ(1, m_world.GetWidgetCount());
}

TEST_F(WorldTest, DeletingATreeDeletesOwnedChildrenRecursively)
{
    CEntity* pRoot = MakeEntity(RENDER_TOP_LAYER);
    CEntity* pOwned = MakeEntity();
    CEntity* pOwnedGrandchild = MakeEntity();
    CEntity* pKeptGrandchild = MakeEntity();
    pRoot->LinkChild(pOwned, LINK_OWNED);
    pOwned->LinkChild(pOwnedGrandchild, LINK_OWNED);
    pOwned->LinkChild(pKeptGrandchild, LINK_MOVE);
    const UINT nKept = pKeptGrandchild->GetId();
    // Deleting the root must also take its sprite off the renderer's modal stack, or the stack
    // would name a sprite that no longer exists.
    m_pRenderer->PushModal(pRoot->GetSpriteId());

    m_world.DeleteEntity(pRoot->GetId());
    EXPECT_EQ(1, m_world.GetEntityCount());
    ASSERT_NE(nullptr, m_world.GetEntity(nKept));
    EXPECT_EQ(nullptr, m_world.GetEntity(nKept)->GetParent());
    EXPECT_TRUE(m_pRenderer->m_modal.empty());
    m_world.DeleteEntity(12345);   // nothing to delete
    EXPECT_EQ(1, m_world.GetEntityCount());
}

TEST_F(WorldTest, ModalStackTellsCoveredAndTopControls)
{
    CRecordingWidget* pFirst = MakeWidget(1);
    CRecordingWidget* pSecond = MakeWidget(2);
    CRecordingWidget* pLow = MakeWidget(3);
    m_world.BindControl(pFirst->GetControlRecord(), MakeEntity(RENDER_TOP_LAYER), CONTROL_WIDGET_FLAGS);
    m_world.BindControl(pSecond->GetControlRecord(), MakeEntity(RENDER_TOP_LAYER), CONTROL_WIDGET_FLAGS);
    m_world.BindControl(pLow->GetControlRecord(), MakeEntity(2), CONTROL_WIDGET_FLAGS);

    m_world.PushModalControl(pLow->GetControlId());   // not on the top layer
    EXPECT_EQ(0u, m_world.GetModalControl());
    m_world.PushModalControl(pFirst->GetControlId());
    m_world.PushModalControl(pSecond->GetControlId());
    EXPECT_EQ(pSecond->GetControlId(), m_world.GetModalControl());
    m_world.PopModalControl(pSecond->GetControlId());
    EXPECT_EQ(pFirst->GetControlId(), m_world.GetModalControl());
    // Message 15 tells a control that it is now on top and 16 that it no longer is. Pushing the
    // first gives 1015, pushing the second 1016 and 2015, and popping the second 2016 and 1015.
    // They are delivered directly, so the queue stays empty.
    EXPECT_EQ((std::vector<int>{ 1015, 1016, 2015, 2016, 1015 }), m_received);
    EXPECT_EQ(0, m_world.GetMessageCount());
}

TEST_F(WorldTest, FrameIsDueAfterTheIntervalAcrossTheClockWrap)
{
    m_world.SetFrameInterval(30);
    // The interval runs from the last due frame in unsigned arithmetic, so it survives the wrap:
    // 0x05 - 0xFFFFFFF0 is 21 and too early, 0x0E - 0xFFFFFFF0 is exactly 30 and due. From 0x0E,
    // 0x2B is 29 later and 0x2C is 30.
    struct { UINT nNow; int bDue; } steps[] = {
        { 0xFFFFFFF0u, 1 }, { 0x00000005u, 0 }, { 0x0000000Eu, 1 }, { 0x0000002Bu, 0 }, { 0x0000002Cu, 1 },
    };
    for (const auto& s : steps) {
        CFakeClock::Set(s.nNow);
        EXPECT_EQ(s.bDue, m_world.IsFrameDue()) << std::hex << s.nNow;
        // The frame time follows the clock on calls that are not due as well, so it cannot serve
        // as the start of the interval.
        EXPECT_EQ(s.nNow, m_world.GetFrameTime());
    }
}

TEST_F(WorldTest, ClearWorldKeepsQueueCaptureAndCounters)
{
    CRecordingWidget* pWidget = MakeWidget(1);
    bool bDeleted = false;
    pWidget->m_pbDeleted = &bDeleted;
    m_world.BindControl(pWidget->GetControlRecord(), MakeEntity(), CONTROL_WIDGET_FLAGS);
    MakeEntity();
    m_world.SetCaptureControl(pWidget->GetControlId());
    m_world.PostMessage(210001, nullptr);
    const UINT nLastControl = pWidget->GetControlId();

    m_world.ClearWorld();
    EXPECT_TRUE(bDeleted);
    EXPECT_EQ(0, m_world.GetEntityCount());
    EXPECT_EQ(0, m_world.GetControlCount());
    EXPECT_EQ(0, m_world.GetWidgetCount());
    EXPECT_EQ(0u, m_pRenderer->SpriteCount());
    EXPECT_EQ(1, m_world.GetMessageCount());
    // The capture still holds the id of a control that is gone, so a lookup of it after ClearWorld
    // finds nothing.
    EXPECT_EQ(nLastControl, m_world.GetCaptureControl());
    // Ids go on counting and are not reused: entities 1 and 2 were cleared, so the next is 3. An
    // old id therefore cannot reach a new object by mistake.
    EXPECT_EQ(3u, MakeEntity()->GetId());
    EXPECT_EQ(nLastControl + 1, m_world.CreateControl()->m_nControlId);
}

TEST_F(WorldTest, CreateEntityKnowsOnlyThePayloadKinds)
{
    // Kind 2 is not known and gives null. The refused call uses up no id, since the entity created
    // next gets id 1.
    EXPECT_EQ(nullptr, m_world.CreateEntity(2, "x", 0, 0, 1, 1, 0, 0, 1, 1.0));
    CEntity* pEntity = m_world.CreateEntity(PAYLOAD_NONE, "x", 4, 5, 6, 7, 15, 3, 0, 0.5);
    ASSERT_NE(nullptr, pEntity);
    EXPECT_EQ(1u, pEntity->GetId());
    EXPECT_FALSE(pEntity->IsAttached());
    EXPECT_EQ(6, pEntity->GetWidth());
    EXPECT_EQ(15, pEntity->GetRotation());
    EXPECT_EQ(0.5, pEntity->GetAlpha());
    EXPECT_EQ(pEntity, m_world.GetEntity(1));
}

TEST_F(WorldTest, ChildControlsAndParentMessages)
{
    CRecordingWidget* pParent = MakeWidget(1);
    CRecordingWidget* pChild = MakeWidget(2);
    CLogCapture log;
    EXPECT_EQ(0, m_world.AddChildControlById(99, pChild->GetControlId()));
    EXPECT_EQ(0, m_world.AddChildControlById(pParent->GetControlId(), 99));
    EXPECT_EQ(0, m_world.AddChildControl(nullptr, pChild->GetControlRecord()));
    EXPECT_NE(std::string::npos, log.Read().find("控件添加错误：父控件不存在"));
    EXPECT_EQ(0, pChild->SendToParent(50, nullptr));
    // Success is reported as 999999 and failure as 0, so a caller must not compare the result with
    // 1.
    EXPECT_EQ(999999, m_world.AddChildControl(pParent->GetControlRecord(), pChild->GetControlRecord()));
    EXPECT_EQ(1, pChild->SendToParent(50, nullptr));
    EXPECT_EQ((std::vector<int>{ 1050 }), m_received);

    m_world.RemoveChildEntity(77, 1);
    EXPECT_NE(std::string::npos, log.Read().find("去除子实体错误，父体不存在"));
}

TEST_F(WorldTest, DestroyThroughTheControlOrAsAPlainWidget)
{
    CRecordingWidget* pBound = MakeWidget(1);
    m_world.BindControl(pBound->GetControlRecord(), MakeEntity(), CONTROL_WIDGET_FLAGS | CONTROL_OWNS_ENTITY);
    pBound->Destroy();
    EXPECT_EQ(0, m_world.GetEntityCount());
    EXPECT_EQ(0, m_world.GetControlCount());

    auto* pPlain = new CRecordingWidget(&m_received, 2);
    // This widget is registered and given its owner by hand instead of through InstallWidget.
    // Destroy must still run its destroy hook and take it off the world's widget list.
    m_world.RegisterWidget(pPlain);
    pPlain->SetOwner(&m_world);
    bool bDestroyed = false;
    pPlain->m_onDestroy = [&] { bDestroyed = true; };
    pPlain->Destroy();
    EXPECT_TRUE(bDestroyed);
    EXPECT_EQ(0, m_world.GetWidgetCount());
}

TEST(GameWorldFileTest, ConstructionDeletesTheStaleGameLogIni)
{
    FILE* pFile = OpenEngineFile(MakeExePath("GameLog.ini"), "w");
    ASSERT_NE(nullptr, pFile);
    // The file has to be closed before the world is built, because Windows does not delete a file
    // that is held open this way.
    fclose(pFile);
    CGameWorld world(new CFakeSpriteRenderer);
    EXPECT_EQ(0, FileExistsInExeFolder("GameLog.ini"));
}

} // namespace
