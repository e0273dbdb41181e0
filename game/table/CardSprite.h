#pragma once
// CCardSprite: one of the table's 117 cards, a widget bound to one picture
// entity ("主牌体") that shows the card's face or its back. It knows its
// card, owner chair, seat and state; as one of the player's own held cards
// it follows the pointer (hover, right-button drag and drop, clicks in the
// discard and chi modes) and tells its seat.

#include "engine/Control.h"
#include "engine/PlaneEntity.h"

// Where a card is.
enum CardState : int {
    CARD_IN_WALL = 0,
    CARD_HELD = 1,
    CARD_OPEN = 2,       // turned up, drawn or discarded: open to claims
    CARD_PASSED = 3,
    CARD_IN_MELD = 4,
    CARD_REVEALED = 6,   // shown at the end of a round
};

// How MoveCardTo gets there.
enum CardMove : int {
    CARD_MOVE_AT_ONCE = 0,
    CARD_MOVE_GLIDE = 1,
    CARD_MOVE_GLIDE_2 = 2,
    CARD_MOVE_FACE_UP = 5,     // glides, turns face up on arrival
    CARD_MOVE_FACE_DOWN = 6,   // glides, turns face down on arrival
};

// Messages of a card (from its handlers, its moves and the scene).
enum CardMessage : int {
    CARD_MSG_DROP = 7,
    CARD_MSG_RIGHT_DRAG = 11,
    CARD_MSG_LAYOUT = 14,
    CARD_MSG_DRAG = 31,            // to the seat: the card is dragged
    CARD_MSG_FACE_UP = 31,
    CARD_MSG_FACE_DOWN = 32,
    CARD_MSG_REFRESH = 33,
    CARD_MSG_CHI_CLICK = 34,
    CARD_MSG_DISCARD_CLICK = 35,
};

const int CARD_ATLAS_PITCH = 26;   // cells of the face atlases
const int CARD_ATLAS_CELL = 25;
const int CARD_RENDER_LAYER = 4;

// The face atlas cell of a CardCode (0..34), or -1 for a code that has none.
int GetCardAtlasCell(int nCode);
// Whether a card of the seat in the state shows the vertical atlas "牌面竖".
int UsesVerticalAtlas(int nSeat, int nState);

class CCardSprite : public CControl
{
public:
    int OnMessage(MessageRecord* pRecord) override;
    void OnAttach() override;
    void Show() override;
    void Hide() override;
    // Re-routes the pointer events and sets the picture for card, face and state.
    virtual void Refresh();

    // kind is a CardMove; the speed is for the glides.
    void MoveCardTo(int x, int y, int nKind, int nSpeed);
    // The colour the picture is composed over (COLOR_NONE: none).
    void SetBackColor(UINT nColor);
    // Card, owner and seat back to none, state 0, flags cleared.
    void Clear();
    // The picture's image and source rectangle as Refresh chooses it.
    ImageFrameRef GetFaceFrame() const;
    // A movable, face-up, held card of the own seat: the pointer acts on it.
    int IsPlayable() const;

    int m_nCard = -1;
    int m_nOwner = -1;
    int m_nSeat = -1;
    int m_nState = CARD_IN_WALL;
    int m_bFaceUp = 0;
    int m_bHovered = 0;
    int m_bMovable = 0;
    int m_bDragging = 0;
    int m_nIndex = 0;
    int m_nColumn = 0;
    int m_nRow = 0;
    int m_bClaimed = 0;
    int m_bChiCandidate = 0;
    int m_bSelectable = 0;
    UINT m_nBackColor = COLOR_NONE;
    CEntity* m_pPicture = nullptr;
    UINT m_nEventId = 0;

private:
    // The message to the seat that holds the card.
    int SendToSeat(int nMessage, void* pData);
    void PlayTouchSound();
};
