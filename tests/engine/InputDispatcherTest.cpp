// Input sequences fed to the dispatcher, compared with the events that
// reach the global handlers (tag 9) and the controls of entities A (tag 1)
// and B (tag 2). A log entry is tag * 1000 + event code; 0 is a mark.

#include "engine/InputDispatcher.h"

#include "WorldFixture.h"

#include <functional>
#include <string>

namespace {

// One step of input. The defaults let a step without arguments be written as its letter alone.
struct InputOp
{
    char c;      // m move(a,b) d/u left down/up  r/R right down/up  M/N third down/up
                 // t a ticks  k/K key a down/up  w wheel a  l leave window  | mark
    int a = 0;
    int b = 0;
};

// Codes 14 to 16 are left out and get no handler from this fixture.
const int kAllEvents[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17, 18, 19, 20, 21, 22, 23 };

// Also built on its own, once per row of the sequence table.
struct DispatcherTest : WorldTest
{
    // TestBody is pure virtual in the gtest base class. The empty override lets the table loop
    // create this fixture as a plain local object; TEST_F overrides it again in each test.
    void TestBody() override {}

    DispatcherTest()
    {
        // This is done in the constructor, not in SetUp, because gtest does not call SetUp for an
        // object the table loop creates itself. InstallWidget comes first, since the control id
        // and record used below belong to the installed dispatcher.
        m_pDispatcher = new CInputDispatcher;
        m_world.InstallWidget(m_pDispatcher);
        m_world.SetDispatcherControlId(m_pDispatcher->GetControlId());
        m_pGlobal = MakeWidget(9);
        m_pA = MakeBound(1, 50);
        m_pB = MakeBound(2, 80);
        // The handlers in the dispatcher's own control record are the global ones. They send each
        // event to the widget with tag 9 under its own number, so a move is logged as 9001.
        for (int nEvent : kAllEvents)
            m_pDispatcher->GetControlRecord()->SetHandler(nEvent, nEvent, m_pGlobal->GetControlId(), nullptr);
    }

    // A widget bound to a 10 x 10 entity on the top layer at (x, 50), every
    // event routed to it as the message of the same number.
    CRecordingWidget* MakeBound(int nTag, int x)
    {
        CRecordingWidget* pWidget = MakeWidget(nTag);
        CEntity* pEntity = MakeEntity(RENDER_TOP_LAYER, x, 50);
        m_world.BindControl(pWidget->GetControlRecord(), pEntity, CONTROL_WIDGET_FLAGS);
        for (int nEvent : kAllEvents)
            pWidget->GetControlRecord()->SetHandler(nEvent, nEvent, pWidget->GetControlId(), nullptr);
        return pWidget;
    }

    void Run(const std::vector<InputOp>& ops)
    {
        for (const InputOp& op : ops) {
            switch (op.c) {
            case 'm': m_pDispatcher->OnMouseMove(op.a, op.b, 0); break;
            // Button calls pass the point 0,0, yet the expected events reach the entity under the
            // last move. The position comes from OnMouseMove, not from the button call.
            case 'd': m_pDispatcher->OnLButtonDown(0, 0, 0); break;
            case 'u': m_pDispatcher->OnLButtonUp(0, 0, 0); break;
            case 'r': m_pDispatcher->OnRButtonDown(0, 0, 0); break;
            case 'R': m_pDispatcher->OnRButtonUp(0, 0, 0); break;
            case 'M': m_pDispatcher->OnMButtonDown(0, 0, 0); break;
            case 'N': m_pDispatcher->OnMButtonUp(0, 0, 0); break;
            // The rows count one tick as 100 ms. Ticks are sent singly, so anything due on a
            // certain tick, such as the hover on the 16th or a key repeat, falls exactly there.
            case 't': for (int i = 0; i < op.a; ++i) m_pDispatcher->OnTick(1); break;
            case 'k': m_pDispatcher->OnKeyDown(op.a, 1, 0); break;
            case 'K': m_pDispatcher->OnKeyUp(op.a, 1, 0); break;
            // Only the low 16 bits count: 0x10000 has none of them set and is ignored like 0, 120
            // gives event 17, and -120 has bit 15 set and gives 18.
            case 'w': m_pDispatcher->OnMouseWheel(op.a); break;
            case 'l': m_pDispatcher->OnMouseLeaveWindow(); break;
            // A logged event is at least 1000, so 0 cannot be mistaken for one. The mark shows on
            // which side of a step an event arrived.
            case '|': m_received.push_back(0); break;
            // FAIL returns from the function at once, so the rest of the sequence is not run.
            default: FAIL() << "unknown op " << op.c;
            }
        }
    }

    CInputDispatcher* m_pDispatcher;
    CRecordingWidget* m_pGlobal;
    CRecordingWidget* m_pA;
    CRecordingWidget* m_pB;
};

struct InputCase
{
    const char* pszName;
    std::function<void(DispatcherTest&)> setUp;   // may be empty
    std::vector<InputOp> ops;
    std::vector<int> expected;
};

const InputOp kOntoA = { 'm', 50, 50 };
const InputOp kOntoB = { 'm', 80, 50 };

TEST_F(DispatcherTest, InputSequencesGiveTheirEventStreams)
{
    // Moving onto A first reports the move globally, then tells A it was entered (2) and that the
    // pointer moved (1).
    const std::vector<int> kEnterA = { 9001, 1002, 1001 };
    auto with = [&](std::vector<int> tail) {
        std::vector<int> all = kEnterA;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    // On a release both global events come before the control's pair: 9005, 9008, 1005, 1008. A
    // second press after three ticks is event 9, after five ticks a plain 4 again. If the global
    // handler leaves the 9 unconsumed, a global 4 is added, but A still gets only 1009. While A is
    // pressed, a drag that A consumes (1010) keeps it hovered. With no drag handler, A is left at
    // once (1003), but B hears nothing until the release, which brings 9001 and 2002 without a new
    // mouse move.
    const InputCase cases[] = {
        { "move within an entity", {}, { kOntoA, { 'm', 51, 52 } }, with({ 9001, 1001 }) },
        { "click", {}, { kOntoA, { 'd' }, { 'u' } }, with({ 9004, 1004, 9005, 9008, 1005, 1008 }) },
        { "double click 300 ms apart", {},
          { kOntoA, { 'd' }, { 'u' }, { 't', 3 }, { 'd' } },
          with({ 9004, 1004, 9005, 9008, 1005, 1008, 9009, 1009 }) },
        { "unconsumed global double click adds a global press",
          [](DispatcherTest& t) { t.m_pGlobal->m_nResult = 0; },
          { kOntoA, { 'd' }, { 'u' }, { 't', 3 }, { 'd' } },
          with({ 9004, 1004, 9005, 9008, 1005, 1008, 9009, 9004, 1009 }) },
        { "second press 500 ms later is a press",
          {}, { kOntoA, { 'd' }, { 'u' }, { 't', 5 }, { 'd' } },
          with({ 9004, 1004, 9005, 9008, 1005, 1008, 9004, 1004 }) },
        { "a move between the presses cancels the double click", {},
          { kOntoA, { 'd' }, { 'u' }, { 't', 1 }, { 'm', 51, 50 }, { 'd' } },
          with({ 9004, 1004, 9005, 9008, 1005, 1008, 9001, 1001, 9004, 1004 }) },
        { "hover at the 16th tick, once, then hover end", {},
          { kOntoA, { 't', 15 }, { '|' }, { 't', 1 }, { '|' }, { 't', 5 }, { 'm', 51, 50 }, kOntoB },
          with({ 0, 9012, 1012, 0, 9001, 9013, 1001, 9001, 9013, 9003, 1003, 1013, 2002, 2001 }) },
        { "key repeat after 500 ms, then every tick",
          [](DispatcherTest& t) { t.m_world.SetCaptureControl(t.m_pA->GetControlId()); },
          { { 'k', 65 }, { 't', 5 }, { '|' }, { 't', 2 }, { 'K', 65 }, { 't', 3 } },
          { 9022, 1022, 0, 9021, 1021, 9021, 1021, 9023, 1023 } },
        { "B stays deaf while A is pressed, then is entered",
          [](DispatcherTest& t) { t.m_pA->GetControlRecord()->SetHandler(INPUT_LEFT_DRAG, 0, 0, nullptr); },
          { kOntoA, { 'd' }, kOntoB, { 'u' } },
          with({ 9004, 1004, 9001, 9010, 9003, 1003, 9005, 9008, 9001, 2002 }) },
        { "a consumed drag keeps the pressed entity hovered", {},
          { kOntoA, { 'd' }, kOntoB, { 'u' } },
          with({ 9004, 1004, 9001, 9010, 1010, 9005, 9008, 1005, 1008 }) },
        { "leaving the window releases the button and the entity", {},
          { kOntoA, { 'd' }, { 'l' } },
          with({ 9004, 1004, 9005, 9008, 1005, 1008, 9001, 9003, 1003 }) },
        { "right button", {},
          { kOntoA, { 'r' }, { 'R' } }, with({ 9006, 1006, 9007, 1007 }) },
        { "third button release lets other entities hear again", {},
          { kOntoA, { 'M' }, { 'N' }, kOntoB },
          with({ 9019, 1019, 9020, 1020, 9001, 9003, 1003, 2002, 2001 }) },
        { "wheel: zero ignored, sign from bit 15", {},
          { { 'w', 0 }, { 'w', 0x10000 }, { 'w', 120 }, { 'w', -120 } }, { 9017, 9018 } },
        { "wheel reaches the top modal control",
          [](DispatcherTest& t) {
              // Pushing the modal control sends B a message of its own, so the log is cleared to
              // leave only what the wheel causes. No entity is hovered here, so B gets the event
              // as the top modal control.
              t.m_world.PushModalControl(t.m_pB->GetControlId());
              t.m_received.clear();
          },
          { { 'w', 120 } }, { 9017, 2017 } },
        { "a deleted hovered entity is left without touching it",
          [](DispatcherTest& t) { t.Run({ kOntoA }); t.m_world.DeleteEntity(t.m_pA->GetEntityId()); t.m_received.clear(); },
          { { 't', 20 }, { 'm', 51, 50 }, kOntoB }, { 9001, 9003, 9001, 2002, 2001 } },
    };
    for (const InputCase& c : cases) {
        // Each row gets a new world and dispatcher, so no pressed button, tick count or log entry
        // carries over from the row before.
        DispatcherTest t;
        // Calling an empty std::function throws, so rows without a setup step are skipped here.
        if (c.setUp)
            c.setUp(t);
        t.Run(c.ops);
        EXPECT_EQ(t.m_received, c.expected) << c.pszName;
    }
}

// Records the InputState each event carried.
class CStateProbe : public CWorldObject
{
public:
    int OnMessage(MessageRecord* pRecord) override
    {
        m_data.push_back(pRecord->m_pData);
        // The handler's own data is an int, so casting it to InputState would read past it. Real
        // states are copied because the test looks at them after later events have been sent.
        if (pRecord->m_pData != &m_ownData)
            m_states.push_back(*static_cast<InputState*>(pRecord->m_pData));
        return 1;
    }
    int m_ownData = 0;
    std::vector<void*> m_data;
    std::vector<InputState> m_states;
};

TEST_F(DispatcherTest, EventsCarryTheStateOrTheHandlersOwnData)
{
    auto* pProbe = new CStateProbe;
    m_world.InstallWidget(pProbe);
    CControlRecord* pGlobals = m_pDispatcher->GetControlRecord();
    // This replaces the global move handler set by the fixture. With null data the event carries
    // the dispatcher's InputState; the button handler below has data of its own, and that pointer
    // is passed instead.
    pGlobals->SetHandler(INPUT_MOVE, 1, pProbe->GetControlId(), nullptr);
    pGlobals->SetHandler(INPUT_LBUTTON_DOWN, 4, pProbe->GetControlId(), &pProbe->m_ownData);

    m_pDispatcher->OnMouseMove(50, 50, 0);
    m_pDispatcher->OnMouseMove(53, 48, 0);
    m_pDispatcher->OnLButtonDown(0, 0, 0);

    // Three events arrived but only two carried a state. The deltas of the second move are
    // measured from the first: 53 - 50 = 3 and 48 - 50 = -2.
    ASSERT_EQ(pProbe->m_states.size(), 2u);
    const InputState& s = pProbe->m_states[1];
    EXPECT_EQ(s.m_nX, 53);
    EXPECT_EQ(s.m_nY, 48);
    EXPECT_EQ(s.m_nDx, 3);
    EXPECT_EQ(s.m_nDy, -2);
    EXPECT_EQ(s.m_nHoverEntity, m_pA->GetEntityId());
    EXPECT_EQ(s.m_nHoverControl, m_pA->GetControlId());
    EXPECT_EQ(s.m_hoverGeometry.m_nX, 50);
    ASSERT_EQ(pProbe->m_data.size(), 3u);
    EXPECT_EQ(pProbe->m_data[2], &pProbe->m_ownData);
    EXPECT_EQ(pProbe->m_ownData, 0);   // the handler's own data is never freed or copied over
}

TEST_F(DispatcherTest, QueuedStateCopiesAreHandedToTheirConsumer)
{
    // With target 0 the event is queued instead of delivered, so its state has to be a copy that
    // lives until the message is popped.
    m_pDispatcher->GetControlRecord()->SetHandler(INPUT_MOVE, 500, 0, nullptr);
    m_pDispatcher->OnMouseMove(50, 50, 0);
    MessageRecord record = m_world.PopMessage();
    ASSERT_EQ(record.m_nMessage, 500);
    EXPECT_EQ(static_cast<InputState*>(record.m_pData)->m_nX, 50);
    // A copy can be taken once. The first call hands it to the consumer, who must free it from
    // then on; the second finds nothing to hand over and returns 0.
    EXPECT_EQ(m_pDispatcher->TakeQueuedCopy(record.m_pData), 1);
    EXPECT_EQ(m_pDispatcher->TakeQueuedCopy(record.m_pData), 0);
    FreeMessageData(record.m_pData);
}

TEST_F(DispatcherTest, DisabledControlsAndMissingHandlersPostNothing)
{
    m_pA->GetControlRecord()->Enable(0);
    // Disabling A sends it a message, which must not count among the input events. After that only
    // the global handlers hear anything.
    m_received.clear();
    Run({ kOntoA, { 'd' }, { 'u' } });
    EXPECT_EQ(m_received, (std::vector<int>{ 9001, 9004, 9005, 9008 }));
}

TEST_F(DispatcherTest, UnknownCursorNameIsRefused)
{
    EXPECT_EQ(m_pDispatcher->SetCursorResource("no such cursor"), 0);
    EXPECT_EQ(m_pDispatcher->SetCursorResource(nullptr), 0);
}

}  // namespace
