// The countdown and what runs on it; auto-play, keys, screenshot, start.

#include "TablePlayFixture.h"

#include "game/table/TableSceneRules.h"

namespace {

// Drives the dealt table by hand: a test sets the countdown, the idle tick count or the pending
// operation directly, sends one timer tick or one game message, then reads what the fake
// application and play host recorded. Deal brings the scene to an open claims window and empties
// the request list, so the counts in a test start from zero. What follows with a delay, such as
// the second request after a ping, appears only once Run has moved the time on.
const std::vector<int> kHand = { 4, 11, 1, 2, 0, 33, 34, 37, 38, 60, 61, 62, 64, 65, 89, 90, 92, 93, 94, 96 };

class CountdownTest : public TablePlayTest {
protected:
    // Dealt with chair 1 as banker; the banker's first card (ma 18) open.
    void Deal(int nChair = 0, int nBits = OPBIT_PASS, int nSeconds = 20)
    {
        Start(nChair);
        std::vector<int> hand = kHand;
        GameSnapshot snapshot = MakeSnapshot(1, nChair, hand, nSeconds);
        snapshot.blocks.nLastCard = 18;
        snapshot.blocks.nLastCardChair = 1;
        // The offer is stored under the own chair's index, so a test that passes 0 bits gets an
        // open card with nothing to answer.
        snapshot.blocks.anOperation[nChair] = nBits;
        snapshot.head.nState = 1 | STATE_CLAIMS_WINDOW;
        DeliverStart(snapshot);
        Settle();
        m_app.m_requests.m_sent.clear();
    }
    int Countdown() const { return static_cast<int>(m_scene.m_pCountdown->GetValue()); }
};

}  // namespace

TEST_F(CountdownTest, StepsDownToZeroAndStops)
{
    Deal(0, 0);
    ASSERT_TRUE(m_scene.IsCountdownShown());
    ASSERT_TRUE(m_view.IsRunning(COUNTDOWN_TIMER_ID));
    m_scene.m_pCountdown->SetValue(2);
    // From 2 the first two ticks give 1 and 0; the two after that must leave it at 0 and not go
    // negative.
    const int anWant[] = { 1, 0, 0, 0 };
    for (int nWant : anWant) {
        Tick();
        EXPECT_EQ(nWant, Countdown());
    }
    m_scene.OnTimer(COUNTDOWN_TIMER_ID + 1);   // another timer changes nothing
    EXPECT_EQ(0, Countdown());
}

// The rows fit 4 + chair for the ping, 30 + chair for the network error and 120 + 5 * chair for
// the lost connection, so chairs idling together do not all report on the same tick. Chair 1 at
// tick 29 is the quiet case between two thresholds.
TEST_F(CountdownTest, IdleThresholdsStaggerTheChairs)
{
    // Ticks with the countdown at 0: what each chair sends on its tick n.
    struct Case { int nChair; int nTick; std::vector<uint32_t> sent; int nNetworkErrors; };
    const Case cases[] = {
        { 0, 4, { GAME_DATA_PING }, 0 },
        { 2, 6, { GAME_DATA_PING }, 0 },
        { 0, 30, {}, 1 },
        { 3, 33, {}, 1 },
        { 0, 120, { GAME_DATA_CONNECTION_LOST }, 0 },
        { 1, 125, { GAME_DATA_CONNECTION_LOST }, 0 },
        { 1, 29, {}, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chair " << c.nChair << " tick " << c.nTick);
        // The deal is made for the first row only. Later rows reuse the scene, which is why chair,
        // countdown, idle ticks and both records are set anew in each pass.
        if (!m_bStarted)
            Deal(0, 0);
        m_scene.m_nOwnChair = c.nChair;
        m_scene.m_pCountdown->SetValue(0);
        // One less than the tick under test, because the Tick below counts up before it compares:
        // 3 becomes 4, the ping tick of chair 0.
        m_scene.m_nIdleTicks = c.nTick - 1;
        m_app.m_requests.m_sent.clear();
        m_app.m_nNetworkErrors = 0;
        Tick();
        EXPECT_EQ(c.sent, m_app.m_requests.Ids());
        EXPECT_EQ(c.nNetworkErrors, m_app.m_nNetworkErrors);
    }
    // The ping's follow-up 2000 ms later.
    Settle();
    // Back to chair 0 with its ping due on the next tick. The list is cleared after the Settle, so
    // the two ids expected at the end come from this ping alone.
    m_scene.m_nOwnChair = 0;
    m_scene.m_nIdleTicks = 3;
    m_app.m_requests.m_sent.clear();
    Tick();
    Run(2100);
    EXPECT_EQ((std::vector<uint32_t>{ GAME_DATA_PING, GAME_DATA_STALL }), m_app.m_requests.Ids());
}

// Chair 0 would report the network error on tick 30, as in the threshold table; with seat 2
// already marked as disconnected the same tick reports nothing.
TEST_F(CountdownTest, ADisconnectedSeatHoldsBackTheNetworkError)
{
    Deal(0, 0);

    m_scene.GetSeat(2)->ShowDisconnected(1);
    m_scene.m_pCountdown->SetValue(0);
    m_scene.m_nIdleTicks = 29;
    Tick();
    EXPECT_EQ(0, m_app.m_nNetworkErrors);
}

// A timeout is the tick that takes the countdown from 1 to 0 while the operation bar is up. The
// third one turns auto-play on. Switching it off by hand does not reset the count, so the fourth
// timeout turns it on again without three more.
TEST_F(CountdownTest, ThreeTimeoutsSwitchAutoPlayOnAndLaterOnesAtOnce)
{
    Deal(0, OPBIT_PASS);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        m_scene.ShowOperateButtons(OPBIT_PASS);
        // Set again in each pass, since handling the previous timeout may have moved the pending
        // operation on and the main action depends on it.
        m_scene.m_nPending = PENDING_CLAIMS;
        m_scene.m_pCountdown->SetValue(1);
        Tick();
        EXPECT_EQ(n, m_scene.m_nTimeoutCount);
        EXPECT_EQ(n == 3, m_scene.IsAutoPlay());
        // The main action of a claims window, sent by the chair before the current one.
        EXPECT_EQ(n, m_app.m_requests.Count(GAME_REQ_WINDOW_OVER));
    }
    EXPECT_TRUE(m_app.ChatHas("游戏已进入托管状态"));
    m_scene.ToggleAutoPlay();
    ASSERT_FALSE(m_scene.IsAutoPlay());
    m_scene.ShowOperateButtons(OPBIT_PASS);
    m_scene.m_pCountdown->SetValue(1);
    Tick();
    EXPECT_TRUE(m_scene.IsAutoPlay());
    EXPECT_EQ(4, m_scene.m_nTimeoutCount);
}

// With a fresh countdown of 20 the pass goes out on the tick to 16, and not before, although
// auto-play is on and the bar is shown from the start.
TEST_F(CountdownTest, AutoPlayWaitsFourTicksThenActs)
{
    Deal(0, OPBIT_PASS, 20);
    m_scene.ToggleAutoPlay();
    m_scene.ShowOperateButtons(OPBIT_PASS);
    m_scene.m_pCountdown->SetValue(20);
    for (int n = 0; n < 3; ++n)
        Tick();   // 19, 18, 17: quiet
    EXPECT_EQ(0, m_app.m_requests.Count(GAME_REQ_PASS));
    Tick();       // 16
    EXPECT_EQ(1, m_app.m_requests.Count(GAME_REQ_PASS));
}

TEST_F(CountdownTest, AnyClickEndsAutoPlay)
{
    Deal(0, 0);
    m_scene.ToggleAutoPlay();
    ASSERT_TRUE(m_scene.IsAutoPlay());
    EXPECT_TRUE(m_scene.m_pAutoPlayLabel->IsVisible());
    // Auto-play ends by a click because the dispatcher's control record gets a left-button-up
    // handler while it is on. The handler must be gone afterwards, or later clicks would toggle
    // auto-play again.
    CControlRecord* pRecord = m_scene.GetInputDispatcher()->GetControlRecord();
    ASSERT_NE(nullptr, pRecord->GetHandler(INPUT_LBUTTON_UP));
    EXPECT_EQ(TMSG_AUTO_PLAY, pRecord->GetHandler(INPUT_LBUTTON_UP)->m_nMessage);
    m_scene.OnGameMessage(TMSG_AUTO_PLAY, nullptr, 0);
    EXPECT_FALSE(m_scene.IsAutoPlay());
    EXPECT_FALSE(m_scene.m_pAutoPlayLabel->IsVisible());
    EXPECT_EQ(nullptr, pRecord->GetHandler(INPUT_LBUTTON_UP));
    EXPECT_TRUE(m_app.ChatHas("系统托管终止!"));
}

// Key 32 is the space bar and 13 is Enter. Enter must leave the pass count at 1. With the start
// button visible, space starts the game and does not pass, even though an offer was shown just
// before.
TEST_F(CountdownTest, SpaceKeyPressesStartElsePass)
{
    Deal(0, OPBIT_PASS);
    InputState state = {};
    state.m_nLastKeyDown = 32;
    m_scene.ShowOperateButtons(OPBIT_PASS);
    m_scene.OnGameMessage(TMSG_KEY_DOWN, &state, 0);
    Run(60);
    EXPECT_EQ(1, m_app.m_requests.Count(GAME_REQ_PASS));
    state.m_nLastKeyDown = 13;
    m_scene.ShowOperateButtons(OPBIT_PASS);
    m_scene.OnGameMessage(TMSG_KEY_DOWN, &state, 0);
    Run(60);
    EXPECT_EQ(1, m_app.m_requests.Count(GAME_REQ_PASS));
    state.m_nLastKeyDown = 32;
    m_scene.m_pStartButton->Show();
    m_scene.OnGameMessage(TMSG_KEY_DOWN, &state, 0);
    Run(60);
    EXPECT_EQ(1, m_play.m_nStarts);
    EXPECT_EQ(1, m_app.m_requests.Count(GAME_REQ_PASS));
}

TEST_F(CountdownTest, ScreenshotNamedByTimeAtQuality75)
{
    Deal(0, 0);
    m_scene.OnGameMessage(TMSG_SCREENSHOT, nullptr, 0);
    ASSERT_EQ(1u, m_play.m_shots.size());
    EXPECT_EQ("C:\\vmbq\\temp\\vmbq_1234_2012307_90503.jpg", m_play.m_shots[0]);
    EXPECT_EQ(75, m_play.m_nQuality);
    EXPECT_TRUE(m_app.ChatHas("游戏截图已保存到 C:\\vmbq\\temp\\vmbq_1234_2012307_90503.jpg。"));
    // The second shot fails in the host. The chat is emptied first, because the line from the
    // successful shot would otherwise still match.
    m_play.m_bShotOk = 0;
    m_app.m_chat.clear();
    m_scene.SaveScreenshot();
    EXPECT_FALSE(m_app.ChatHas("已保存"));
}

// A failed start leaves the button visible, so the same scene can try again. The second attempt
// succeeds, hides the button and marks chair 0 as ready.
TEST_F(CountdownTest, StartFailureShowsTheErrorAndCloses)
{
    Start(0);
    m_play.m_bStartOk = 0;
    m_scene.OnStartButton();
    EXPECT_EQ(std::vector<std::string>{ "no" }, m_play.m_boxes);
    EXPECT_EQ(1, m_play.m_nCloses);
    EXPECT_TRUE(m_scene.m_pStartButton->IsEntityVisible());
    m_play.m_bStartOk = 1;
    m_scene.OnStartButton();
    EXPECT_FALSE(m_scene.m_pStartButton->IsEntityVisible());
    EXPECT_EQ(1, m_scene.m_abReady[0]);
}

TEST_F(CountdownTest, VoiceToggleOnlyWhileAnOperationIsPending)
{
    Start(0);
    ASSERT_EQ(PENDING_NONE, m_scene.m_nPending);
    // The starting value is read and not assumed, so the test holds for either default voice.
    const int bMandarin = m_scene.m_bMandarin;
    m_scene.OnGameMessage(TMSG_VOICE_TOGGLE, nullptr, 0);
    EXPECT_EQ(bMandarin, m_scene.m_bMandarin);
    m_scene.m_nPending = PENDING_CLAIMS;
    m_scene.OnGameMessage(TMSG_VOICE_TOGGLE, nullptr, 0);
    EXPECT_NE(bMandarin, m_scene.m_bMandarin);
}

// The ping goes out at once and the list request follows within 2100 ms; the order of the two ids
// is part of the check.
TEST_F(CountdownTest, OnlineCheckPingsThenAsksForTheList)
{
    Start(0);
    m_scene.CheckOnline();
    EXPECT_EQ(std::vector<uint32_t>{ GAME_DATA_PING }, m_app.m_requests.Ids());
    Run(2100);
    EXPECT_EQ((std::vector<uint32_t>{ GAME_DATA_PING, GAME_DATA_ONLINE_LIST }), m_app.m_requests.Ids());
}
