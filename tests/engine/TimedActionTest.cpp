/*
 * Steps a world's timed actions with a fake clock and checks in which frame an entity changes, an
 * action ends or its message arrives. A scene widget queues moves, fades, delays and the like, and
 * Frame sets the clock before running one pass over them. A message with receiver 0 stays in the
 * world's own queue, while one addressed to the scene lands in m_received. There 1000 times the
 * widget's number is added, so message 701 to widget 9 reads 9701.
 */
#include "engine/ActionSteps.h"
#include "engine/GameWorld.h"

#include "WorldFixture.h"

#include <string>

namespace {

struct TimedActionTest : WorldTest
{
    TimedActionTest()
    {
        // The expected times rest on this pace: an unheld action queued at 0 with interval 0 takes
        // its first step at 30.
        m_world.SetFrameInterval(30);
        m_pScene = MakeWidget(9);
        m_nSceneId = m_pScene->GetControlId();
    }

    // One frame at time t.
    int Frame(UINT t)
    {
        CFakeClock::Set(t);
        return m_world.RunApplies();
    }
    // Frames every 30 ms after t0 until nothing is left or nMax frames ran;
    // returns the time of the frame that emptied the lists.
    UINT RunOut(UINT t0, int nMax = 50)
    {
        // With nothing queued no frame runs and t0 itself comes back. The cap, 1500 ms by default,
        // keeps an action that never ends from hanging the test.
        UINT t = t0;
        for (int i = 0; i < nMax && m_world.HasWork(); ++i)
            Frame(t += 30);
        return t;
    }

    CRecordingWidget* m_pScene;
    UINT m_nSceneId;
};

TEST_F(TimedActionTest, EachStepKindReachesKnownValuesAtKnownTimes)
{
    struct Case {
        const char* pszName;
        std::function<void(CWorldObject&, CEntity&)> queue;
        std::function<std::string(const CEntity&)> read;
        std::vector<std::string> trace;   // after the frames at 30, 60, 90 ... until done
    };
    auto pos = [](const CEntity& e) { return std::to_string(e.GetX()) + "," + std::to_string(e.GetY()); };
    auto size = [](const CEntity& e) { return std::to_string(e.GetWidth()) + "x" + std::to_string(e.GetHeight()); };
    // Adding 0.5 before the cast rounds to the nearest percent, so an alpha stored slightly below
    // 0.92 still reads 92.
    auto alpha = [](const CEntity& e) { return std::to_string(static_cast<int>(e.GetAlpha() * 100 + 0.5)); };
    auto angle = [](const CEntity& e) { return std::to_string(static_cast<int>(e.GetRotation())); };
    // Moves, fades and resizes end one frame after reaching their target, so the last value
    // appears twice; rotations end in the frame that reaches it. The last step is cut to fit: a
    // move of 10 by 4 gives 4, 8, 10. In the rounding row the halfway x of -0.5 becomes -1. A fade
    // step of 0.015 counts as 0.01. The accelerating rotation adds -10, then -20, and its third
    // step of -30 is cut at -50.
    const Case cases[] = {
        { "move diagonal", [](CWorldObject& o, CEntity& e) { o.ApplyMoveTo(&e, 0, 3, 4, 5, 0, 500, nullptr, 0); },
          pos, { "3,4", "3,4" } },
        { "move along x", [](CWorldObject& o, CEntity& e) { o.ApplyMoveTo(&e, 0, 10, 0, 4, 0, 500, nullptr, 0); },
          pos, { "4,0", "8,0", "10,0", "10,0" } },
        { "move rounds halves away", [](CWorldObject& o, CEntity& e) { o.ApplyMoveTo(&e, 0, -1, -2, 1, 0, 500, nullptr, 0); },
          pos, { "-1,-1", "-1,-2", "-1,-2" } },
        { "fade down", [](CWorldObject& o, CEntity& e) { o.ApplyFade(&e, -0.25, 0.5, 0, 0, 500, nullptr, 0, 0); },
          alpha, { "75", "50", "50" } },
        { "fade step truncated", [](CWorldObject& o, CEntity& e) { e.SetAlpha(0.9); o.ApplyFade(&e, 0.015, 0.92, 0, 0, 500, nullptr, 0, 0); },
          alpha, { "91", "92", "92" } },
        { "fade step 0", [](CWorldObject& o, CEntity& e) { e.SetAlpha(0.5); o.ApplyFade(&e, 0.0, 1.0, 0, 0, 500, nullptr, 0, 0); },
          alpha, { "50" } },
        { "resize", [](CWorldObject& o, CEntity& e) { o.ApplyResize(&e, 10, 10, 16, 13, 4, 2, 0, 0, 500, nullptr, 0); },
          size, { "14x12", "16x13", "16x13" } },
        { "shrink", [](CWorldObject& o, CEntity& e) { o.ApplyResize(&e, 10, 10, 5, 10, -3, 0, 0, 0, 500, nullptr, 0); },
          size, { "7x10", "5x10", "5x10" } },
        { "rotate", [](CWorldObject& o, CEntity& e) { o.ApplyRotate(&e, 30, 0, 90, 0, 0, 500, nullptr, 0); },
          angle, { "30", "60", "90" } },
        { "rotate accelerating back", [](CWorldObject& o, CEntity& e) { o.ApplyRotate(&e, -10, -10, -50, 0, 0, 500, nullptr, 0); },
          angle, { "-10", "-30", "-50" } },
        { "rotate already past", [](CWorldObject& o, CEntity& e) { e.SetRotation(100); o.ApplyRotate(&e, 10, 0, 90, 0, 0, 500, nullptr, 0); },
          angle, { "100" } },
        { "hide", [](CWorldObject& o, CEntity& e) { o.ApplyShow(&e, 0, 0, 0, 500, nullptr, 0); },
          [](const CEntity& e) { return std::to_string(e.IsVisible()); }, { "0" } },
    };
    for (const Case& c : cases) {
        CEntity* pEntity = MakeEntity();
        c.queue(*m_pScene, *pEntity);
        std::vector<std::string> trace;
        // Ten samples are the limit, so an endless action shows up as too long a trace. A fade by
        // 0 and a rotation already past its end leave one sample, with the value unchanged.
        for (UINT t = 30; m_world.HasWork() && trace.size() < 10; t += 30) {
            Frame(t);
            trace.push_back(c.read(*pEntity));
        }
        EXPECT_EQ(c.trace, trace) << c.pszName;
        ASSERT_EQ(1, m_world.GetMessageCount()) << c.pszName;
        EXPECT_EQ(500, m_world.PopMessage().m_nMessage);
        m_world.DeleteEntity(pEntity->GetId());
        // The next row's frames begin at 30 again, so its action has to be queued at time 0.
        CFakeClock::Set(0);
    }
}

TEST_F(TimedActionTest, StepsRunAtMostOncePerDueFrame)
{
    CEntity* pEntity = MakeEntity();
    // Moving by 1 towards a distant x of 1000 turns the coordinate into a count of the steps
    // taken.
    m_pScene->ApplyMoveTo(pEntity, 0, 1000, 0, 1, 10, 0, nullptr, 0);   // interval below the frame's
    Frame(30);
    Frame(30);                       // no time passed: no step
    EXPECT_EQ(1, pEntity->GetX());
    Frame(35);                       // 5 ms later: not due
    EXPECT_EQ(1, pEntity->GetX());
    Frame(60);
    EXPECT_EQ(2, pEntity->GetX());
    Frame(1000000000);               // a late frame is one step, never a burst
    EXPECT_EQ(3, pEntity->GetX());

    // From 0xFFFFFFF0 to 0x0E is 16 + 14 = 30 ms in wrapping 32-bit arithmetic, exactly the
    // interval. Comparing the two times directly would make the second look earlier.
    CFakeClock::Set(0xFFFFFFF0u);    // across the wrap of the millisecond clock
    CEntity* pWrapped = MakeEntity();
    m_pScene->ApplyMoveTo(pWrapped, 0, 1000, 0, 1, 30, 0, nullptr, 0);
    Frame(0xFFFFFFF0u);
    EXPECT_EQ(0, pWrapped->GetX());
    Frame(0x0000000Eu);
    EXPECT_EQ(1, pWrapped->GetX());
}

TEST_F(TimedActionTest, DelayCountsFromItsFirstStep)
{
    m_pScene->ApplyDelay(0, 601, nullptr, 0, 0);
    // Counted from queuing at 0, this delay would end at 120. Its count begins at 30, so only 90
    // ms have passed by then and it ends at 150.
    m_pScene->ApplyDelay(100, 602, nullptr, 0, 0);
    Frame(29);
    EXPECT_EQ(0, m_world.GetMessageCount());
    Frame(30);
    ASSERT_EQ(1, m_world.GetMessageCount());
    EXPECT_EQ(601, m_world.PopMessage().m_nMessage);
    EXPECT_EQ(150u, RunOut(30));   // first step at 30, done once 100 ms passed since
    EXPECT_EQ(602, m_world.PopMessage().m_nMessage);
}

TEST_F(TimedActionTest, ChainedActionsRunOneAfterAnother)
{
    // Actions sharing this id run in turn, each starting in the frame after its predecessor ended.
    // With delays of 0 the messages come at 30, 60 and 90.
    const UINT nChain = m_pScene->AllocEventId();
    m_pScene->ApplyDelay(0, 701, nullptr, m_nSceneId, nChain);
    m_pScene->ApplyDelay(0, 702, nullptr, m_nSceneId, nChain);
    Frame(30);
    m_pScene->ApplyDelay(0, 703, nullptr, m_nSceneId, nChain);   // joins the running chain
    std::vector<UINT> times;
    for (UINT t = 60; t <= 150; t += 30) {
        const size_t nBefore = m_received.size();
        Frame(t);
        if (m_received.size() != nBefore)
            times.push_back(t);
    }
    EXPECT_EQ((std::vector<int>{ 9701, 9702, 9703 }), m_received);
    EXPECT_EQ((std::vector<UINT>{ 60, 90 }), times);   // 701 came at 30
    EXPECT_FALSE(m_world.HasWork());

    // An id above the last one handed out is refused with 0, so the delay is not left waiting for
    // a predecessor that does not exist.
    EXPECT_EQ(0u, m_pScene->ApplyDelay(0, 704, nullptr, 0, m_world.GetLastEventId() + 1));
    EXPECT_EQ(0, m_world.GetApplyCount());
}

TEST_F(TimedActionTest, EventMembersWaitForTheStartAndNextEventWaitsForThePrevious)
{
    CEntity* pFirst = MakeEntity();
    CEntity* pSecond = MakeEntity();
    // What is queued up to EndEvent belongs to the event, and NextEvent opens a second group.
    // Without the wait for StartEvent, pFirst would already have moved by the frame at 60.
    const UINT nEvent = m_pScene->BeginEvent();
    m_pScene->ApplyMoveTo(pFirst, 0, 10, 0, 5, 0, 0, nullptr, 0);
    m_pScene->NextEvent();
    m_pScene->ApplyMoveTo(pSecond, 0, 10, 0, 5, 0, 0, nullptr, 0);
    m_pScene->EndEvent();
    Frame(30);
    Frame(60);
    EXPECT_EQ(0, pFirst->GetX());
    m_pScene->StartEvent(nEvent);
    Frame(90);                        // started: its interval runs from here
    Frame(120);
    Frame(150);
    EXPECT_EQ(10, pFirst->GetX());
    EXPECT_EQ(0, pSecond->GetX());
    Frame(180);                       // the first action ends: the next event starts
    EXPECT_EQ(0, pSecond->GetX());
    Frame(210);
    EXPECT_EQ(5, pSecond->GetX());
    RunOut(210);
    EXPECT_EQ(10, pSecond->GetX());
    EXPECT_EQ(nullptr, m_world.GetEvent(nEvent));
}

TEST_F(TimedActionTest, NextEventOnAnEmptyEventIsIgnoredAndNestedEventsStartWithTheParent)
{
    CEntity* pOuter = MakeEntity();
    CEntity* pInner = MakeEntity();
    const UINT nOuter = m_pScene->BeginEvent();
    m_pScene->NextEvent();            // nothing to follow yet: ignored
    m_pScene->ApplyMoveTo(pOuter, 0, 5, 0, 5, 0, 0, nullptr, 0);
    // Opened while nOuter is current, this event becomes its child and counts among its pending
    // items. It gets no StartEvent of its own: starting the outer one sets both moves going.
    const UINT nInner = m_pScene->BeginEvent();
    m_pScene->ApplyMoveTo(pInner, 0, 5, 0, 5, 0, 0, nullptr, 0);
    m_pScene->EndEvent();
    m_pScene->EndEvent();
    Frame(30);
    EXPECT_EQ(0u, m_world.GetCurrentEvent());
    ASSERT_NE(nullptr, m_world.GetEvent(nOuter));
    EXPECT_EQ(2, m_world.GetEvent(nOuter)->m_nPending);     // its action and the inner event
    EXPECT_EQ(nOuter, m_world.GetEvent(nInner)->m_nParent);
    m_pScene->StartEvent(nOuter);
    Frame(60);
    Frame(90);
    EXPECT_EQ(5, pOuter->GetX());
    EXPECT_EQ(5, pInner->GetX());
    RunOut(90);
    EXPECT_EQ(nullptr, m_world.GetEvent(nOuter));
    EXPECT_EQ(nullptr, m_world.GetEvent(nInner));
}

TEST_F(TimedActionTest, AnEventNestedInItselfIsRefused)
{
    CEntity* pEntity = MakeEntity();
    const UINT nEvent = m_pScene->NewEvent();
    // BeginEvent takes no id, so beginning the same event twice means adding the commands
    // directly. The second must leave the parent at 0 and not make the event its own parent.
    m_world.AddCommand({ WCMD_BEGIN_EVENT, nEvent, 0, 0, 0, 0 });
    m_world.AddCommand({ WCMD_BEGIN_EVENT, nEvent, 0, 0, 0, 0 });   // already current
    m_pScene->ApplyMoveTo(pEntity, 0, 5, 0, 5, 0, 0, nullptr, 0);
    m_pScene->EndEvent();
    m_pScene->StartEvent(nEvent);
    Frame(30);
    EXPECT_EQ(0u, m_world.GetEvent(nEvent)->m_nParent);
    RunOut(30);                       // finishing must not walk an endless parent chain
    EXPECT_EQ(5, pEntity->GetX());
    EXPECT_EQ(nullptr, m_world.GetEvent(nEvent));
}

TEST_F(TimedActionTest, CancellationByLevelAndMode)
{
    CEntity* pEntity = MakeEntity();
    // Both moves add 1 per frame to the same entity, so the two frames before the cancelling one
    // bring x to 4.
    m_pScene->ApplyMoveTo(pEntity, 0, 1000, 0, 1, 0, 801, nullptr, m_nSceneId);
    m_pScene->ApplyMoveTo(pEntity, 0, 1000, 0, 1, 0, 802, NewMessageData(42), m_nSceneId);
    Frame(30);
    m_pScene->CancelEntityApplies(pEntity->GetId(), 1, 0);   // below their level: nothing
    Frame(60);
    EXPECT_TRUE(m_world.HasApplyForEntity(pEntity->GetId()));
    // Mode 1 suppresses the completion messages, whereas mode 0 in the tests below still sends
    // them. Level 2 is already enough to cancel a move there.
    m_pScene->CancelEntityApplies(pEntity->GetId(), 3, 1);   // messages dropped, data freed
    Frame(90);
    EXPECT_FALSE(m_world.HasWork());
    EXPECT_TRUE(m_received.empty());
    EXPECT_EQ(4, pEntity->GetX());   // the cancelling frame made no step
}

TEST_F(TimedActionTest, CancelledActionStillReleasesItsSuccessorAndItsEvent)
{
    CEntity* pEntity = MakeEntity();
    const UINT nChain = m_pScene->AllocEventId();
    const UINT nEvent = m_pScene->BeginEvent();
    m_pScene->ApplyMoveTo(pEntity, nChain, 1000, 0, 1, 0, 901, nullptr, m_nSceneId);
    m_pScene->ApplyDelay(0, 902, nullptr, m_nSceneId, nChain);
    m_pScene->EndEvent();
    m_pScene->StartEvent(nEvent);
    Frame(30);
    // The move is far from its target, so only the cancelling can end it. If that skipped the
    // normal ending, the delay would wait for good and the event would never be removed.
    m_world.CancelEntityApplies(pEntity->GetId(), 2, 0);
    Frame(60);                        // the move ends with its message; the delay starts
    EXPECT_EQ((std::vector<int>{ 9901 }), m_received);
    Frame(90);
    EXPECT_EQ((std::vector<int>{ 9901, 9902 }), m_received);
    EXPECT_EQ(nullptr, m_world.GetEvent(nEvent));
}

TEST_F(TimedActionTest, RefusedActionsQueueNothing)
{
    CEntity* pLoose = m_world.CreateEntity(PAYLOAD_NONE, "l", 0, 0, 1, 1, 0, 0, 1, 1.0);
    EXPECT_EQ(0u, m_pScene->ApplyMoveTo(nullptr, 0, 1, 1, 1, 0, 0, nullptr, 0));
    EXPECT_EQ(0u, m_pScene->ApplyMoveTo(pLoose, 0, 1, 1, 1, 0, 0, nullptr, 0));
    EXPECT_EQ(0u, m_pScene->ApplyFade(pLoose, 0.1, 1, 0, 0, 0, nullptr, 0, 0));
    EXPECT_EQ(0u, m_pScene->ApplyDelete(nullptr, 0, 0, 0, nullptr));
    // This object belongs to no world, so it has nowhere to queue an action and must return 0 as
    // well.
    CWorldObject orphan;
    EXPECT_EQ(0u, orphan.ApplyDelay(10, 1, nullptr, 0, 0));
    EXPECT_EQ(0, m_world.GetApplyCount());
}

TEST_F(TimedActionTest, ActionsOfADeletedEntityEndWithoutTouchingIt)
{
    CEntity* pEntity = MakeEntity();
    const UINT nId = pEntity->GetId();
    m_pScene->ApplyMoveTo(pEntity, 0, 1000, 0, 1, 0, 1001, nullptr, m_nSceneId);
    // Alpha reaches 0 at 30, and the entity is deleted when the fade ends at 60. The move outlives
    // it by a frame, so it must look the entity up again; a pointer kept from the frame before
    // would dangle.
    m_pScene->ApplyFade(pEntity, -1.0, 0, 0, 0, 1002, nullptr, 1, m_nSceneId);   // deletes it
    Frame(30);
    Frame(60);
    EXPECT_EQ(nullptr, m_world.GetEntity(nId));
    EXPECT_EQ((std::vector<int>{ 10002 }), m_received);
    Frame(90);                        // the move finds no entity and ends
    EXPECT_EQ((std::vector<int>{ 10002, 10001 }), m_received);
    EXPECT_FALSE(m_world.HasWork());

    CEntity* pOther = MakeEntity();
    m_pScene->ApplyMoveTo(pOther, 0, 1000, 0, 1, 0, 1003, nullptr, m_nSceneId);
    Frame(120);
    m_world.DeleteEntity(pOther->GetId());   // cancelled at once, message still sent
    Frame(150);
    EXPECT_EQ(10003, m_received.back());
}

TEST_F(TimedActionTest, CompletionReceiversMayQueueAndDeleteDuringThePass)
{
    CEntity* pEntity = MakeEntity();
    const UINT nId = pEntity->GetId();
    struct CReactingWidget : CRecordingWidget {
        using CRecordingWidget::CRecordingWidget;
        int OnMessage(MessageRecord* pRecord) override
        {
            CRecordingWidget::OnMessage(pRecord);
            m_pWorld->DeleteEntity(m_nEntity);
            // Each message queues another delay, so this widget never runs out of work. The test
            // therefore runs two fixed frames and does not use RunOut.
            ApplyDelay(0, 1102, nullptr, GetControlId(), 0);
            return 1;
        }
        UINT m_nEntity = 0;
    };
    auto* pReact = new CReactingWidget(&m_received, 3);
    m_world.InstallWidget(pReact);
    pReact->m_nEntity = nId;
    pReact->ApplyDelay(0, 1101, nullptr, pReact->GetControlId(), 0);
    // Queued behind the widget's delay, this move is still pending when 1101 arrives and its
    // entity is deleted in the middle of the pass. Its own message is recorded as 9000 + 1103 =
    // 10103.
    m_pScene->ApplyMoveTo(pEntity, 0, 1000, 0, 1, 0, 1103, nullptr, m_nSceneId);
    Frame(30);
    EXPECT_EQ(nullptr, m_world.GetEntity(nId));
    Frame(60);
    EXPECT_EQ((std::vector<int>{ 4101, 10103, 4102 }), m_received);
}

TEST_F(TimedActionTest, HeldActionWaitsUntilCancelled)
{
    CEntity* pEntity = MakeEntity();
    const UINT nApply = m_pScene->ApplyMoveTo(pEntity, 0, 1000, 0, 1, 0, 1201, nullptr, m_nSceneId);
    EXPECT_EQ(999999, m_pScene->HoldApply(nApply, 0));
    for (UINT t = 30; t <= 300; t += 30)
        Frame(t);
    EXPECT_EQ(0, pEntity->GetX());
    // Holding does not protect an action from being cancelled, and in mode 0 its message is still
    // sent.
    m_pScene->CancelEntityApplies(pEntity->GetId(), 2, 0);
    Frame(330);
    EXPECT_EQ((std::vector<int>{ 10201 }), m_received);
}

TEST_F(TimedActionTest, ClearWorldDropsActionsWithoutTheirMessages)
{
    CEntity* pEntity = MakeEntity();
    // With no receiver, a message sent by ClearWorld would wait in the world's queue, so the count
    // of 0 shows that 1301 was dropped. No frame is needed for the clearing.
    m_pScene->ApplyMoveTo(pEntity, 0, 1000, 0, 1, 0, 1301, nullptr, 0);
    m_pScene->ApplyDelete(pEntity, 0, 0, 1302, nullptr);
    m_world.ClearWorld();
    EXPECT_FALSE(m_world.HasWork());
    EXPECT_EQ(0, m_world.GetMessageCount());
    EXPECT_EQ(0, m_world.GetEntityCount());
}

} // namespace
