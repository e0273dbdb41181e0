#pragma once
// CSeatArea: one chair's place at the table: the name plate, the ready,
// banker and disconnected marks, the card sprites the chair has in any state
// (its cycle list), and the geometry that places them: the hand in columns,
// the passed cards in rows near the centre, the melds beside the hand and
// the card open to claims in front of the seat. It also speaks with the
// voice of its player.
//
// Seats are screen positions: 3 bottom (the own chair), 0 left, 1 top,
// 2 right. Only seat 3 shows a hand face up, groups it and lets the player
// drag, drop and pick its cards.

#include "engine/InputState.h"
#include "game/core/SeatVoice.h"
#include "game/table/CardSprite.h"
#include "game/table/CycleControl.h"
#include "rules/FourColorCards.h"

#include <vector>

class CSoundPlayer;

const int SEAT_OWN = 3;
const int SEAT_MAX_COLUMNS = 21;
const int SEAT_COLUMN_ROWS = 4;

enum SeatMode : int {
    SEAT_MODE_NORMAL = 0,
    SEAT_MODE_DISCARD = 1,
    SEAT_MODE_CHI = 2,
};

// What a seat needs of the table it sits at.
class ISeatTable {
public:
    virtual ~ISeatTable() = default;
    virtual int GetTableWidth() = 0;
    virtual int GetTableHeight() = 0;
    // The melds lie in one row with the hand: no operation is pending or the round is over.
    virtual int IsMeldRowLayout() = 0;
    // A wall sprite (state 0) given the card; null when the wall is empty or the id no card.
    virtual CCardSprite* TakeFromWall(int nCard) = 0;
    // The sprite open to claims at any seat; null when there is none.
    virtual CCardSprite* GetClaimCard() = 0;
};

struct HandColumn {
    int nRows;
    int bFourSame;
    CCardSprite* apCards[SEAT_COLUMN_ROWS];
};

struct MeldColumn {
    int nCount;
    CCardSprite* apCards[SEAT_COLUMN_ROWS];
    int nPoints;
    int nType;   // the MeldType that opened the column
};

struct SeatPoint {
    int x;
    int y;
};

class CSeatArea : public CCycleControl
{
public:
    explicit CSeatArea(CSoundPlayer& player);

    int OnMessage(MessageRecord* pRecord) override;
    void OnAttach() override;

    void SetTable(ISeatTable* pTable) { m_pTable = pTable; }
    // The name is player-supplied: it is drawn as text, never as markup.
    void Setup(int nChair, int nSeat, const char* pszName, int nWidth, int nHeight);
    void SetPlateColors(UINT nText, UINT nFill, UINT nBorder);
    void SetPlateImage(const ImageFrameRef& image) { m_plateImage = image; }
    void RedrawPlate();
    // The three marks, linked to the plate.
    void SetMarks(CEntity* pReady, CEntity* pBanker, CEntity* pDisconnected);

    // [Cards]
    void AddCard(CCardSprite* pCard, int nState, int nColumn, int nRow);
    // Removes the card from the list and the plate's links; 0 when it was not here.
    int RemoveCard(CCardSprite* pCard);
    void AddMeld(int nCard0, int nCard1, int nCard2, int nCard3, int nChair, int nType, int bFromWall);
    void SettleOpenCards();
    void ReleaseOpenCard(CCardSprite* pCard);
    void TakeCard(CCardSprite* pCard);
    void SetHandCards(const int* pIds, int n);
    void RevealCards(const int* pIds, int n);
    void SetMovable();
    void ClearMovable();
    void ClearSeat();

    // [Modes]
    void EnterDiscardMode();
    void LeaveDiscardMode();
    // 1 when an option was kept (chi mode on).
    int ShowChiOptions();
    // The first kept option holding the card; null for none.
    const MELD* FindChiOption(int nCard) const;
    void HideChiOptions();
    // Posts the card to discard with game message 210033; 0 when the hand is empty.
    int AutoDiscard();

    // [Grouping and layout]
    void SortHand();
    void RegroupHand();
    void GroupRevealed();
    void LayoutCards();
    // At once, without hover colours; packed melds only when asked.
    void LayoutCardsNow(int bPackedMelds);
    // 1 when the card found a column (or a place of its own) and the hand is regrouped.
    int DropCard(CCardSprite* pCard, int x, int y);
    // 0 when the drag is refused.
    int DragCard(CCardSprite* pCard, const InputState& state);

    // [Geometry] P is the plate centre.
    SeatPoint GetPlateCentre() const;
    SeatPoint GetHandAnchor() const;
    SeatPoint GetClaimSpot() const;
    SeatPoint GetCountdownSpot() const;
    SeatPoint GetEffectSpot() const;
    SeatPoint GetStampSpot() const;
    SeatPoint GetWinnerCorner() const;
    SeatPoint GetDealSpot(int nRound) const;
    SeatPoint GetHandSlot(int nColumn, int nRow) const;
    SeatPoint GetPassedSlot(int nIndex) const;
    SeatPoint GetMeldSlot(int nColumn, int nRow) const;
    SeatPoint GetMeldRowSlot(int nColumn, int nRow) const;
    SeatPoint GetRevealedSlot(int nColumn, int nRow) const;
    void UpdateHandBounds();

    // [Marks]
    void ShowReady();
    void HideReady();
    void ShowBanker();
    void ShowDisconnected(int bOn);

    // [Voice]
    void SetVoice(const char* pszSoundFolder, int nGender, int bDialect) { m_voice.SetVoice(pszSoundFolder, nGender, bDialect); }
    void ToggleDialect() { m_voice.ToggleDialect(); }
    void PlayMeldVoice(int nKind) { m_voice.PlayMeldVoice(nKind); }
    void PlayCardVoice(int nCard) { m_voice.PlayCardVoice(nCard); }

    // [Queries]
    int GetCardCount() const { return GetChildCount(); }
    CCardSprite* GetCard(int n) const;
    // The held card with the id; null for none.
    CCardSprite* FindHeld(int nCard) const;
    CCardSprite* FindOpenCard() const;
    // The held card ids into pOut (at most nMax); their count.
    int GetHeldIds(int* pOut, int nMax) const;
    CEntity* GetPlate() const { return m_pPlate; }
    const HandColumn& GetColumn(int n) const { return m_columns[n]; }
    const MeldColumn& GetMeldColumn(int n) const { return m_meldColumns[n]; }
    const RECT& GetHandBounds() const { return m_rcHand; }

    int m_nMode = SEAT_MODE_NORMAL;
    int m_bArranged = 0;
    int m_nChair = -1;
    int m_nSeat = -1;
    double m_dRotation = 0;
    CString m_strName;
    int m_nTextX = 0;
    int m_nTextY = 0;
    UINT m_nTextColor = 0x00ff00;
    UINT m_nFillColor = COLOR_NONE;
    UINT m_nBorderColor = COLOR_NONE;
    CEntity* m_pReady = nullptr;
    CEntity* m_pBanker = nullptr;
    CEntity* m_pDisconnected = nullptr;
    int m_nMeldColumns = 0;
    int m_nPassed = 0;
    int m_nHeld = 0;
    int m_nColumns = 0;
    std::vector<MELD> m_chiOptions;
    std::vector<MELD> m_melds;

private:
    int Width() const;
    int Height() const;
    void LayoutCard(CCardSprite* pCard, int bNow, int bPacked, int bHoverColours);
    void StyleHeldCard(CCardSprite* pCard, int bHoverColours);
    // A held card of the own chair: face up and movable, placed into its column.
    void InsertIntoColumns(CCardSprite* pCard);
    // The held cards, in list order.
    std::vector<CCardSprite*> HeldCards() const;
    std::vector<CCardSprite*> CardsInState(int nState) const;
    void BuildColumnsByCode(const std::vector<CCardSprite*>& cards);
    int AnyOtherCardMoving(const CCardSprite* pCard) const;
    int ColumnX(int nColumn) const;
    void AddDeclared(CCardSprite* pCard, int nType, double dAlpha, int nPoints);
    void StartMeldColumn(CCardSprite* const* ppCards, int nCount, int nPoints);
    CCardSprite* TakeMeldCard(int nCard, int bFromWall, int bClaimed);

    ISeatTable* m_pTable = nullptr;
    CSeatVoice m_voice;
    ImageFrameRef m_plateImage = {};
    CEntity* m_pPlate = nullptr;
    HandColumn m_columns[SEAT_MAX_COLUMNS] = {};
    MeldColumn m_meldColumns[SEAT_MAX_COLUMNS] = {};
    RECT m_rcHand = {};
    InputState m_drag = {};
};
