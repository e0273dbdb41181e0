#pragma once
// The table scene on the real engine with fakes for what lies outside it:
// the hosting view (timers), the application (players, state holder, chat,
// notification releases), the game connection (requests recorded, answered
// by a reply table or a server function) and the play host. Time is the
// engine's injected clock; frames run as the view's 1 ms tick runs them.

#include "game/GameNotifyBodies.h"
#include "game/table/TableScene.h"

#include "tests/engine/TestImages.h"
#include "tests/engine/WorldFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

// One request as the scene sent it.
struct SentRequest {
    uint32_t nId;
    int nOwner;
    int nCard;
    int anCards[3];
    int nMeldType;
    int nKind;
};

class CPlayRequests : public ITableRequests {
public:
    uint32_t Answer(const SentRequest& request)
    {
        m_sent.push_back(request);
        if (m_server)
            return m_server(request);
        auto it = m_codes.find(request.nId);
        return it == m_codes.end() ? REPLY_SUCCESS : it->second;
    }
    uint32_t ReqDiscard(CString&, const int* pCards, int nCount) override
    {
        return Answer({ GAME_REQ_DISCARD, -1, nCount > 0 ? pCards[0] : -1, { -1, -1, -1 }, 0, 0 });
    }
    BOOL Req229000(CString&) override { return Answer({ GAME_REQ_WINDOW_OVER, -1, -1, { -1, -1, -1 }, 0, 0 }) == 10; }
    BOOL ReqPeng(CString&, int nOwner, int nCard, int a, int b, uint32_t& nCode) override
    {
        nCode = Answer({ GAME_REQ_PENG, nOwner, nCard, { a, b, -1 }, 0, 0 });
        return nCode == REPLY_SUCCESS || nCode == REPLY_CLAIM_ACCEPTED;
    }
    BOOL ReqPass(CString&, int nOwner, int nCard) override
    {
        Answer({ GAME_REQ_PASS, nOwner, nCard, { -1, -1, -1 }, 0, 0 });
        return TRUE;
    }
    BOOL ReqChi(CString&, int nOwner, int nCard, int a, int b, int nType, uint32_t& nCode) override
    {
        nCode = Answer({ GAME_REQ_CHI, nOwner, nCard, { a, b, -1 }, nType, 0 });
        return nCode == REPLY_SUCCESS || nCode == REPLY_CLAIM_ACCEPTED;
    }
    BOOL ReqGang(CString&, uint32_t nRequest, int nOwner, int nCard, const int (&an)[3], uint32_t& nCode) override
    {
        nCode = Answer({ nRequest, nOwner, nCard, { an[0], an[1], an[2] }, 0, 0 });
        return nCode == REPLY_SUCCESS;
    }
    uint32_t ReqHu(CString&, int nOwner, int nCard) override
    {
        return Answer({ GAME_REQ_HU, nOwner, nCard, { -1, -1, -1 }, 0, 0 });
    }
    BOOL ReqSeeCards(CString&) override { return Answer({ GAME_REQ_SEE_CARDS, -1, -1, { -1, -1, -1 }, 0, 0 }) == 10; }
    BOOL ReqCard(CString&, int nCard, uint32_t& nCode) override
    {
        nCode = Answer({ GAME_REQ_CARD, -1, nCard, { -1, -1, -1 }, 0, 0 });
        return nCode == REPLY_SUCCESS || nCode == REPLY_CLAIM_ACCEPTED;
    }
    uint32_t SendGameData(CString&, int nKind, int, const void*, int) override
    {
        return Answer({ GAME_REQ_GAME_DATA, -1, -1, { -1, -1, -1 }, 0, nKind });
    }

    // The ids sent, in order (game data as its kind).
    std::vector<uint32_t> Ids() const
    {
        std::vector<uint32_t> ids;
        for (const SentRequest& r : m_sent)
            ids.push_back(r.nId == GAME_REQ_GAME_DATA ? static_cast<uint32_t>(r.nKind) : r.nId);
        return ids;
    }
    int Count(uint32_t nId) const
    {
        int n = 0;
        for (const SentRequest& r : m_sent)
            n += r.nId == nId;
        return n;
    }

    std::vector<SentRequest> m_sent;
    std::map<uint32_t, uint32_t> m_codes;
    std::function<uint32_t(const SentRequest&)> m_server;
};

class CPlayTableApp : public ITableSceneHost {
public:
    CPlayTableApp()
    {
        for (int i = 0; i < kChairCount; ++i) {
            m_players[i] = {};
            std::snprintf(m_players[i].szName, sizeof m_players[i].szName, "玩家%d", i);
        }
        m_settings = GameSettings{ 1, 0, 0, 0, 1 };
    }
    int GetUserID() const override { return 1234; }
    int GetRoomID() const override { return 7; }
    int GetTableNO() const override { return 1; }
    int GetChairNO() const override { return m_nChair; }
    int IsLookOn() const override { return m_bLookOn; }
    int IsResumingGame() const override { return m_bResuming; }
    uint32_t GetRoomFlags() const override { return m_nRoomFlags; }
    const UserRecord* GetPlayerRecord(int nChair) const override
    {
        return nChair >= 0 && nChair < kChairCount ? &m_players[nChair] : nullptr;
    }
    int GetPlayerGender(int) const override { return 0; }
    GameSettings& GetSettings() override { return m_settings; }
    int IsSmallScreen() const override { return 0; }
    void GetScreenSize(int& w, int& h) const override { w = 1024; h = 768; }
    const char* GetProgramFolder() const override { return "C:\\vmbq\\"; }
    void ShowChatText(const char* pszMarkup) override { m_chat.push_back(pszMarkup); }
    void BringToFront() override {}
    CGameInfo& GetGameInfo() override { return m_info; }
    void ReleaseNextNotification() override
    {
        ++m_nReleases;
        if (m_onRelease)
            m_onRelease();
    }
    ITableRequests& GetRequests() override { return m_requests; }
    void PlayGameSound(int, int) override {}
    int OnNetworkError(int) override { return ++m_nNetworkErrors; }

    // 1 when some chat line contains the text.
    int ChatHas(const char* pszText) const
    {
        for (const std::string& line : m_chat)
            if (line.find(pszText) != std::string::npos)
                return 1;
        return 0;
    }

    int m_nChair = 0;
    int m_bLookOn = 0;
    int m_bResuming = 0;
    uint32_t m_nRoomFlags = 0;
    UserRecord m_players[kChairCount];
    GameSettings m_settings;
    CGameInfo m_info;
    CPlayRequests m_requests;
    std::vector<std::string> m_chat;
    int m_nReleases = 0;
    int m_nNetworkErrors = 0;
    std::function<void()> m_onRelease;
};

class CFakePlayHost : public ITablePlayHost {
public:
    int SendStart(CString& strError) override
    {
        ++m_nStarts;
        if (!m_bStartOk)
            strError = "no";
        if (m_bStartOk && m_onStart)
            m_onStart();
        return m_bStartOk;
    }
    void ShowInfoBox(const char* pszText) override { m_boxes.push_back(pszText); }
    void PostCloseMainWindow() override { ++m_nCloses; }
    void ReportToHall() override { ++m_nHallReports; }
    void DestroyMainWindow() override { ++m_nDestroyed; }
    CString GetMachineId() override { return "MACHINE"; }
    CString GetPlayerFullName(int nChair) override
    {
        CString s;
        s.Format("全名%d", nChair);
        return s;
    }
    void ClearChat() override { ++m_nChatCleared; }
    void QueryPlayerView() override { ++m_nPlayerViewQueries; }
    int IsGamePlaying() override { return m_bPlaying; }
    int SaveScreenToJpeg(const char* pszPath, int nQuality) override
    {
        m_shots.push_back(pszPath);
        m_nQuality = nQuality;
        return m_bShotOk;
    }
    LogTime GetLocalTime() override { return LogTime{ 2012, 3, 7, 9, 5, 3 }; }
    const char* GetAppName() override { return "vmbq"; }

    int m_nStarts = 0;
    int m_bStartOk = 1;
    std::function<void()> m_onStart;
    std::vector<std::string> m_boxes;
    int m_nCloses = 0;
    int m_nHallReports = 0;
    int m_nDestroyed = 0;
    int m_nChatCleared = 0;
    int m_nPlayerViewQueries = 0;
    int m_bPlaying = 0;
    std::vector<std::string> m_shots;
    int m_nQuality = 0;
    int m_bShotOk = 1;
};

class CPlayViewHost : public IGameHost {
public:
    void KillTimers() override { m_timers.clear(); }
    void ShowChatText(const char*) override {}
    void SetCursorPos(int, int) override {}
    int IsMainWindowVisible() override { return 1; }
    void CloseGame() override {}
    int SetGameTimer(UINT nId, UINT nMs) override
    {
        m_timers[nId] = nMs;
        return 1;
    }
    void KillGameTimer(UINT nId) override { m_timers.erase(nId); }
    int IsRunning(UINT nId) const { return m_timers.count(nId) ? 1 : 0; }

    std::map<UINT, UINT> m_timers;
};

// The scene, its images and the fakes, started as the table view starts it.
class TablePlayTest : public ::testing::Test {
protected:
    void RegisterImages();
    void Start(int nChair = 0, int bLookOn = 0);
    ~TablePlayTest() override;

    // Runs the 1 ms ticks for nMs of engine time.
    void Run(UINT nMs);
    // Runs until no timed action is left (at most nMaxMs).
    void Settle(UINT nMaxMs = 20000);
    // One tick of the countdown timer.
    void Tick() { m_scene.OnTimer(COUNTDOWN_TIMER_ID); }

    // The handler's routing of a game notification, its body checked first.
    void Deliver(uint32_t nId, const void* pData, size_t nLength);
    template <class T> void Deliver(uint32_t nId, const T& body) { Deliver(nId, &body, sizeof body); }
    // A start record given to the state holder as the 211040 notification.
    void DeliverStart(const GameSnapshot& snapshot);

    // Every sprite's owner, state and seat agree with its seat's list, no
    // sprite is in two lists, and settled sprites stand on their slots.
    void ExpectConsistentTable(int bPlaces);
    // The card sprites (by card id) the seat of the chair holds in the state.
    std::vector<int> CardsOf(int nChair, int nState) const;

    CFakeClock m_clock;
    CTestImages m_images;
    CPlayViewHost m_view;
    CPlayTableApp m_app;
    CFakePlayHost m_play;
    CTableScene m_scene{ &m_app };
    UINT m_nNow = 0;
    int m_bStarted = 0;
};

// A start record as the stand-in server's table would deal it, in a form
// the tests fill by hand: the banker's hand and the others' counts.
GameSnapshot MakeSnapshot(int nBanker, int nOwnChair, const std::vector<int>& hand, int nActionSeconds = 20);
