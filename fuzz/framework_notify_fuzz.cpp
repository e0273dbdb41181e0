// The framework's notification bodies through its dispatcher, over an
// application whose hall records hold a table of four and two watchers.
#include "framework/GameNotify.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The first input byte modulo the array's length picks the id: with twelve entries, byte 14 gives
// index 2, which is 201210. Adding or reordering entries changes which id a saved input reaches.
const uint32_t kIds[] = {211030, 211000, 201210, 201200, 211025, 211020,
                         211110, 211130, 211132, 211134, 211136, 211138};

// Discards each call except RemovePlayerListUser, which has an effect its caller can see.
class CQuietViews : public IFrameworkViews {
public:
    void EndTable() override {}
    void ShowChatLine(const ChatRequest&) override {}
    void ShowCallLine(const CallRequest&) override {}
    void AnnounceWatcherLeft(const UserRecord&) override {}
    void UpdatePlayerScores(const void*, size_t) override {}
    // The record is the caller's own, so it reads as all zeros once this returns. The memset needs
    // UserRecord to stay a plain struct without owning members.
    void RemovePlayerListUser(UserRecord& record) override { std::memset(&record, 0, sizeof record); }
    void ShowMessageDlgModeless(const char*, int, int) override {}
    void PostToHall(unsigned int, uint32_t) override {}
};

class CTableApp : public IFrameworkApp {
public:
    CTableApp()
    {
        // Gives user 2001 chair 0 and user 2002 chair 1; the empty braces zero the fields not set
        // here.
        for (int i = 0; i < 2; ++i) {
            UserRecord watcher{};
            watcher.nUserId = 2001 + i;
            watcher.nChair = i;
            std::strcpy(watcher.szName, "watcher");
            m_records.AddWatcher(watcher);
        }
    }
    int GetGameID() const override { return 7; }
    int GetUserID() const override { return 1001; }
    int GetRoomID() const override { return 11; }
    int GetTableNO() const override { return 3; }
    int GetChairNO() const override { return 0; }
    int IsLookOn() const override { return 0; }
    void SetResumingGame(int) override {}
    int GetVersionMajor() const override { return 1; }
    int GetVersionMinor() const override { return 0; }
    CHallRecords& GetHallRecords() override { return m_records; }
    int GetEnterOption() override { return 0; }
    uint8_t* GetGameDataBuffer(size_t* pnSize) override
    {
        *pnSize = sizeof m_gameData;
        // The buffer belongs to this object, so the pointer is good only while the application
        // lives. A write through it must stay within the 4096 bytes reported in pnSize.
        return m_gameData;
    }
    void PlayGameSound(int, int) override {}
    void ShowStatusText(const char*, int) override {}
    void CloseConnection() override {}
    IFrameworkViews* GetFrameworkViews() override { return &m_views; }

private:
    CHallRecords m_records;
    CQuietViews m_views;
    uint8_t m_gameData[4096] = {};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 1)
        return 0;
    const uint32_t nId = kIds[pData[0] % (sizeof kIds / sizeof kIds[0])];
    // The id byte is left out, so a one-byte input gives an empty body, passed on as null with
    // size 0.
    std::vector<uint8_t> body(pData + 1, pData + nSize);
    // Built anew for each input, so records changed by one run cannot affect the next. Declared
    // before the dispatcher, which is given its address, it is also destroyed after it.
    CTableApp app;
    CGameNotify notify(&app);
    notify.OnNotify(nId, body.empty() ? nullptr : body.data(), body.size());
    return 0;
}
