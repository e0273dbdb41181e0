#pragma once
// CUnattendedPlay: the client playing a table on its own, for the local
// table without a person and for the whole-system tests. It is driven by
// section [UNATTENDED] of the program ini; without the section nothing of it
// runs:
//
//   AutoPlay=1     auto-play is switched on whenever the player sits at the
//                  table and it is off (every round's end switches it off;
//                  switching it on again also presses start)
//   Rounds=N       once N rounds have ended, and their settlement has been
//                  shown for a moment, the main window is closed (0: never)
//   Screenshot=1   once each round's deal has settled (for two watch ticks in a
//                  row), a log line with the own held cards (id and screen
//                  rectangle) and the scene's own screenshot
//   TickMs=N       the countdown's tick (default 1000 ms); shorter so that a
//                  test does not wait a person's seconds
//   BoxSeconds=N   timed message boxes (the lost connection's among them)
//                  count down at most N seconds
//   ReplySeconds=N requests wait at most N seconds for their replies
//
// A watcher only takes screenshots and closes; it never plays.

#include "platform/mfc/win/Mfc.h"

class CMainApp;

struct UnattendedSettings {
    int bAutoPlay = 0;
    int nRounds = 0;
    int bScreenshot = 0;
    UINT nTickMs = 0;
    int nBoxSeconds = 0;
    int nReplySeconds = 0;
    // Anything asked of the client at all.
    int IsActive() const
    {
        return bAutoPlay || nRounds > 0 || bScreenshot || nTickMs > 0 || nBoxSeconds > 0 || nReplySeconds > 0;
    }
};

class CUnattendedPlay {
public:
    explicit CUnattendedPlay(CMainApp& app) : m_app(app) {}
    ~CUnattendedPlay();
    CUnattendedPlay(const CUnattendedPlay&) = delete;
    CUnattendedPlay& operator=(const CUnattendedPlay&) = delete;

    // The section's values; zeros for missing keys and a missing file.
    static UnattendedSettings Load(const char* pszIniFile);
    // Applies the settings' limits (before the client connects).
    void Apply(const UnattendedSettings& settings);
    // Starts watching the table (nothing when no setting is active).
    void Start();
    void Stop();
    // A round result arrived.
    void OnRoundEnded();

private:
    static void CALLBACK OnTimer(HWND hWnd, UINT nMsg, UINT_PTR nId, DWORD dwTime);
    void Tick();
    void TakeScreenshot();

    CMainApp& m_app;
    UnattendedSettings m_settings;
    UINT_PTR m_nTimer = 0;
    int m_nRoundsEnded = 0;
    DWORD m_dwLastRoundEnd = 0;
    int m_nShotRound = -1;
    int m_bSettled = 0;     // the table stood still for a screenshot at the last tick
    int m_bClosing = 0;
};
