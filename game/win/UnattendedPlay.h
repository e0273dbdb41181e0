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
//   SeeCards=1     a watcher presses the see-cards button once a round, when
//                  the scene offers it, and his screenshot waits until the
//                  watched hand has shown for a moment; a player allows
//                  whoever asks (presses "同意" on the see-cards notice)
//   ExitRequest=1  once the first round's deal has settled, the player closes
//                  the window and, in the dialog that offers, asks the others
//                  for leave (a reason, then "请求退出"); he plays on
//   FetchPauseMs=N after a failed request the game state is fetched again
//                  at most N ms apart (default 3000 ms)
//
// A watcher only takes screenshots, asks to see the cards and closes; it
// never plays. What is pressed is pressed as a person would: the scene's
// button operation, the notice's link, the dialog's button.

#include "platform/mfc/win/Mfc.h"

#include <vector>

class CMainApp;

struct UnattendedSettings {
    int bAutoPlay = 0;
    int nRounds = 0;
    int bScreenshot = 0;
    UINT nTickMs = 0;
    int nBoxSeconds = 0;
    int nReplySeconds = 0;
    int bSeeCards = 0;
    int bExitRequest = 0;
    UINT nFetchPauseMs = 0;
    // Anything asked of the client at all.
    int IsActive() const
    {
        return bAutoPlay || nRounds > 0 || bScreenshot || nTickMs > 0 || nBoxSeconds > 0 || nReplySeconds > 0 ||
               bSeeCards || bExitRequest || nFetchPauseMs > 0;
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
    // The own held cards and their places on the screen.
    struct HeldCard {
        int nCard;
        RECT place;
    };
    std::vector<HeldCard> HeldCardsOnScreen() const;
    // The own hand is what shows where it lies; when another window covers
    // it (two clients share the test's screen), raises the main window as a
    // person would and answers 0.
    int BringHandToTop() const;
    // The watcher's see-cards request, the player's answer to one.
    void DriveSeeCards();
    // Every held card of the watched chair shows its face.
    int IsWatchedHandShown() const;
    // The close, then the leave asked in the exit-request dialog.
    void DriveExitRequest();

    CMainApp& m_app;
    UnattendedSettings m_settings;
    UINT_PTR m_nTimer = 0;
    int m_nRoundsEnded = 0;
    DWORD m_dwLastRoundEnd = 0;
    int m_nShotRound = -1;
    int m_bClosing = 0;
    int m_bInTick = 0;             // a press inside a tick may pump messages
    int m_nSeeCardsRound = -1;     // the round the watcher asked in
    int m_nStillTicks = 0;         // ticks in a row the table stood still for a screenshot
    HWND m_hAnsweredNotice = nullptr;
    enum { EXIT_NOT_YET, EXIT_CLOSE_PRESSED, EXIT_ASKED } m_nExitStep = EXIT_NOT_YET;
};
