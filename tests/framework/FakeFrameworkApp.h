/*
 * Lets framework code run without a window or a connection. The application and its views write to
 * one shared list, m_views.m_calls, so a test can check the order of sounds, status changes,
 * closing and view calls together. A test sets the identity and seats its users first, then calls
 * StoreSeats, which packs them into one block and gives it to the records that GetHallRecords
 * returns.
 */
#pragma once
// An application and main frame for the framework's tests: fixed identity,
// records filled by the test, and every call the framework makes on them
// written down as a line.

#include "framework/FrameworkApp.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

class CFakeViews : public IFrameworkViews {
public:
    void EndTable() override { Note("end table"); }
    // The text is read up to its NUL, so a chat passed here must be terminated.
    void ShowChatLine(const ChatRequest& chat) override { Note("chat " + std::string(chat.szText)); }
    void ShowCallLine(const CallRequest& call) override { Note("call " + std::to_string(call.nCalledUserId)); }
    void AnnounceWatcherLeft(const UserRecord& watcher) override { Note("left " + std::string(watcher.szName)); }
    void UpdatePlayerScores(const void*, size_t nLength) override { Note("scores " + std::to_string(nLength)); }
    void RemovePlayerListUser(UserRecord& record) override
    {
        // The id is noted first, because the next line clears the caller's own record and the id
        // with it.
        Note("remove " + std::to_string(record.nUserId));
        record = UserRecord{};
    }
    void ShowMessageDlgModeless(const char* pszText, int nSeconds, int nStyle) override
    {
        Note("box " + std::to_string(nSeconds) + " " + std::to_string(nStyle) + " " + pszText);
    }
    void PostToHall(unsigned int nMessage, uint32_t lParam) override
    {
        Note("hall " + std::to_string(nMessage) + " " + std::to_string(lParam));
    }

    std::vector<std::string> m_calls;

private:
    void Note(const std::string& call) { m_calls.push_back(call); }
};

class CFakeApp : public IFrameworkApp {
public:
    int GetGameID() const override { return 88; }
    int GetUserID() const override { return m_nUserId; }
    int GetRoomID() const override { return 5; }
    int GetTableNO() const override { return 6; }
    int GetChairNO() const override { return m_nChair; }
    int IsLookOn() const override { return m_bLookOn; }
    // Not written to the call list; a test reads m_bResuming instead, where the starting value -1
    // means that no call has come yet.
    void SetResumingGame(int bResuming) override { m_bResuming = bResuming; }
    int GetVersionMajor() const override { return 1; }
    int GetVersionMinor() const override { return 1; }
    CHallRecords& GetHallRecords() override { return m_records; }
    int GetEnterOption() override { return 0; }
    uint8_t* GetGameDataBuffer(size_t* pnSize) override
    {
        *pnSize = sizeof m_abGameData;
        // Hands out the member itself, not a copy, so a test sees what the framework writes there.
        return m_abGameData;
    }
    void PlayGameSound(int nSoundId, int nFlag) override
    {
        m_views.m_calls.push_back("sound " + std::to_string(nSoundId) + " " + std::to_string(nFlag));
    }
    void ShowStatusText(const char*, int bShow) override
    {
        m_views.m_calls.push_back("status " + std::to_string(bShow));
    }
    void CloseConnection() override { m_views.m_calls.push_back("close"); }
    // With m_bHasMainWnd at 0 the framework gets no views, yet sounds, status changes and closing
    // are still logged in m_views.
    IFrameworkViews* GetFrameworkViews() override { return m_bHasMainWnd ? &m_views : nullptr; }

    // A user for the hall's records: a player in his chair, or a watcher.
    void Seat(int nUserId, int nChair, int bLookOn, const char* pszName, const char* pszNick = "")
    {
        UserRecord record{};
        record.nUserId = nUserId;
        record.nChair = nChair;
        record.bLookOn = bLookOn;
        // snprintf cuts a name that is too long and still ends it with a NUL.
        std::snprintf(record.szName, sizeof record.szName, "%s", pszName);
        std::snprintf(record.szNickName, sizeof record.szNickName, "%s", pszNick);
        m_seated.push_back(record);
    }
    // Stores the seated users as the hall's enter data: 8 players, then the
    // watchers. 1 when the records took it.
    int StoreSeats(const RoomInfo& room = RoomInfo{})
    {
        std::vector<UserRecord> players(HALL_PLAYERS), watchers;
        // An empty chair still gets a record with its chair number, so the block holds all
        // HALL_PLAYERS players.
        for (int i = 0; i < HALL_PLAYERS; ++i)
            players[i].nChair = i;
        // A watcher is appended, while a player is written straight into his chair's place. His
        // chair must therefore be from 0 to HALL_PLAYERS - 1, and a second player in the same
        // chair replaces the first.
        for (const UserRecord& user : m_seated)
            (user.bLookOn ? watchers.emplace_back() : players[user.nChair]) = user;
        TableInfo table{};
        table.nPlayerCount = HALL_PLAYERS;
        table.nWatcherCount = static_cast<int32_t>(watchers.size());
        // The size depends on the watcher count, so the users must be sorted before this. The
        // parts then follow each other without gaps: room, table, players, watchers.
        std::vector<uint8_t> block(EnterGameDataSize(HALL_PLAYERS, table.nWatcherCount));
        std::memcpy(block.data(), &room, sizeof room);
        std::memcpy(block.data() + sizeof room, &table, sizeof table);
        players.insert(players.end(), watchers.begin(), watchers.end());
        std::memcpy(block.data() + sizeof room + sizeof table, players.data(), players.size() * sizeof(UserRecord));
        // The own identity is passed as it stands now, so a test must change the user id, chair or
        // watcher flag before this call.
        return m_records.SetEnterGameData(block.data(), block.size(), m_nUserId, m_nChair, m_bLookOn);
    }

    int m_nUserId = 101;
    int m_nChair = 1;
    int m_bLookOn = 0;
    int m_bResuming = -1;
    int m_bHasMainWnd = 1;
    uint8_t m_abGameData[2768] = {};
    CHallRecords m_records;
    std::vector<UserRecord> m_seated;
    CFakeViews m_views;
};
