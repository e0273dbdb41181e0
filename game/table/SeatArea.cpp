/*
 * Runs one chair's part of the table: name plate, marks and the cards it holds, passed, melded or
 * revealed. The hand anchor is measured from the plate, and many slots from the anchor, so Setup
 * and the plate's position come first. A card's state, column and row decide where it lies. A
 * change therefore goes in steps: AddCard moves the card into the seat and sets its state, a
 * grouping method rebuilds columns and rows, and LayoutCards moves the pictures. RegroupHand reads
 * the own hand back from the screen, so it must run before the layout moves anything.
 */
#include "game/table/SeatArea.h"

#include "engine/ControlRecord.h"
#include "engine/EngineSupport.h"
#include "engine/GameWorld.h"
#include "engine/MarkupTextFit.h"
#include "game/table/TableText.h"

#include <algorithm>

namespace {
const int kBindFlags = 144;
const int kLinkFlags = 114799;
// A dragged card, the open card and the ready mark, stacked in this order with the highest last.
const int kDragZ = 3000;
const int kOpenZ = 6000;
const int kMarkZ = 8000;
const int kGameAutoDiscard = 210033;
const UINT kHoverBack = 0x50ff0000;
const UINT kPickHoverBack = 0xc8ff0000;
const UINT kDarkBack = 0xc8000000;

int NonNegative(int n)
{
    return n > 0 ? n : 0;
}
}

CSeatArea::CSeatArea(CSoundPlayer& player) : m_voice(player)
{
}

void CSeatArea::OnAttach()
{
    m_pPlate = CreatePlaneEntity(CARD_RENDER_LAYER, -100, -100, 1, 1, COLOR_NONE, "姓名板");
    if (m_pPlate && m_pWorld) {
        m_pWorld->BindControl(m_pControl, m_pPlate, kBindFlags);
        m_pPlate->Show();
        m_pPlate->Update();
    }
}

int CSeatArea::Width() const
{
    return m_pTable ? m_pTable->GetTableWidth() : 0;
}

int CSeatArea::Height() const
{
    return m_pTable ? m_pTable->GetTableHeight() : 0;
}

// ---- Plate ----

void CSeatArea::Setup(int nChair, int nSeat, const char* pszName, int nWidth, int nHeight)
{
    // By seat: 0 is the left side of the table, 1 the top, 2 the right and 3 the bottom, where the
    // local player sits.
    static const double kRotations[4] = { 270, 0, 90, 0 };
    m_nChair = nChair;
    m_nSeat = nSeat;
    m_dRotation = nSeat >= 0 && nSeat < 4 ? kRotations[nSeat] : 0;
    m_strName = EscapeMarkup(pszName);
    if (PlaneRecord* pRecord = CPlaneEntity(m_pPlate).Record()) {
        CPlaneEntity(m_pPlate).Resize(nWidth, nHeight);
        m_pPlate->SetSize(nWidth, nHeight);
        // The font state goes through the fit and back into the record, so the text position kept
        // here and the font RedrawPlate draws with belong together.
        FontState state = pRecord->m_font;
        const CPoint pt = FitTextInBox(nWidth, nHeight, m_strName, state, 0, 0, 0);
        pRecord->m_font = state;
        m_nTextX = pt.x;
        m_nTextY = pt.y;
    }
    RedrawPlate();
}

// Stores the colours only; they show at the next RedrawPlate.
void CSeatArea::SetPlateColors(UINT nText, UINT nFill, UINT nBorder)
{
    m_nTextColor = nText;
    m_nFillColor = nFill;
    m_nBorderColor = nBorder;
}

// Paints from the back to the front: fill, image, border, name. It also hides the ready and banker
// marks, so a mark that should stay visible has to be shown again after a redraw or a Setup. The
// disconnected mark is left alone.
void CSeatArea::RedrawPlate()
{
    CPlaneEntity plane(m_pPlate);
    if (!plane.Record())
        return;
    plane.SetFillColor(m_plateImage.m_nImageId ? COLOR_NONE : m_nFillColor);
    plane.Fill();
    plane.SetTextColor(m_nTextColor);
    if (m_plateImage.m_nImageId)
        plane.BlitImage(0, 0, m_plateImage, m_pPlate->GetWidth(), m_pPlate->GetHeight(), 0, 1.0, COLOR_NONE);
    if (m_nBorderColor != COLOR_NONE)
        plane.DrawBorder(m_nBorderColor);
    plane.DrawText(m_nTextX, m_nTextY, m_strName);
    m_pPlate->Update();
    HideReady();
    if (m_pBanker) {
        m_pBanker->Hide();
        m_pBanker->Update();
    }
}

void CSeatArea::SetMarks(CEntity* pReady, CEntity* pBanker, CEntity* pDisconnected)
{
    m_pReady = pReady;
    m_pBanker = pBanker;
    m_pDisconnected = pDisconnected;
}

// ---- Geometry ----

SeatPoint CSeatArea::GetPlateCentre() const
{
    return m_pPlate ? SeatPoint{ m_pPlate->GetX(), m_pPlate->GetY() } : SeatPoint{ 0, 0 };
}

SeatPoint CSeatArea::GetHandAnchor() const
{
    const SeatPoint p = GetPlateCentre();
    // Half the plate's height plus half of 120: a plate 30 high gives 75, and the own hand then
    // starts 73 above the plate's centre.
    const int d = ((m_pPlate ? m_pPlate->GetHeight() : 0) + 120) / 2;
    switch (m_nSeat) {
    case 3: return { p.x, p.y - d + 2 };
    case 0: return { p.x + d, p.y };
    case 2: return { p.x - d, p.y };
    default: return { p.x, p.y + d };
    }
}

// The point at distance d in front of the anchor, towards the table's centre.
static SeatPoint Towards(int nSeat, SeatPoint a, int d)
{
    switch (nSeat) {
    case 3: return { a.x, a.y - d };
    case 0: return { a.x + d, a.y };
    case 2: return { a.x - d, a.y };
    default: return { a.x, a.y + d };
    }
}

SeatPoint CSeatArea::GetClaimSpot() const
{
    // Seat 3 with its anchor at (400, 500) gets its open card at (400, 360). The effect spot lies
    // on the same line but nearer to the hand.
    return Towards(m_nSeat, GetHandAnchor(), m_nSeat == 3 || m_nSeat == 1 ? 140 : 150);
}

SeatPoint CSeatArea::GetEffectSpot() const
{
    return Towards(m_nSeat, GetHandAnchor(), m_nSeat == 3 ? 120 : 115);
}

SeatPoint CSeatArea::GetCountdownSpot() const
{
    const SeatPoint a = GetHandAnchor();
    switch (m_nSeat) {
    case 3: return { a.x + 250, a.y };
    case 0: return { a.x, a.y + 100 };
    case 2: return { a.x, a.y - 100 };
    default: return { a.x - 100, a.y };
    }
}

SeatPoint CSeatArea::GetStampSpot() const
{
    const SeatPoint p = GetPlateCentre();
    switch (m_nSeat) {
    case 0: return { p.x, p.y - 125 };
    case 2: return { p.x, p.y + 125 };
    default: return { p.x - 125, p.y };
    }
}

// Measured from the table's edges and not from the plate, so it stays put when the plate moves.
SeatPoint CSeatArea::GetWinnerCorner() const
{
    const int w = Width(), h = Height();
    switch (m_nSeat) {
    case 0: return { 25, h / 2 + 125 };
    case 2: return { w - 25, h / 2 - 125 };
    case 3: return { w / 2 + 125, h - 25 };
    default: return { w / 2 + 125, 25 };
    }
}

SeatPoint CSeatArea::GetDealSpot(int r) const
{
    const SeatPoint a = GetHandAnchor();
    switch (m_nSeat) {
    // The own cards are spread 25 apart, with number 10 exactly on the anchor. The other seats'
    // cards overlap, 2 apart, starting 25 off the anchor.
    case 3: return { a.x + 25 * r - 250, a.y };
    case 0: return { a.x, a.y + 2 * r - 25 };
    case 2: return { a.x, a.y + 25 - 2 * r };
    default: return { a.x + 25 - 2 * r, a.y };
    }
}

SeatPoint CSeatArea::GetHandSlot(int c, int r) const
{
    const SeatPoint a = GetHandAnchor();
    // The slots depend on the number of cards or columns as well as on c, so a hand that grows or
    // shrinks moves as a whole and needs a new layout.
    const int n = NonNegative(m_nHeld);
    switch (m_nSeat) {
    // Columns are centred on the anchor and rows go upwards: with 4 columns, column 0 is 50 left
    // of the anchor, column 2 is on it, and row 3 is 81 above it.
    case 3: return { a.x + 25 * c - 25 * NonNegative(m_nColumns) / 2, a.y - 27 * (r % SEAT_COLUMN_ROWS) };
    // The other seats show one overlapping row, 2 per card: 20 cards start 25 before the anchor.
    case 0: return { a.x, a.y + 2 * c - 25 * n / 20 };
    case 2: return { a.x, a.y + 25 * n / 20 - 2 * c };
    default: return { a.x + 25 * n / 20 - 2 * c, a.y };
    }
}

SeatPoint CSeatArea::GetPassedSlot(int i) const
{
    // Passed cards are placed from the table's centre. The side seats fill columns of 4, the other
    // two rows of 11: the own card 13 is third in the second row, at (cx - 76, cy + 131).
    const int cx = Width() / 2, cy = Height() / 2;
    switch (m_nSeat) {
    case 0: return { cx + 25 * (i / 4) - 178, cy + 27 * (i % 4) - 41 };
    case 2: return { cx - 25 * (i / 4) + 178, cy - 27 * (i % 4) + 41 };
    case 3: return { cx + 27 * (i % 11) - 130, cy + 25 * (i / 11) + 106 };
    default: return { cx - 27 * (i % 11) + 130, cy - 25 * (i / 11) - 114 };
    }
}

SeatPoint CSeatArea::GetMeldSlot(int c, int r) const
{
    const SeatPoint a = GetHandAnchor(), h0 = GetHandSlot(0, 0);
    // Melds stand before the hand's first column, and column m - 1 ends up 50 away from it, which
    // leaves one column empty. With 2 melds the own ones lie 75 and 50 left of the hand. Since
    // they are measured from slot (0, 0), they move whenever the hand's size changes.
    const int m = NonNegative(m_nMeldColumns);
    switch (m_nSeat) {
    case 0: return { a.x + 27 * r, h0.y + 25 * (c - m - 1) };
    case 2: return { a.x - 27 * r, h0.y + 25 * (m - c + 1) };
    case 1: return { h0.x - 25 * c + 25 * (m + 1), a.y + 27 * r };
    default: return { h0.x + 25 * c - 25 * (m + 1), a.y - 27 * r };
    }
}

SeatPoint CSeatArea::GetMeldRowSlot(int c, int r) const
{
    const SeatPoint a = GetHandAnchor();
    // Melds and hand count as one row here, so the row is centred as a whole. For the side seats
    // the centre is that of the table's height: 4 columns on a height of 600 start at 250 for seat
    // 0 and at 350, going up, for seat 2.
    const int h = Height(), n = NonNegative(m_nColumns) + NonNegative(m_nMeldColumns);
    switch (m_nSeat) {
    case 3: return { a.x + 25 * c - 25 * (n + 1) / 2, a.y - 27 * r };
    case 1: return { a.x - 25 * c + 25 * n / 2, a.y + 27 * r };
    case 0: return { a.x + 27 * r, 25 * c + (h - 25 * n) / 2 };
    default: return { a.x - 27 * r, h - 25 * c - (h - 25 * n) / 2 };
    }
}

SeatPoint CSeatArea::GetRevealedSlot(int c, int r) const
{
    const SeatPoint a = GetHandAnchor();
    // Revealed cards start two column widths after the last meld column, so GetMeldRowSlot and
    // this method have to use the same direction for each seat.
    const SeatPoint s = GetMeldRowSlot(m_nMeldColumns > 0 ? m_nMeldColumns - 1 : 0, 0);
    switch (m_nSeat) {
    case 0: return { a.x + 27 * r, s.y + 25 * c + 50 };
    case 2: return { a.x - 27 * r, s.y - 25 * c - 50 };
    case 1: return { s.x - 25 * c - 50, a.y + 27 * r };
    default: return { s.x + 25 * c + 50, a.y - 27 * r };
    }
}

// The field in which an own card can be dragged: 10 columns give 137 + 10 to each side. The height
// of 91 is three row steps of 27 plus 10. DragCard and DropCard both measure from it, so it has to
// follow a change of m_nColumns.
void CSeatArea::UpdateHandBounds()
{
    const SeatPoint a = GetHandAnchor();
    const int b = (25 * NonNegative(m_nColumns) + 25) / 2;
    m_rcHand = { a.x - b - 10, a.y - 91, a.x + b + 10, a.y };
}

int CSeatArea::ColumnX(int nColumn) const
{
    return GetHandSlot(nColumn, 0).x;
}

// ---- Cards ----

CCardSprite* CSeatArea::GetCard(int n) const
{
    if (n < 0 || n >= GetChildCount() || !m_pWorld)
        return nullptr;
    CControlRecord* pRecord = m_pWorld->GetControl(m_children[n]);
    // The cast holds as long as the listed children are cards, which is what AddCard puts there. A
    // child whose control is gone gives null, so callers test the result.
    return pRecord ? static_cast<CCardSprite*>(pRecord->m_pWidget) : nullptr;
}

std::vector<CCardSprite*> CSeatArea::CardsInState(int nState) const
{
    // The list is a copy in the order the cards joined the seat, so a caller may change states or
    // move cards while it walks through it.
    std::vector<CCardSprite*> cards;
    for (int i = 0; i < GetChildCount(); ++i)
        if (CCardSprite* pCard = GetCard(i))
            if (pCard->m_nState == nState)
                cards.push_back(pCard);
    return cards;
}

std::vector<CCardSprite*> CSeatArea::HeldCards() const
{
    return CardsInState(CARD_HELD);
}

CCardSprite* CSeatArea::FindHeld(int nCard) const
{
    for (CCardSprite* pCard : HeldCards())
        if (pCard->m_nCard == nCard)
            return pCard;
    return nullptr;
}

CCardSprite* CSeatArea::FindOpenCard() const
{
    const std::vector<CCardSprite*> open = CardsInState(CARD_OPEN);
    return open.empty() ? nullptr : open.front();
}

int CSeatArea::GetHeldIds(int* pOut, int nMax) const
{
    int n = 0;
    for (CCardSprite* pCard : HeldCards())
        if (n < nMax)
            pOut[n++] = pCard->m_nCard;
    return n;
}

// Takes the card out of the list, the plate's linked pictures and the control's parent. The column
// records are not touched: they go on pointing at the card until a grouping method or ClearSeat
// rebuilds them.
int CSeatArea::RemoveCard(CCardSprite* pCard)
{
    if (!pCard || std::find(m_children.begin(), m_children.end(), pCard->GetControlId()) == m_children.end())
        return 0;
    RemoveCycleChild(pCard->GetControlId());
    if (m_pPlate && pCard->m_pPicture)
        m_pPlate->UnlinkChild(pCard->m_pPicture->GetId());
    if (CControlRecord* pRecord = pCard->GetControlRecord())
        pRecord->m_nParentId = 0;
    m_nHeld = static_cast<int>(HeldCards().size());
    return 1;
}

void CSeatArea::AddCard(CCardSprite* pCard, int nState, int nColumn, int nRow)
{
    if (!pCard || !m_pWorld)
        return;
    CControlRecord* pRecord = pCard->GetControlRecord();
    // A card coming from another seat leaves that one first, so its list and held count are right
    // before this seat takes over. The parent may also be a control that is no seat, hence the
    // dynamic_cast.
    if (pRecord && pRecord->m_nParentId && pRecord->m_nParentId != GetControlId())
        if (CControlRecord* pOld = m_pWorld->GetControl(pRecord->m_nParentId))
            if (auto* pOldSeat = dynamic_cast<CSeatArea*>(pOld->m_pWidget))
                pOldSeat->RemoveCard(pCard);
    // A card that is here already only changes its state, for example from held to open; joining
    // and linking it a second time would repeat work done once.
    const int bNew = std::find(m_children.begin(), m_children.end(), pCard->GetControlId()) == m_children.end();
    if (bNew) {
        AddCycleChild(pCard);
        if (m_pPlate && pCard->m_pPicture)
            m_pWorld->LinkChildEntity(m_pPlate, pCard->m_pPicture, kLinkFlags);
    }
    pCard->m_nOwner = m_nChair;
    pCard->m_nSeat = m_nSeat;
    pCard->m_nState = nState;
    switch (nState) {
    case CARD_OPEN:
        pCard->m_nColumn = 0;
        break;
    case CARD_PASSED:
        // The running number is the card's place among the passed cards. Each call with
        // CARD_PASSED uses up one, so a card must be passed once only.
        pCard->m_nColumn = m_nPassed++;
        pCard->m_bMovable = 0;
        break;
    case CARD_IN_MELD:
        pCard->m_nColumn = nColumn;
        pCard->m_nRow = nRow;
        pCard->m_bDragging = pCard->m_bMovable = 0;
        break;
    default:
        break;
    }
    // Counted anew rather than adjusted, since the card may have come into the hand, left it, or
    // done neither.
    m_nHeld = static_cast<int>(HeldCards().size());
    pCard->Refresh();
}

CCardSprite* CSeatArea::TakeMeldCard(int nCard, int bFromWall, int bClaimed)
{
    if (!IsValidCard(nCard))
        return nullptr;
    CCardSprite* pCard = nullptr;
    // A meld card has one of three sources: the wall, the open card being claimed, or this hand.
    // The open card is taken only if its id is the one asked for, so a claim that does not match
    // the table is logged and not guessed.
    if (bFromWall) {
        pCard = m_pTable ? m_pTable->TakeFromWall(nCard) : nullptr;
    } else if (bClaimed) {
        CCardSprite* pOpen = m_pTable ? m_pTable->GetClaimCard() : nullptr;
        pCard = pOpen && pOpen->m_nCard == nCard ? pOpen : nullptr;
    } else {
        pCard = FindHeld(nCard);
    }
    if (!pCard) {
        WriteGameLog("组牌%d找不到!", nCard);
        return nullptr;
    }
    pCard->m_bClaimed = bClaimed && !bFromWall;
    pCard->m_bFaceUp = 1;
    return pCard;
}

// Opens the next meld column with the given cards. A null entry leaves its row empty without being
// counted: {A, null, C} fills rows 0 and 2 and gives nCount 2. The type is left for the caller to
// set, because the column is reset here.
void CSeatArea::StartMeldColumn(CCardSprite* const* ppCards, int nCount, int nPoints)
{
    if (m_nMeldColumns >= SEAT_MAX_COLUMNS) {
        WriteGameLog("组牌列已满!");
        return;
    }
    MeldColumn& column = m_meldColumns[m_nMeldColumns];
    column = {};
    column.nPoints = nPoints;
    for (int i = 0; i < nCount && i < SEAT_COLUMN_ROWS; ++i) {
        column.apCards[i] = ppCards[i];
        if (ppCards[i]) {
            AddCard(ppCards[i], CARD_IN_MELD, m_nMeldColumns, i);
            ++column.nCount;
        }
    }
    ++m_nMeldColumns;
}

void CSeatArea::AddDeclared(CCardSprite* pCard, int nType, double dAlpha, int nPoints)
{
    if (!pCard)
        return;
    // The last column of the same type and class, while it has room.
    auto sameClass = [&](const MeldColumn& column) {
        const CCardSprite* pFirst = column.apCards[0];
        if (!pFirst || column.nType != nType || column.nCount >= SEAT_COLUMN_ROWS)
            return false;
        return nType == MELD_EXTRA || IsJiangCard(pFirst->m_nCard) == IsJiangCard(pCard->m_nCard);
    };
    int nColumn = -1;
    // Runs from the newest column back. -2 marks a column of the right type that is full or of the
    // other class; being negative like -1, it lets the search go on, and if nothing fits a new
    // column is opened.
    for (int c = m_nMeldColumns - 1; c >= 0 && nColumn < 0; --c)
        if (m_meldColumns[c].nType == nType)
            nColumn = sameClass(m_meldColumns[c]) ? c : -2;
    if (nColumn < 0) {
        StartMeldColumn(&pCard, 1, nPoints);
        if (m_nMeldColumns > 0)
            m_meldColumns[m_nMeldColumns - 1].nType = nType;
    } else {
        MeldColumn& column = m_meldColumns[nColumn];
        // nCount is the next free row, as declared columns are filled without gaps.
        column.apCards[column.nCount] = pCard;
        AddCard(pCard, CARD_IN_MELD, nColumn, column.nCount);
        ++column.nCount;
        column.nPoints += nPoints;
    }
    // The layout sets no alpha for melded cards, so this value stays.
    pCard->SetAlpha(dAlpha);
}

// Turns a meld announced for this chair into cards on the table. The cards are fetched first, then
// put into a new column or added to an existing one, then the meld is recorded and the hand is
// closed up. An unknown type is logged and not recorded.
void CSeatArea::AddMeld(int nCard0, int nCard1, int nCard2, int nCard3, int nChair, int nType, int bFromWall)
{
    const int bClaimedMeld = nType == MELD_PENG || nType == MELD_CHI_PAIR || nType == MELD_CHI_RUN
        || nType == MELD_GANG || nType == MELD_GANG_ON_PENG;
    CCardSprite* apCards[4] = {};
    const int anIds[4] = { nCard0, nCard1, nCard2, nCard3 };
    // How many of the ids have to be fetched. A gang on a peng brings one card, because the other
    // three lie on the table already.
    const int nCount = nType == MELD_SINGLE || nType == MELD_EXTRA ? 1
        : nType == MELD_CHI_PAIR ? 2
        : nType == MELD_GANG_ON_PENG ? 1
        : nType == MELD_PENG || nType == MELD_CHI_RUN ? 3 : 4;
    for (int i = 0; i < nCount; ++i)
        apCards[i] = TakeMeldCard(anIds[i], bFromWall, bClaimedMeld && i == 0);
    switch (nType) {
    case MELD_SINGLE: AddDeclared(apCards[0], nType, 0.7, 1); break;
    case MELD_EXTRA: AddDeclared(apCards[0], nType, 0.7, 3); break;
    case MELD_PENG:
    case MELD_CHI_RUN: {
        // Sorted by card code through an index array, so the column's rows do not depend on which
        // card was claimed. A card that was not found counts as code 0.
        int anKeys[3], anIndex[3] = { 0, 1, 2 };
        for (int i = 0; i < 3; ++i)
            anKeys[i] = apCards[i] ? GetCardCode(apCards[i]->m_nCard) : 0;
        SortPairsByKey(anIndex, anKeys, 3);
        CCardSprite* apSorted[3] = { apCards[anIndex[0]], apCards[anIndex[1]], apCards[anIndex[2]] };
        StartMeldColumn(apSorted, 3, 1);
        break;
    }
    case MELD_CHI_PAIR: {
        // The card from the hand goes to row 0 and the claimed one to row 1 above it.
        CCardSprite* apPair[2] = { apCards[1], apCards[0] };
        StartMeldColumn(apPair, 2, 0);
        break;
    }
    case MELD_DEALT_FOUR: StartMeldColumn(apCards, 4, 8); break;
    case MELD_GANG: StartMeldColumn(apCards, 4, 6); break;
    case MELD_GANG_ON_PENG: {
        int nColumn = 0;
        // Looks for the peng with the same card code. The new card becomes its row 3 and the
        // column's points rise from 1 to 6; the column keeps MELD_PENG as its type.
        for (int c = 0; c < m_nMeldColumns; ++c)
            if (m_meldColumns[c].nType == MELD_PENG && m_meldColumns[c].apCards[0] && apCards[0]
                && GetCardCode(m_meldColumns[c].apCards[0]->m_nCard) == GetCardCode(apCards[0]->m_nCard)) {
                nColumn = c;
                break;
            }
        if (apCards[0] && nColumn < m_nMeldColumns) {
            MeldColumn& column = m_meldColumns[nColumn];
            column.apCards[3] = apCards[0];
            column.nCount = 4;
            column.nPoints = 6;
            AddCard(apCards[0], CARD_IN_MELD, nColumn, 3);
        }
        break;
    }
    default:
        WriteGameLog("不认识的组牌类型%d", nType);
        return;
    }
    // The types left out here have been dealt with: AddDeclared sets the type itself, and a gang
    // on a peng opens no column.
    if (nType != MELD_SINGLE && nType != MELD_EXTRA && nType != MELD_GANG_ON_PENG && m_nMeldColumns > 0)
        m_meldColumns[m_nMeldColumns - 1].nType = nType;
    m_melds.push_back(MakeMeld(nType, nChair, nCard0, nCard1, nCard2, nCard3));
    // The cards used have left the hand. The columns are read from the old positions first, and
    // the layout then closes the gaps.
    RegroupHand();
    LayoutCards();
}

// Files open cards nobody claimed: jiang and bing cards are declared as singles for 1 point, extra
// cards for 3, and the others join the passed cards. Unlike AddMeld, this adds nothing to m_melds.
void CSeatArea::SettleOpenCards()
{
    for (CCardSprite* pCard : CardsInState(CARD_OPEN)) {
        if (IsJiangCard(pCard->m_nCard) || IsBingCard(pCard->m_nCard))
            AddDeclared(pCard, MELD_SINGLE, 0.7, 1);
        else if (IsExtraKindCard(pCard->m_nCard))
            AddDeclared(pCard, MELD_EXTRA, 0.7, 3);
        else
            AddCard(pCard, CARD_PASSED, 0, 0);
    }
    LayoutCards();
}

void CSeatArea::ReleaseOpenCard(CCardSprite* pCard)
{
    // The card has to be this seat's own already; a card of another seat is left where it is.
    if (!pCard || std::find(m_children.begin(), m_children.end(), pCard->GetControlId()) == m_children.end())
        return;
    AddCard(pCard, CARD_OPEN, 0, 0);
    RegroupHand();
    LayoutCards();
}

void CSeatArea::InsertIntoColumns(CCardSprite* pCard)
{
    const int nCode = GetCardCode(pCard->m_nCard);
    auto columnCode = [this](int c) {
        return m_columns[c].apCards[0] ? GetCardCode(m_columns[c].apCards[0]->m_nCard) : 0;
    };
    // The default is a new column at the right end. Once the player has arranged the hand by a
    // drop, a new card goes there and no longer into code order.
    int nTarget = m_nColumns;
    if (!m_bArranged && m_nColumns > 0 && nCode <= columnCode(m_nColumns - 1))
        for (int c = 0; c < m_nColumns; ++c)
            if (columnCode(c) >= nCode) {
                nTarget = c;
                break;
            }
    if (nTarget < m_nColumns && columnCode(nTarget) == nCode && m_columns[nTarget].nRows < SEAT_COLUMN_ROWS) {
        HandColumn& column = m_columns[nTarget];
        pCard->m_nColumn = nTarget;
        pCard->m_nRow = column.nRows;
        column.apCards[column.nRows++] = pCard;
        return;
    }
    if (m_nColumns >= SEAT_MAX_COLUMNS) {
        WriteGameLog("手牌列已满!");
        nTarget = m_nColumns - 1;
    } else {
        if (nTarget < m_nColumns && columnCode(nTarget) == nCode)
            ++nTarget;   // a fifth card of a code: a column of its own beside it
        // Goes from the right end inwards so that no column is overwritten before it is copied.
        // The cards carry their column number too, and it has to move with them.
        for (int c = m_nColumns; c > nTarget; --c) {
            m_columns[c] = m_columns[c - 1];
            for (int r = 0; r < m_columns[c].nRows; ++r)
                m_columns[c].apCards[r]->m_nColumn = c;
        }
        ++m_nColumns;
        m_columns[nTarget] = {};
    }
    HandColumn& column = m_columns[nTarget];
    pCard->m_nColumn = nTarget;
    pCard->m_nRow = column.nRows % SEAT_COLUMN_ROWS;
    column.apCards[pCard->m_nRow] = pCard;
    column.nRows = std::min(column.nRows + 1, SEAT_COLUMN_ROWS);
}

void CSeatArea::TakeCard(CCardSprite* pCard)
{
    if (!pCard)
        return;
    // First, because it counts the held cards, and the column and slot below depend on that count.
    AddCard(pCard, CARD_HELD, 0, 0);
    pCard->m_nRow = 0;
    if (m_nSeat == SEAT_OWN) {
        pCard->m_bFaceUp = 1;
        pCard->m_bMovable = 1;
        pCard->Refresh();
        // This sets column and row but does not move the picture. A layout has to follow before
        // the next RegroupHand, which would otherwise read the card's old screen position.
        InsertIntoColumns(pCard);
        UpdateHandBounds();
        return;
    }
    // The newest card is the last of the row: the fifth held card gets column 4.
    pCard->m_nColumn = m_nHeld - 1;
    pCard->SetRotation(m_dRotation);
    const SeatPoint slot = GetHandSlot(pCard->m_nColumn, 0);
    pCard->MoveCardTo(slot.x, slot.y, CARD_MOVE_FACE_DOWN, 200);
}

// Gives the held cards their ids in the order they joined the seat. The columns are not changed,
// so SortHand has to follow to put the hand in order.
void CSeatArea::SetHandCards(const int* pIds, int n)
{
    int i = 0;
    for (CCardSprite* pCard : HeldCards()) {
        if (i >= n || !pIds)
            break;
        if (!IsValidCard(pIds[i])) {
            WriteGameLog("手牌%d不正确!", pIds[i]);
            // The bad id uses up its card as well: that card stays as it was and the later ids
            // keep their places.
            ++i;
            continue;
        }
        pCard->m_nCard = pIds[i++];
        pCard->m_bFaceUp = 1;
        pCard->m_bMovable = 1;
        pCard->Refresh();
    }
}

// Turns held cards into revealed ones. Cards already used leave the local list, so none is taken
// twice, even for repeated ids. Columns and rows are still those of the hand until GroupRevealed
// runs.
void CSeatArea::RevealCards(const int* pIds, int n)
{
    std::vector<CCardSprite*> held = HeldCards();
    for (int i = 0; i < n && pIds && !held.empty(); ++i) {
        if (!IsValidCard(pIds[i]))
            continue;
        CCardSprite* pCard = nullptr;
        if (m_nSeat == SEAT_OWN) {
            auto it = std::find_if(held.begin(), held.end(), [&](CCardSprite* p) { return p->m_nCard == pIds[i]; });
            // The own cards are known, so the one with the id is looked up. If it is missing, the
            // last one left is shown with the id it has.
            pCard = it != held.end() ? *it : held.back();
            held.erase(it != held.end() ? it : held.end() - 1);
        } else {
            // The other seats' cards were face down, so any of them can take the id; the first one
            // left is used.
            pCard = held.front();
            held.erase(held.begin());
            pCard->m_nCard = pIds[i];
        }
        pCard->m_bFaceUp = 1;
        pCard->m_nState = CARD_REVEALED;
        pCard->Refresh();
    }
    m_nHeld = static_cast<int>(HeldCards().size());
}

// Sets the flag on passed and melded cards as well. That has no effect on the pointer, since
// IsPlayable also asks for a held card.
void CSeatArea::SetMovable()
{
    for (int i = 0; i < GetChildCount(); ++i)
        if (CCardSprite* pCard = GetCard(i))
            pCard->m_bMovable = 1;
}

void CSeatArea::ClearMovable()
{
    for (int i = 0; i < GetChildCount(); ++i)
        if (CCardSprite* pCard = GetCard(i))
            pCard->m_bMovable = 0;
}

void CSeatArea::ClearSeat()
{
    // Works from the end of the list. A child whose control is gone cannot be removed as a card,
    // so its id is dropped directly; without that the loop would never end.
    while (GetChildCount() > 0) {
        CCardSprite* pCard = GetCard(GetChildCount() - 1);
        if (pCard)
            RemoveCard(pCard);
        else
            m_children.pop_back();
    }
    m_nMeldColumns = m_nPassed = m_nHeld = m_nColumns = 0;
    std::fill(std::begin(m_columns), std::end(m_columns), HandColumn{});
    std::fill(std::begin(m_meldColumns), std::end(m_meldColumns), MeldColumn{});
    m_melds.clear();
    m_chiOptions.clear();
    m_nMode = SEAT_MODE_NORMAL;
    // The next hand is sorted by code again as its cards come in.
    m_bArranged = 0;
}

// ---- Modes ----

void CSeatArea::EnterDiscardMode()
{
    if (m_nSeat != SEAT_OWN)
        return;
    m_nMode = SEAT_MODE_DISCARD;
    // Jiang and bing cards cannot be picked for a discard. The layout then darkens them and gives
    // the others a click handler.
    for (CCardSprite* pCard : HeldCards())
        pCard->m_bSelectable = !IsJiangCard(pCard->m_nCard) && !IsBingCard(pCard->m_nCard);
    LayoutCards();
}

void CSeatArea::LeaveDiscardMode()
{
    // The mode is reset before the layout, which is what takes away the click handlers and the
    // dark colour.
    m_nMode = SEAT_MODE_NORMAL;
    for (CCardSprite* pCard : HeldCards())
        pCard->m_bSelectable = 0;
    LayoutCards();
}

// The held cards an option uses from the hand.
static bool OptionUses(const MELD& option, int nCard)
{
    // The second card counts only in a run; the claimed card is not looked at, as it does not come
    // from the hand.
    return option.card1 == nCard || (option.type == MELD_CHI_RUN && option.card2 == nCard);
}

// Offers the ways to claim the open card by a chi. At most two options are kept, and the hand is
// marked so that the layout shows the usable cards. Returns 0, with the mode back to normal, when
// nobody's open card is there to claim or no option is left.
int CSeatArea::ShowChiOptions()
{
    CCardSprite* pOpen = m_pTable ? m_pTable->GetClaimCard() : nullptr;
    if (m_nSeat != SEAT_OWN || !pOpen)
        return 0;
    int anHeld[kCardCount];
    const int nHeld = GetHeldIds(anHeld, kCardCount);
    ChiOptions options;
    CollectChiOptions(pOpen->m_nCard, m_nChair, anHeld, nHeld, options);
    m_chiOptions.clear();
    for (int i = 0; i < options.nCount && i < 2; ++i) {
        const MELD& option = options.aOptions[i];
        // The option must leave a free card in the hand to discard.
        const bool bLeavesFree = std::any_of(anHeld, anHeld + nHeld, [&](int nCard) {
            return !OptionUses(option, nCard) && !IsJiangCard(nCard) && !IsBingCard(nCard);
        });
        if (bLeavesFree)
            m_chiOptions.push_back(option);
    }
    if (m_chiOptions.empty()) {
        m_nMode = SEAT_MODE_NORMAL;
        return 0;
    }
    m_nMode = SEAT_MODE_CHI;
    for (CCardSprite* pCard : HeldCards()) {
        pCard->m_bChiCandidate = std::any_of(m_chiOptions.begin(), m_chiOptions.end(),
                                             [&](const MELD& option) { return OptionUses(option, pCard->m_nCard); });
        // The other cards stop reacting to the pointer until HideChiOptions makes them movable
        // again.
        if (!pCard->m_bChiCandidate)
            pCard->m_bMovable = 0;
    }
    LayoutCards();
    return 1;
}

const MELD* CSeatArea::FindChiOption(int nCard) const
{
    // A card that belongs to both options gives the first one.
    for (const MELD& option : m_chiOptions)
        if (OptionUses(option, nCard))
            return &option;
    return nullptr;
}

void CSeatArea::HideChiOptions()
{
    m_nMode = SEAT_MODE_NORMAL;
    // Goes through all children and not just the hand, so a card that has left the hand since then
    // loses its mark too.
    for (int i = 0; i < GetChildCount(); ++i)
        if (CCardSprite* pCard = GetCard(i)) {
            pCard->m_bChiCandidate = 0;
            pCard->m_bMovable = 1;
        }
    LayoutCards();
}

// Chooses a card for the player and sends it on; the card itself stays in place here. Columns are
// tried from the left and rows from the top, and a column of four equal cards is never broken up.
// It relies on the marks of EnterDiscardMode; if no card is marked, the bottom card of the first
// other column is sent. Returns 0 when there is none.
int CSeatArea::AutoDiscard()
{
    CCardSprite* pFallback = nullptr;
    for (int c = 0; c < m_nColumns; ++c) {
        const HandColumn& column = m_columns[c];
        if (column.bFourSame)
            continue;
        for (int r = column.nRows - 1; r >= 0; --r) {
            CCardSprite* pCard = column.apCards[r];
            if (pCard && pCard->m_bSelectable) {
                SendEngineMessage(kGameAutoDiscard, pCard, 0, 0);
                return 1;
            }
        }
        if (!pFallback)
            pFallback = column.apCards[0];
    }
    if (!pFallback)
        return 0;
    SendEngineMessage(kGameAutoDiscard, pFallback, 0, 0);
    return 1;
}

// ---- Grouping ----

void CSeatArea::BuildColumnsByCode(const std::vector<CCardSprite*>& cards)
{
    std::vector<CCardSprite*> sorted = cards;
    // Selection sort by CardCode: equal codes keep their order.
    for (size_t i = 0; i < sorted.size(); ++i) {
        size_t nMin = i;
        for (size_t j = i + 1; j < sorted.size(); ++j)
            if (GetCardCode(sorted[j]->m_nCard) < GetCardCode(sorted[nMin]->m_nCard))
                nMin = j;
        // Moves the smallest card to the front of the rest and shifts those between by one, where
        // a plain swap could change the order of equal codes.
        std::rotate(sorted.begin() + i, sorted.begin() + nMin, sorted.begin() + nMin + 1);
    }
    int nColumn = -1, nRow = 0, nLastCode = -1;
    for (CCardSprite* pCard : sorted) {
        const int nCode = GetCardCode(pCard->m_nCard);
        // A new column starts at each new code and when a column is full: codes 3, 3, 5 give
        // columns 0, 0, 1, and a fifth card of one code starts again at row 0 of the next column.
        if (nCode != nLastCode || nRow >= SEAT_COLUMN_ROWS) {
            ++nColumn;
            nRow = 0;
            nLastCode = nCode;
        }
        pCard->m_nColumn = nColumn;
        pCard->m_nRow = nRow++;
    }
}

// Rebuilds the column records of the held cards from their column and row.
static int FillColumns(const std::vector<CCardSprite*>& held, HandColumn* pColumns)
{
    std::fill(pColumns, pColumns + SEAT_MAX_COLUMNS, HandColumn{});
    int nColumns = 0;
    for (CCardSprite* pCard : held) {
        // Cards beyond the last possible column are counted into the last one, so the index stays
        // inside the array.
        const int c = std::min(pCard->m_nColumn, SEAT_MAX_COLUMNS - 1);
        HandColumn& column = pColumns[c];
        // Both callers pass a column's cards in row order, so a card's place in the record matches
        // its m_nRow.
        if (column.nRows < SEAT_COLUMN_ROWS)
            column.apCards[column.nRows++] = pCard;
        nColumns = std::max(nColumns, c + 1);
    }
    return nColumns;
}

// Puts the hand into code order, whatever the player had arranged. It does not look for columns of
// four equal cards; RegroupHand does that.
void CSeatArea::SortHand()
{
    const std::vector<CCardSprite*> held = HeldCards();
    BuildColumnsByCode(held);
    m_nColumns = FillColumns(held, m_columns);
    UpdateHandBounds();
}

// Sets only column and row of the revealed cards; the next layout moves them.
void CSeatArea::GroupRevealed()
{
    BuildColumnsByCode(CardsInState(CARD_REVEALED));
}

// Reads the own hand's columns from where the pictures are, which is how a drop by the player
// becomes a new order. Cards with the same x form a column: x values 100, 100, 125 give columns 0,
// 0, 1, and a card dropped at 112 gets a column between them. For the other seats the cards are
// just numbered in one row.
void CSeatArea::RegroupHand()
{
    std::vector<CCardSprite*> held = HeldCards();
    if (m_nSeat != SEAT_OWN) {
        for (size_t i = 0; i < held.size(); ++i) {
            held[i]->m_nColumn = static_cast<int>(i);
            held[i]->m_nRow = 0;
        }
        m_nColumns = static_cast<int>(held.size());
        return;
    }
    auto xOf = [](const CCardSprite* p) { return p->m_pPicture ? p->m_pPicture->GetX() : 0; };
    auto yOf = [](const CCardSprite* p) { return p->m_pPicture ? p->m_pPicture->GetY() : 0; };
    // Row 0 is the lowest card on screen.
    std::stable_sort(held.begin(), held.end(), [&](const CCardSprite* a, const CCardSprite* b) {
        return xOf(a) != xOf(b) ? xOf(a) < xOf(b) : yOf(a) > yOf(b);
    });
    int nColumn = -1, nRow = 0;
    for (size_t i = 0; i < held.size(); ++i) {
        // More than four cards at one x run over into the next column.
        if (i == 0 || xOf(held[i]) != xOf(held[i - 1]) || nRow >= SEAT_COLUMN_ROWS) {
            nColumn = std::min(nColumn + 1, SEAT_MAX_COLUMNS - 1);
            nRow = 0;
        }
        held[i]->m_nColumn = nColumn;
        held[i]->m_nRow = nRow++;
    }
    m_nColumns = FillColumns(held, m_columns);
    for (int c = 0; c < m_nColumns; ++c) {
        HandColumn& column = m_columns[c];
        const int nCode = column.apCards[0] ? GetCardCode(column.apCards[0]->m_nCard) : -1;
        // Four equal cards are locked together: AutoDiscard passes over the column and DropCard
        // lets no card into it.
        column.bFourSame = column.nRows == SEAT_COLUMN_ROWS
            && std::all_of(column.apCards, column.apCards + SEAT_COLUMN_ROWS,
                           [&](const CCardSprite* p) { return p && GetCardCode(p->m_nCard) == nCode; });
        for (int r = 0; r < column.nRows; ++r)
            column.apCards[r]->m_bMovable = !column.bFourSame;
    }
    UpdateHandBounds();
}

// ---- Layout ----

void CSeatArea::StyleHeldCard(CCardSprite* pCard, int bHoverColours)
{
    CControlRecord* pRecord = pCard->GetControlRecord();
    UINT nBack = COLOR_NONE;
    double dAlpha = 1.0;
    int nClick = 0;
    if (m_nMode == SEAT_MODE_NORMAL) {
        if (bHoverColours && pCard->m_bHovered) {
            nBack = kHoverBack;
            dAlpha = 0.8;
        }
    } else {
        // In the chi and discard modes a card is either pickable, with a click message, or
        // darkened without one.
        const int bPickable = m_nMode == SEAT_MODE_CHI ? pCard->m_bChiCandidate : pCard->m_bSelectable;
        if (bPickable) {
            if (bHoverColours && pCard->m_bHovered) {
                nBack = kPickHoverBack;
                dAlpha = 0.8;
            }
            nClick = m_nMode == SEAT_MODE_CHI ? CARD_MSG_CHI_CLICK : CARD_MSG_DISCARD_CLICK;
        } else {
            nBack = kDarkBack;
            dAlpha = 0.5;
        }
    }
    // Set on every layout, also to nothing: this removes the click of the previous mode and
    // restores one that Refresh cleared.
    if (pRecord)
        pRecord->SetHandler(INPUT_CLICK, nClick, nClick ? pRecord->m_nControlId : 0, nClick ? pCard : nullptr);
    pCard->SetBackColor(nBack);
    pCard->SetAlpha(dAlpha);
}

void CSeatArea::LayoutCard(CCardSprite* pCard, int bNow, int bPacked, int bHoverColours)
{
    const int nPlateZ = m_pPlate ? m_pPlate->GetZ() : 0;
    const int c = pCard->m_nColumn, r = pCard->m_nRow;
    SeatPoint slot = {};
    int nKind = CARD_MOVE_AT_ONCE;
    switch (pCard->m_nState) {
    case CARD_HELD:
        pCard->SetRotation(m_dRotation);
        StyleHeldCard(pCard, bHoverColours);
        slot = GetHandSlot(c, r);
        // Four z steps per column leave room for its four rows, and a card of a higher row lies
        // behind the one below it. With plate z 10, column 2 and row 1 get 10 + 8 - 1 + 104 = 121.
        pCard->SetZ(nPlateZ + 4 * c - r + 104);
        break;
    case CARD_OPEN:
        pCard->SetRotation(m_nSeat == 3 || m_nSeat == 1 ? 90 : 0);
        pCard->SetAlpha(1.0);
        pCard->SetBackColor(COLOR_NONE);
        slot = GetClaimSpot();
        pCard->SetZ(kOpenZ);
        break;
    case CARD_PASSED:
        pCard->SetRotation(m_nSeat == 3 ? 90 : 0);
        pCard->SetBackColor(COLOR_NONE);
        pCard->SetAlpha(1.0);
        // Seat 0 fills its columns downwards and seat 2 upwards, so z rises for one and falls for
        // the other: in both, the lower card on screen covers the one above it.
        pCard->SetZ(m_nSeat == 2 ? 700 - c : m_nSeat == 0 ? 700 + c : 600 + c);
        slot = GetPassedSlot(c);
        break;
    case CARD_IN_MELD:
        slot = bPacked ? GetMeldRowSlot(c, r) : GetMeldSlot(c, r);
        pCard->SetRotation(m_nSeat == 0 ? 0 : m_dRotation);
        pCard->SetZ(nPlateZ + c - r + 50);
        // Melds are the one state that glides, and only when the caller does not want the cards
        // placed at once.
        nKind = bNow ? CARD_MOVE_AT_ONCE : CARD_MOVE_GLIDE;
        break;
    case CARD_REVEALED:
        pCard->SetRotation(m_nSeat == 0 ? 0 : m_dRotation);
        slot = GetRevealedSlot(c, r);
        pCard->SetZ(nPlateZ + 4 * c - r + 104);
        break;
    default:
        WriteGameLog("不认识的牌状态");
        // A card in any other state, including one still marked as in the wall, is logged and
        // stays where it is.
        return;
    }
    pCard->MoveCardTo(slot.x, slot.y, nKind, 30);
}

void CSeatArea::LayoutCards()
{
    const int bPacked = m_pTable && m_pTable->IsMeldRowLayout();
    for (int i = 0; i < GetChildCount(); ++i) {
        CCardSprite* pCard = GetCard(i);
        // A dragged card follows the pointer and a moving one finishes its glide. Placing either
        // here would end that movement, as MoveCardTo cancels a running move.
        if (!pCard || pCard->m_bDragging || (m_pWorld && m_pWorld->HasApplyForEntity(pCard->GetEntityId())))
            continue;
        LayoutCard(pCard, 0, bPacked, 1);
    }
}

// Places every card, even one that is gliding or being dragged, and leaves out the hover colours.
void CSeatArea::LayoutCardsNow(int bPackedMelds)
{
    for (int i = 0; i < GetChildCount(); ++i)
        if (CCardSprite* pCard = GetCard(i))
            LayoutCard(pCard, 1, bPackedMelds, 0);
}

// ---- Drag and drop ----

int CSeatArea::AnyOtherCardMoving(const CCardSprite* pCard) const
{
    for (int i = 0; i < GetChildCount(); ++i) {
        const CCardSprite* pOther = GetCard(i);
        if (pOther && pOther != pCard && m_pWorld && m_pWorld->HasApplyForEntity(pOther->GetEntityId()))
            return 1;
    }
    return 0;
}

int CSeatArea::DragCard(CCardSprite* pCard, const InputState& state)
{
    // Another card's movement stops a drag from beginning, but not one that is already going on.
    if (m_nSeat != SEAT_OWN || !pCard || (AnyOtherCardMoving(pCard) && !pCard->m_bDragging))
        return 0;
    pCard->m_bDragging = 1;
    // The pointer may leave the hand's field; the card stays at its edge, so a drop starts from a
    // position DropCard can measure.
    const int x = std::clamp(state.m_nX, static_cast<int>(m_rcHand.left), static_cast<int>(m_rcHand.right));
    const int y = std::clamp(state.m_nY, static_cast<int>(m_rcHand.top), static_cast<int>(m_rcHand.bottom));
    pCard->SetZ(kDragZ);
    pCard->MoveCardTo(x, y, CARD_MOVE_AT_ONCE, 0);
    m_drag = state;
    return 1;
}

// Decides where a released card belongs and moves its picture there; the grouping is left to the
// caller. 1 means the new position counts and RegroupHand should read it, 0 that the card went
// home. With 4 columns around x 400 the field runs from 328 to 472 and the columns stand at 350,
// 375, 400 and 425.
int CSeatArea::DropCard(CCardSprite* pCard, int x, int y)
{
    if (!pCard)
        return 0;
    m_drag = {};
    const int L = m_rcHand.left, R = m_rcHand.right, B = m_rcHand.bottom;
    int nTarget = -1;
    if (x < L + 23) {
        // Near an edge the card is put outside the outermost column and so gets a column of its
        // own.
        pCard->MoveCardTo(L + 10, B, CARD_MOVE_AT_ONCE, 0);
        return 1;
    }
    if (x > R - 23) {
        pCard->MoveCardTo(R - 10, B, CARD_MOVE_AT_ONCE, 0);
        return 1;
    }
    if (x < L + 35) {
        nTarget = 0;
    } else if (x > R - 35) {
        nTarget = m_nColumns - 1;
    } else {
        const int d = x - L - 35;
        // In the example, x 365 gives d = 2: between two columns, so the card stays and becomes a
        // column there. x 378 gives d = 15, which is past the gap and means column 15 / 25 + 1 =
        // 1, at 375.
        if (d % 25 < 12) {
            pCard->MoveCardTo(x, y, CARD_MOVE_AT_ONCE, 0);
            return 1;
        }
        nTarget = d / 25 + 1;
    }
    if (nTarget < 0 || nTarget >= m_nColumns) {
        pCard->MoveCardTo(x, y, CARD_MOVE_AT_ONCE, 0);
        return 1;
    }
    const HandColumn& column = m_columns[nTarget];
    // The dragged card is still listed in its old column and must not count against itself when it
    // is dropped back there.
    const int nOthers = column.nRows - (pCard->m_nColumn == nTarget ? 1 : 0);
    if (nOthers > 3 || column.bFourSame) {
        const SeatPoint home = GetHandSlot(pCard->m_nColumn, pCard->m_nRow);
        pCard->MoveCardTo(home.x, home.y, CARD_MOVE_AT_ONCE, 0);
        return 0;
    }
    // The exact x of the column makes RegroupHand join the card to it. The y is kept, since it
    // decides the row.
    pCard->MoveCardTo(ColumnX(nTarget), y, CARD_MOVE_AT_ONCE, 0);
    return 1;
}

int CSeatArea::OnMessage(MessageRecord* pRecord)
{
    switch (pRecord->m_nMessage) {
    case CARD_MSG_DROP: {
        auto* pCard = static_cast<CCardSprite*>(pRecord->m_pData);
        // A refused drop leaves the order and m_bArranged alone. The layout below runs in both
        // cases and pulls the cards onto their slots.
        if (pCard && pCard->m_pPicture && DropCard(pCard, pCard->m_pPicture->GetX(), pCard->m_pPicture->GetY())) {
            m_bArranged = 1;
            RegroupHand();
        }
        LayoutCards();
        return 0;
    }
    case CARD_MSG_LAYOUT:
        LayoutCards();
        return 1;
    case CARD_MSG_DRAG:
        if (const auto* pState = static_cast<const InputState*>(pRecord->m_pData)) {
            // The dragged card is found through the control under the pointer, not through the
            // sender. If that is no card, DragCard gets null and does nothing.
            CControlRecord* pHover = m_pWorld ? m_pWorld->GetControl(pState->m_nHoverControl) : nullptr;
            auto* pCard = pHover ? dynamic_cast<CCardSprite*>(pHover->m_pWidget) : nullptr;
            DragCard(pCard, *pState);
        }
        return 0;
    default:
        // The seat's numbers 7, 14 and 31 do not meet the cycle's 33 and 34, so both can share one
        // handler.
        return CCycleControl::OnMessage(pRecord);
    }
}

// ---- Marks ----

void CSeatArea::ShowReady()
{
    if (!m_pReady)
        return;
    // The own mark stands in the middle of the table, 180 above its lower edge; the others stand
    // on the hand.
    const SeatPoint at = m_nSeat == SEAT_OWN ? SeatPoint{ Width() / 2, Height() - 180 } : GetHandAnchor();
    m_pReady->MoveTo(at.x, at.y);
    m_pReady->SetZ(kMarkZ);
    m_pReady->Show();
    m_pReady->Update();
}

void CSeatArea::HideReady()
{
    if (m_pReady) {
        m_pReady->Hide();
        m_pReady->Update();
    }
}

void CSeatArea::ShowBanker()
{
    if (!m_pBanker)
        return;
    const SeatPoint at = GetStampSpot();
    m_pBanker->MoveTo(at.x, at.y);
    // Made invisible before it is shown, so the mark does not flash at full strength before the
    // fade begins.
    m_pBanker->SetAlpha(0);
    m_pBanker->Show();
    m_pBanker->Update();
    ApplyFade(m_pBanker, 0.02, 1.0, 0, 0, 0, nullptr, 0, 0);
}

void CSeatArea::ShowDisconnected(int bOn)
{
    if (!m_pDisconnected)
        return;
    if (!bOn) {
        // The animation is ended before the mark is hidden, so it does not go on running on a
        // hidden picture.
        CancelEntityApplies(m_pDisconnected->GetId(), 7, 0);
        m_pDisconnected->Hide();
        m_pDisconnected->Update();
        return;
    }
    SeatPoint at = GetStampSpot();
    // Shifted off the stamp spot, which the banker mark uses, because a seat can show both.
    switch (m_nSeat) {
    case 0: at = { at.x + 5, at.y - 42 }; break;
    case 2: at = { at.x, at.y + 47 }; break;
    default: at = { at.x - 42, at.y }; break;
    }
    m_pDisconnected->MoveTo(at.x, at.y);
    m_pDisconnected->Show();
    m_pDisconnected->Update();
    ApplyAnimate(m_pDisconnected, 0, -1, 0, 0, 0, nullptr, 0);
}
