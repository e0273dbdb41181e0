/*
 * Sends notification ids with raw bodies through a game's dispatcher and compares the view calls
 * that a fake application writes down. The fixture seats three users, and Dispatch then clears the
 * call list, sends one body and keeps the return value, so each result belongs to one id. The
 * tests cover accepted bodies, score updates, bodies that are too short or lack a text end, and an
 * application without a main window. A return of 1 means the id was taken, even when its body was
 * refused.
 */
#include "framework/GameNotify.h"

#include "framework/FrameworkMessages.h"
#include "tests/framework/FakeFrameworkApp.h"
#include "tests/framework/TestBytes.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// A game dispatcher as the game builds one: its own id first, the rest to
// the framework.
class CGameDispatcher : public CGameNotify {
public:
    using CGameNotify::CGameNotify;
    // Returning 1 here ends the dispatch for the game's id. Any other id goes to the base, which
    // may call back into this class through its virtual handlers, as it does for 211000.
    int OnNotify(uint32_t nId, const void* pData, size_t nLength) override
    {
        if (nId == 211040) {
            ++m_nGameStarts;
            return 1;
        }
        return CGameNotify::OnNotify(nId, pData, nLength);
    }
    // A game's own handling of a framework id, reached through the table.
    void OnPlayerLeft(const void* pData, size_t nLength) override
    {
        // The base handler runs first, so "end table", "status 0" and "close" are written down
        // before this box.
        CGameNotify::OnPlayerLeft(pData, nLength);
        GetApp()->GetFrameworkViews()->ShowMessageDlgModeless("left", 10, 65);
    }
    int m_nGameStarts = 0;
};

class GameNotifyTest : public ::testing::Test {
protected:
    GameNotifyTest() : m_notify(&m_app)
    {
        m_app.Seat(101, 1, 0, "me");
        m_app.Seat(7, 2, 0, "七", "阿七");
        m_app.Seat(301, 2, 1, "看客");
        EXPECT_EQ(1, m_app.StoreSeats());
    }

    // Clearing first matters because the list lives in the shared fake and would otherwise still
    // hold the calls of earlier ids.
    Calls Dispatch(uint32_t nId, const CBytes& body)
    {
        m_app.m_views.m_calls.clear();
        m_nResult = m_notify.OnNotify(nId, body.Data(), body.Size());
        return m_app.m_views.m_calls;
    }

    // Declared before m_notify, which takes its address in the constructor; members are built in
    // this order.
    CFakeApp m_app;
    CGameDispatcher m_notify;
    // Starts at -1, which is neither of the two results the tests expect.
    int m_nResult = -1;
};

TEST_F(GameNotifyTest, EachIdReachesItsHandler)
{
    const std::string chatText = "你好";
    // User 7 has a nickname and appears as 七[阿七], while 101 has none and appears as "me". A 201200
    // body plays the sound with 101 in the word at 16, but not with 7 there. The 211138 body
    // starts with 8 bytes and grows as the text is put at its end; sizeof takes the closing NUL
    // along.
    const struct {
        uint32_t nId;
        CBytes body;
        Calls expected;
    } cases[] = {
        {211030, CBytes(4).Word(0, 0), {"scores 4"}},
        {211000, CBytes(28), {"end table", "status 0", "close", "box 10 65 left"}},
        {201210, CBytes(128).Word(0, 7).Text(48, chatText), {"chat " + chatText}},
        {201200, CBytes(40).Word(0, 7).Word(16, 101).Word(20, 1), {"call 101", "sound 29012 1"}},
        {201200, CBytes(40).Word(0, 101).Word(16, 7).Word(20, 2), {"call 7"}},
        {211025, CBytes(4).Word(0, 0x55), {"hall " + std::to_string(WM_HALL_NOTIFY) + " 85"}},
        {211020, CBytes(4).Word(0, 301), {"left 看客", "remove 301"}},
        {211020, CBytes(4).Word(0, 999), {}},
        {211110, CBytes(4).Word(0, 7), {"box 30 65 七[阿七]的银子不够了，这一桌游戏结束。"}},
        {211130, CBytes(4).Word(0, 101), {"box 30 65 me的积分不够了，这一桌游戏结束。"}},
        {211132, CBytes(4).Word(0, 7), {"box 30 65 七[阿七]的积分超出限制，这一桌游戏结束。"}},
        {211134, CBytes(16).Word(0, 7).Word(12, 16), {"box 30 65 七[阿七]的总局数超出限制(16局)，这一桌游戏结束。"}},
        {211136, CBytes(12).Word(8, 24), {"box 30 65 这一桌的局数超出限制(24局)，游戏结束。"}},
        {211138, CBytes(8).Text(8, std::string("服务器维护", sizeof "服务器维护")), {"box 30 65 服务器维护"}},
        {211040, CBytes(0), {}},  // the game's own
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, Dispatch(c.nId, c.body)) << c.nId;
        EXPECT_EQ(1, m_nResult) << c.nId;
    }
    EXPECT_EQ(1, m_notify.m_nGameStarts);
    EXPECT_EQ(nullptr, m_app.m_records.FindUser(301));  // the player list emptied the record

    // An id that neither the game nor the framework handles gives 0 and no view call.
    EXPECT_EQ(Calls{}, Dispatch(229160, CBytes(44)));
    EXPECT_EQ(0, m_nResult);
}

TEST_F(GameNotifyTest, ScoresUpdateOnlyKnownUsersAndStillReachTheList)
{
    // A count word, then records of 52 bytes at 4 and 56, 108 bytes in all. User 555 has no seat,
    // so the second record changes nothing.
    const CBytes body = CBytes(4 + 2 * 52)
                            .Word(0, 2)
                            .Word(4 + 16, 7).Word(4 + 24, 1200).Word(4 + 28, 300).Word(4 + 32, 9).Text(4 + 36, "高手")
                            .Word(56 + 16, 555).Word(56 + 24, 1);
    EXPECT_EQ(Calls{"scores 108"}, Dispatch(211030, body));
    const UserRecord* pUser = m_app.m_records.FindUser(7);
    EXPECT_EQ(1200, pUser->nScore);
    EXPECT_EQ(300, pUser->nSilver);
    EXPECT_EQ(9, pUser->nBonus);
    EXPECT_STREQ("高手", pUser->szLevel);
    EXPECT_EQ(0, m_app.m_records.FindUser(101)->nScore);
    EXPECT_EQ(nullptr, m_app.m_records.FindUser(555));
}

TEST_F(GameNotifyTest, MalformedBodiesAreRefusedUnread)
{
    CLogCapture log("gamenotify");
    // Bodies one byte short stand beside texts with no NUL in their field. The chat text fills 62
    // bytes from 48, and the zeros that follow from byte 110 do not count as its end.
    const struct {
        uint32_t nId;
        CBytes body;
    } cases[] = {
        {211030, CBytes(4 + 51).Word(0, 1)},                       // count past the body
        {211030, CBytes(4 + 52).Word(0, 1).Fill(4 + 36, 16, 'x')},  // level text without its end
        {211030, CBytes(3)},
        {201210, CBytes(127)},
        {201210, CBytes(128).Fill(48, 62, 'x')},                   // chat text without its end
        {201200, CBytes(39)},
        {211025, CBytes(3)},
        {211020, CBytes(0)},
        {211110, CBytes(3)},
        {211134, CBytes(15)},
        {211136, CBytes(11)},
        {211138, CBytes(12).Text(8, "abcd")},                     // server text without its end
        {211138, CBytes(8)},
    };
    for (const auto& c : cases) {
        // A copy of the whole record shows that a refused body leaves no field half updated.
        const UserRecord before = *m_app.m_records.FindUser(7);
        EXPECT_EQ(Calls{}, Dispatch(c.nId, c.body)) << c.nId << " of " << c.body.Size();
        EXPECT_EQ(0, std::memcmp(&before, m_app.m_records.FindUser(7), sizeof before)) << c.nId;
        EXPECT_NE(std::string::npos, log.Text().find("notification " + std::to_string(c.nId) + " refused"))
            << c.nId;
    }
    EXPECT_EQ(Calls{}, Dispatch(211110, CBytes(0)));
    m_app.m_views.m_calls.clear();
    EXPECT_EQ(1, m_notify.OnNotify(211110, nullptr, 0));
}

TEST_F(GameNotifyTest, WithoutAMainWindowNoticesShowNothing)
{
    // Without the window only the sound remains of a call, and 301 keeps its record because no
    // player list is there to empty it.
    m_app.m_bHasMainWnd = 0;
    EXPECT_EQ(Calls{}, Dispatch(211136, CBytes(12).Word(8, 24)));
    EXPECT_EQ(Calls{"sound 29012 1"}, Dispatch(201200, CBytes(40).Word(16, 101)));
    EXPECT_EQ(Calls{}, Dispatch(211020, CBytes(4).Word(0, 301)));
    EXPECT_NE(nullptr, m_app.m_records.FindUser(301));
}

}  // namespace
