#pragma once
// CTableScene: the game's engine scene. It draws the whole table: the four
// seats with their name plates, the 117 card sprites, the operation bar, the
// countdown, the buttons, labels, stamps and the settlement box. The table
// view drives its set-up hooks; the play itself (operations, claims,
// countdown, notifications, restore and settlement) is in the
// TableSceneOps*.cpp and TableSceneNotify*.cpp files.
//
//   [Set-up]     the engine hooks, in the order the table view calls them
//   [Creation]   the widgets InitScene builds
//   [Chairs]     chair <-> seat (3 bottom = own, 0 left, 1 top, 2 right)
//   [Layout]     ResetTable, Layout and the idle buttons
//   [Sounds]     music, sound folder, and who speaks when
//   [Table]      ISeatTable for the seats; checked look-ups of sprites and seats
//
// The scene reaches the window only through IGameHost and the application
// only through ITableSceneHost.

#include "engine/AdvancedButton.h"
#include "engine/ButtonFrame.h"
#include "engine/DigitStrip.h"
#include "engine/GameBase.h"
#include "engine/ImageButton.h"
#include "game/core/VoiceNames.h"
#include "game/table/CardSprite.h"
#include "game/table/SeatArea.h"
#include "game/TableSceneOps.h"
#include "game/table/TablePlayHost.h"
#include "game/table/TableSceneHost.h"
#include "game/table/TableSceneSettlementLayout.h"
#include "rules/FourColorCards.h"

// Game messages of the scene's widgets and timed actions.
enum TableMessage : int {
    TMSG_START = 210002,
    TMSG_SEE_CARDS = 210003,
    TMSG_PASS = 210004,          // 210004 + operation button index
    TMSG_CHI = 210005,
    TMSG_PENG = 210006,
    TMSG_GANG = 210007,
    TMSG_HU = 210008,
    TMSG_SORT = 210009,
    TMSG_NEXT_MUSIC = 210010,
    TMSG_AUTO_PLAY = 210011,
    TMSG_KEY_DOWN = 210012,
    TMSG_SCREENSHOT = 210013,
    TMSG_VOICE_TOGGLE = 210014,
    TMSG_IDLE_BUTTONS = 210015,
    TMSG_DEAL_CARD = 210018,
    TMSG_CURSOR = 210022,
    TMSG_RESULT_DRAG = 210023,
    TMSG_PLAY_MUSIC = 210026,
    TMSG_RELEASE_NEXT = 210030,
    TMSG_DISCARD_CLICK = 210032,
    TMSG_AUTO_DISCARD = 210033,
    TMSG_CHI_CLICK = 210036,
    TMSG_RESULT_CLOSE = 210042,
    TMSG_BRING_TO_FRONT = 210044,
};

// Operation button indices (and the bar's slots).
enum OperateButton : int {
    OP_BUTTON_PASS = 0,
    OP_BUTTON_CHI = 1,
    OP_BUTTON_PENG = 2,
    OP_BUTTON_GANG = 3,
    OP_BUTTON_HU = 4,
    OP_BUTTON_COUNT = 5,
};

// Z values of the table.
enum TableZ : int {
    Z_LOGO = 10,
    Z_BUTTON = 100,
    Z_PLATE = 400,
    Z_OWN_PLATE = 1000,
    Z_GLOW = 5998,
    Z_AUTO_PLAY_LABEL = 5999,
    Z_OPEN_CARD = 6000,
    Z_OPERATE_BAR = 6100,
    Z_WAIT = 7000,
    Z_START = 7000,
    Z_DRAG_BUTTON = 7000,
    Z_RESULT_BOX = 8000,
    Z_READY = 8000,
    Z_TIP = 10000,
    Z_BASE_SILVER = 10000,
    Z_COUNTDOWN = 100000,
};

const int TABLE_LINK_FLAGS = 114799;         // marks, digits: follow in every respect
const int RESULT_BUTTON_LINK_FLAGS = 98415;
const int TABLE_SOUND_DOWN = 29010;          // button sound resources
const int TABLE_SOUND_OVER = 29011;
const UINT COUNTDOWN_TIMER_ID = 10000;       // the hosting window's timer
const UINT COUNTDOWN_TIMER_MS = 1000;
const int PLATE_WIDTH = 200;
const int PLATE_HEIGHT = 40;
const UINT PLATE_TEXT_COLOR = 0x00ff00;
const UINT PLATE_READY_COLOR = 0xffff00;

class CTableScene : public CGameBase, public ISeatTable, public ITableSceneOps
{
public:
    explicit CTableScene(ITableSceneHost* pApp = nullptr);
    ~CTableScene() override;

    ITableSceneHost* GetGameApp() const { return m_pApp; }
    void SetGameApp(ITableSceneHost* pApp) { m_pApp = pApp; }
    // The state holder; null without an application.
    CGameInfo* GetGameInfo() const;

    // [Set-up]
    void ConfigureScreen() override;
    void LoadCursors() override;
    void LoadResources() override;
    void InitScene() override;
    void OnGameBegin() override;
    void OnTimer(UINT nTimerId) override;
    int OnGameMessage(int nMessage, void* pData, UINT nTarget) override;
    void OnLayout() override;
    void OnDeviceResize(int nWidth, int nHeight) override;
    void OnHiddenCommand() override;
    int ShowTip(const char* pszText) override;
    int HideTip() override;

    // [Creation]
    virtual void CreateControls();
    virtual void CreateCardSprites();
    virtual void CreateSeats();
    virtual void CreateCountdown();
    virtual void CreateResultBox();
    virtual void CreateOtherControls() {}

    // [Chairs] -1 for a chair or seat outside 0..3.
    virtual int GetChairOfSeat(int nSeat);
    virtual int GetSeatOfChair(int nChair);
    virtual int PrevChairInTurn(int nChair);
    virtual int NextChair(int nChair);
    virtual int OppositeChair(int nChair);
    virtual int PrevChair(int nChair);
    virtual int ChairAtSeat0();
    virtual int ChairAtSeat1();

    // A picture button: a tip text (trimmed, not empty) shows and hides the tip box on hover.
    CImageButton* CreateImageButton(const char* pszImage, int nMessage, const char* pszTip, int nDrawFlags);
    void CreateDragButton();

    // [Layout]
    void ResetTable();
    void Layout();
    void ShowIdleButtons();
    void HideIdleButtons();
    // Message 210015: hides the idle buttons while the sort button shows, else shows them.
    void ToggleIdleButtons();
    // The own chair's cards may be shown: not a watcher, or one the player let see them.
    int IsOwnVisibleChair(int nChair);
    void MarkReady(int nChair) override;
    int GetWallCount() const;

    // [Sounds]
    void NextMusic();
    void PlayMusic();
    void BringToFront();
    // Program folder + "sound\\" + name + "\\".
    void SetSoundFolder(const char* pszName);
    void PlaySoundFile(const char* pszFile);
    void PlayTableSound(TableSound nSound);
    // The countdown speaks 5 down to 0 while its voice flag is on.
    void PlayCountdownVoice(int nValue);
    // Who speaks when: the own seat at the click of peng or gang (and the
    // automatic claims); a claimer's meld on its notification (chi always,
    // peng and gang unless he is the own player, who heard it at the click);
    // the chair whose card is turned up, drawn or discarded; the winner by
    // kind; seat of chair 0 for a drawn round.
    void SpeakOwnClaim(int nKind);
    void SpeakClaimNotice(int nChair, int nKind);
    void SpeakCard(int nChair, int nCard);
    void SpeakWinner(int nChair, int bHeavenHu, int bEarthHu, int bBigHu);
    void SpeakDrawnRound();
    // Flips the voice language of the scene and every seat.
    void ToggleVoiceLanguage();

    // [Countdown timer] on the hosting window.
    // nMs 0: the scene's tick, COUNTDOWN_TIMER_MS unless set shorter for
    // unattended runs that must go faster.
    void StartCountdownTimer(UINT nMs = 0);
    void SetCountdownTickMs(UINT nMs) { m_nCountdownTickMs = nMs ? nMs : COUNTDOWN_TIMER_MS; }
    void KillCountdownTimer();

    // [Table]
    int GetTableWidth() override { return GetViewWidth(); }
    int GetTableHeight() override { return GetViewHeight(); }
    int IsMeldRowLayout() override;
    CCardSprite* TakeFromWall(int nCard) override;
    CCardSprite* GetClaimCard() override;
    // Null for an index outside 0..116.
    CCardSprite* GetCardSprite(int nIndex) const;
    // The sprite carrying the card id; null for none or an id outside 0..116.
    CCardSprite* FindCardSprite(int nCard) const;
    // Null for a chair outside 0..3.
    CSeatArea* GetSeat(int nChair) const;
    CSeatArea* GetOwnSeat() const { return GetSeat(m_nOwnChair); }

    // ---- Operations, claims and countdown ----
    // (TableSceneOps.cpp, TableSceneOpsCountdown.cpp)
    // Game messages of the play beyond those of TableMessage.
    enum PlayMessage : int {
        TMSG_FIRST_BUTTON = 210001,
        TMSG_LAST_BUTTON = 210016,
        TMSG_FIRST_WIDGET = 210017,
        TMSG_LAST_WIDGET = 210024,
        TMSG_FIRST_SCENE = 210025,
        TMSG_DEAL_END = 210027,
        TMSG_RESTORE_SEATS = 210028,
        TMSG_CARD_TURNED = 210029,
        TMSG_MELD_SOUND = 210031,
        TMSG_MAIN_ACTION = 210034,
        TMSG_WINDOW_OVER = 210035,
        TMSG_SETTLEMENT = 210037,
        TMSG_RESET_IF_IDLE = 210038,
        TMSG_STALL = 210039,
        TMSG_ONLINE_LIST = 210040,
        TMSG_REVEAL_HANDS = 210041,
        TMSG_DISCARD_RETRY = 210043,
        TMSG_LAYOUT_NOW = 210045,       // after a restore: every card on its slot at once
        TMSG_RELAYOUT = 210046,         // after a change: the cards whose motion ended go on to their slots
        TMSG_LAST_SCENE = 210046,
    };
    // What the play needs of the application besides ITableSceneHost.
    void SetPlayHost(ITablePlayHost* pHost) { m_pPlayHost = pHost; }
    virtual int OnButtonEvent(int nMessage, void* pData);
    virtual int OnWidgetMessage(int nMessage, void* pData);
    virtual int OnSceneMessage(int nMessage, void* pData);
    // The own chair's offer: the buttons, and the automatic peng and gang.
    void ShowOperateButtons(int nBits);
    void HideOperateButtons();
    void EnableOperateButton(int nButton);
    // Enabled, on a visible bar.
    int IsOperateButtonOn(int nButton) const;
    void OnChiButton();
    void OnChiSelected(CCardSprite* pCard);
    void DoChi(const MELD& meld);
    void OnPengButton();
    void OnGangButton();
    void DoPeng();
    void DoGang();
    void DoHu();
    void DoPass();
    void DoRequestCard();
    void SendReq229000();
    void OnCardDiscarded(CCardSprite* pCard, int bAutomatic);
    void BeginDiscardTurn(int nChair);
    virtual void MoveCountdownTo(int nChair);
    virtual void UpdateCursor();
    void StopCountdown();
    // The countdown ran out (also a pass notice): what the turn asks for.
    void OnMainAction();
    // Auto-play's choice.
    void AutoAct();
    void ReportOperateFailed();
    int AnyCardMoving() const;
    // A claim's effect still grows or fades over the table.
    int AnyEffectPlaying() const;
    // Countdown ticks (timer 10000), idle checks and auto-play.
    void AutoPlayTick();
    void ToggleAutoPlay();
    int IsAutoPlay() const { return m_bAutoPlay; }
    void ToggleSort();
    void SaveScreenshot();
    void OnStartButton();
    void ResetSeatsIfIdle();
    void RequestSeeCards();
    // A watcher's see-cards button shows.
    int IsSeeCardsOffered() const;
    // The chat command "/check online".
    void CheckOnline();
    void SendGameDataKind(int nKind);
    int IsCountdownShown() const;

    // ---- Notifications, restore and settlement ----
    // (TableSceneNotify.cpp, TableSceneNotifyRestore.cpp, TableSceneSettlement.cpp)
    void OnGameStart() override;
    void SetLastResult(const RoundResult& result) override;
    void OnRoundResult() override;
    void OnCardDrawn(const CardDiscardedNotifyBody& body) override;
    void OnHandUpdate(const OwnHandNotifyBody& body) override;
    void OnCardTurned(const CardTurnedNotifyBody& body, int bRestore) override;
    void OnPassNotify() override;
    void OnPengNotify(const MeldNotifyBody& body) override;
    void OnChiNotify(const MeldNotifyBody& body) override;
    void OnGangNotify(uint32_t nId, const MeldNotifyBody& body) override;
    void OnGameData(const GameDataNotice& notice) override;
    void OnCardGiven(const CardGivenNotifyBody& body) override;
    void HideCountdown() override;
    void ShowRoundHeader();
    void AnimateDeal();
    // After the deal: the countdown, the dealt melds and the first card.
    void RestoreSeats();
    // A notification of the round that comes while the deal still runs (the
    // server plays on without waiting for the deal's animation): the deal
    // ends at once, as its last steps would end it, so that the notification
    // is checked against a table that holds the dealt melds and the first card.
    void FinishDeal();
    // The table rebuilt from the state holder; bResumed after a reconnect.
    virtual void RestoreTable();
    void RestoreTable(int bResumed);
    // The deal and the meld effects end where they are.
    void EndAnimations();
    // The deal runs: its cards are on their way and the first card is still to come.
    int IsDealing() const { return m_bDealing; }
    void ReleaseNextNotification();
    enum MeldEffect : int { MELD_EFFECT_PENG = 1, MELD_EFFECT_GANG = 2, MELD_EFFECT_CHI = 8 };
    void ShowMeldEffect(int nChair, int nType);
    void ApplyFlip(CEntity* pPicture);
    void ShowDrawRound();
    void ShowWinRound();
    void RevealHands();
    void ShowSettlement();
    // What the settlement box shows, as drawn.
    struct SettlementText {
        int x;
        int y;
        CString strText;
    };
    const CSettlementLayout& GetSettlementLayout() const { return m_settlement; }
    const std::vector<SettlementText>& GetSettlementTexts() const { return m_settlementTexts; }
    const RoundResult& GetLastResult() const { return m_lastResult; }

    // [Widgets] entities and widgets belong to the engine world.
    CEntity* m_pTipBox = nullptr;
    CEntity* m_pLogo = nullptr;
    CEntity* m_pGlow = nullptr;
    CEntity* m_pWaitIndicator = nullptr;
    CEntity* m_pAutoPlayLabel = nullptr;
    CEntity* m_pBaseSilverPlate = nullptr;
    CDigitStrip* m_pBaseSilverDigits = nullptr;
    CEntity* m_pResultBox = nullptr;
    CImageButton* m_pResultClose = nullptr;
    CImageButton* m_pResultContinue = nullptr;
    CEntity* m_pDrawnStamp = nullptr;
    CEntity* m_pWonStamp = nullptr;
    CImageButton* m_pStartButton = nullptr;
    CAdvancedButton* m_pSeeCardsButton = nullptr;
    CImageButton* m_pSortButton = nullptr;
    CImageButton* m_pAutoPlayButton = nullptr;
    CImageButton* m_pScreenshotButton = nullptr;
    CImageButton* m_pMandarinButton = nullptr;
    CImageButton* m_pDialectButton = nullptr;
    CAdvancedButton* m_apOperateButtons[OP_BUTTON_COUNT] = {};
    BUTTONFRAME* m_pOperateBar = nullptr;
    CDigitStrip* m_pCountdown = nullptr;
    CDigitStrip* m_pResultUnitDigits = nullptr;
    CDigitStrip* m_pResultTotalDigits = nullptr;
    CEntity* m_pDealCarrier = nullptr;
    CCardSprite* m_apCards[kCardCount] = {};
    CSeatArea* m_apSeats[kChairCount] = {};
    CAdvancedButton* m_pDragButton = nullptr;
    ResArray* m_pSkillBar = nullptr;   // ImageFrameRef left, right, middle

    // [State]
    int m_nOwnChair = 0;
    int m_bWatcher = 0;
    int m_nPlayerCount = kChairCount;
    int m_nMusicIndex = 0;
    char m_szMusicPath[260] = {};
    int m_bMandarin = 1;
    // Operation state of the play side.
    int m_nPending = 0;
    int m_bRequestAccepted = 0;
    int m_nIdleTicks = 0;
    int m_abReady[kChairCount] = {};
    int m_bSort = 1;
    MELD m_savedChi = {};
    int m_bCountdownVoice = 0;
    int m_nTimeoutCount = 0;
    int m_bAutoAutoPlay = 0;

protected:
    // A picture of the named image, hidden; null (with a log line) when the pack lacks it.
    CEntity* MakePicture(const char* pszImage, int x, int y, int nZ, const char* pszName);
    // The image's first frame; a zero frame (with a log line) when the pack lacks it.
    ImageFrameRef FindImage(const char* pszImage);
    // The chair's player name as the hall gave it; "" for an empty chair.
    CString GetPlayerName(int nChair) const;
    void FadeInButton(CControl* pButton);
    void PlaceWall();
    void LayoutButtons(int w, int h);
    void PlaceGlow();

    ITableSceneHost* m_pApp;

    // ---- play side ----
    static const int CANCEL_ALL_APPLIES = 7;
    static const int DISCARD_RETRY_MS = 3000;
    static const size_t LAST_RESULT_BYTES = 560;
    void ShowChat(const CString& strLine);
    // "<c=255>[系统]：<c=red>text\r\n".
    void ShowSystemLine(const char* pszText);
    // A format with the colours 255 and red and the chair's name.
    void ShowPlayerLine(const char* pszFormat, int nChair);
    void SetChiFace(int nFaceX);
    void ShowWaitIndicator();
    void AcceptRequest(int nPending);
    void LeaveChiMode();
    // The own held copies of the card's code (other than it); their count.
    int CollectOwnCopies(int nCard, int* pIds, int nMax) const;
    void RetryAutoDiscard();
    void RestartCountdown(int nChair);
    int IsOwnTurn() const;
    int AnySeatDisconnected() const;
    void OnCountdownOut();
    void OnIdleTick(int nIdleTicks);
    void SetAutoPlayClicks(int bOn);
    void PressButton(CControl* pButton);
    void OnKeyDownMessage(const InputState* pState);
    void OnVoiceToggle();
    int IsKnownSprite(const CCardSprite* pCard) const;
    void SettleAllOpenCards();
    void HideGlow();
    void ShowGlow();
    void ShowDisconnectedMark(int nChair, int bOn);
    // A card of the seat's chair is about to lie open: the last one is
    // settled, the buttons go, the chair is back and speaks the card.
    void OpenNextCard(CSeatArea* pSeat, int nCard);
    void OpenCountdownWindow(int nChair, const int32_t (&anBits)[kChairCount]);
    // Gives the ids to the seat's held sprites; 0, changing nothing, when
    // the seat does not hold them all.
    int PrepareMeldCards(CSeatArea* pSeat, const int* pIds, int nCount);
    int CheckClaimNotice(const MeldNotifyBody& body, int nOwnCards, int* pOwnIds);
    void FinishClaim(const MeldNotifyBody& body, int nMeldType, int nEffect, int nVoice, const int* pOwnIds);
    int HasPengOfCode(int nChair, int nCode) const;
    void ShowOnlineList(const GameDataNotice& notice);
    void OnCardTurnShown();
    void AnimateTurnedCard(CCardSprite* pCard, CSeatArea* pSeat);
    void OnDealtCard(CCardSprite* pCard);
    void OnDealEnd();
    // The dealt cards shown and every hand laid out.
    void ShowDealtHands();
    void AddDealtMeld(CSeatArea* pSeat, const MELD& meld);
    // The countdown timer started and the countdown shown.
    void ShowCountdown();
    // The state holder's cards are all valid, distinct and within the table.
    int CheckSnapshot() const;
    CCardSprite* TakeWallSprite(int nCard);
    void PlaceStartButtonAside();
    void StartWinParticles(int x, int y, int w, int h);
    void AddSettlementText(int x, int y, const CString& strText);
    void DrawSettlementColumns(CPlaneEntity& box, int nWinningCode);
    void BuildSettlement(int nWinner);
    void CloseResultBox();
    void MoveResultBox(const InputState* pState);
    void LayoutTableNow();
    void PlaceCardsAtOnce();
    // Before the table changes: what the cards are doing ends (a card given
    // two glides at once would never arrive), and afterwards the seats lay
    // them out again.
    void EndCardMotions();
    void RelayoutTable();

    ITablePlayHost* m_pPlayHost = nullptr;
    UINT m_nCountdownTickMs = COUNTDOWN_TIMER_MS;
    int m_bAutoPlay = 0;
    int m_bDealing = 0;
    int m_nChiFace = 28;
    std::vector<UINT> m_effects;
    RoundResult m_lastResult = {};
    CSettlementLayout m_settlement;
    std::vector<SettlementText> m_settlementTexts;
};
