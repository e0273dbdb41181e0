// Where the table scene puts things: the table reset, the layout after a
// resize, the idle buttons and the ready marks.

#include "game/table/TableScene.h"

namespace {
const int kCancelAppliesLevel = 7;
// Reached from alpha 0 in steps of kButtonFadeStep: 0.8 / 0.05 gives 16 steps.
const double kButtonAlpha = 0.8;
const double kButtonFadeStep = 0.05;
}

// Puts seats, cards and result pictures back to their state before a deal. InitScene calls it once
// the seats, cards and result box exist and before Layout. Empty slots are skipped, so a picture
// or sprite that could not be made does not stop the reset.
void CTableScene::ResetTable()
{
    const int w = GetViewWidth(), h = GetViewHeight();
    for (CSeatArea* pSeat : m_apSeats) {
        if (!pSeat)
            continue;
        pSeat->ClearSeat();
        pSeat->m_nTextColor = PLATE_TEXT_COLOR;
        pSeat->RedrawPlate();
    }
    for (int n = 0; n < kCardCount; ++n) {
        CCardSprite* pCard = m_apCards[n];
        if (!pCard)
            continue;
        pCard->Clear();
        // Set again after Clear, so the sprite's index equals its slot in m_apCards whatever Clear
        // does to the field.
        pCard->m_nIndex = n;
        CancelEntityApplies(pCard->GetEntityId(), kCancelAppliesLevel, 0);
        pCard->SetRotation(0);
        pCard->SetBackColor(COLOR_NONE);
        pCard->SetAlpha(1.0);
        // Z falls as the index rises: card 0 gets 200, card 10 gets 190.
        pCard->SetZ(200 - n);
        // Each card lies two pixels left of the one before: with w = 1000, card 0 goes to x = 617
        // and card 10 to 597.
        pCard->MoveCardTo(w / 2 - 2 * n + 117, h / 2, CARD_MOVE_AT_ONCE, 0);
        pCard->Refresh();
        pCard->Show();
    }
    m_bSort = 1;
    m_nPending = 0;
    m_bRequestAccepted = 0;
    m_nIdleTicks = 0;
    CEntity* const apHidden[] = { m_pDrawnStamp, m_pWonStamp, m_pGlow, m_pResultBox };
    for (CEntity* pEntity : apHidden)
        if (pEntity)
            ShowEntity(pEntity, 0);
    // A watcher loses the permission to see the cards with each reset; until it is granted again
    // IsOwnVisibleChair answers 0 for him.
    if (m_bWatcher)
        if (CGameInfo* pInfo = GetGameInfo())
            pInfo->SetSeeCardsGranted(0);
}

// Places only the sprites still in the wall. The offset uses the sprite's index, so the gaps left
// by dealt cards stay open. With w = 1024 and 80 cards in the wall, card 0 goes to 512 - 80 + 234
// = 666 and card 10 to 646; each card that leaves the wall shifts the rest one pixel right at the
// next call.
void CTableScene::PlaceWall()
{
    const int w = GetViewWidth(), h = GetViewHeight(), nWall = GetWallCount();
    for (int j = 0; j < kCardCount; ++j)
        if (m_apCards[j] && m_apCards[j]->m_nState == CARD_IN_WALL)
            m_apCards[j]->MoveCardTo(w / 2 - nWall - 2 * j + 234, h / 2, CARD_MOVE_AT_ONCE, 0);
}

// Moves the glow to the seat that owns the open card found by GetClaimCard. Without such a card,
// or with an owner outside the chairs, the glow keeps its place; its visibility is not touched
// here.
void CTableScene::PlaceGlow()
{
    CCardSprite* pCard = GetClaimCard();
    CSeatArea* pSeat = pCard ? GetSeat(pCard->m_nOwner) : nullptr;
    if (!m_pGlow || !pSeat)
        return;
    const SeatPoint spot = pSeat->GetClaimSpot();
    // Seats 1 and 3 are the top and bottom ones in Layout; the side seats need a different offset.
    const int bUpright = pSeat->m_nSeat == 1 || pSeat->m_nSeat == 3;
    MoveEntityTo(m_pGlow, spot.x + (bUpright ? -3 : -1), spot.y + (bUpright ? 1 : -3));
}

void CTableScene::LayoutButtons(int w, int h)
{
    if (m_pStartButton) {
        CGameInfo* pInfo = GetGameInfo();
        // Before the first round the start button sits in the lower middle, afterwards near the
        // right corner: on 1280 x 720 at (640, 540), then at (1160, 620). Missing game info counts
        // as no round played.
        if (!pInfo || pInfo->GetRoundCounter() < 1)
            m_pStartButton->MoveTo(w / 2, h - 180);
        else
            m_pStartButton->MoveTo(w - 120, h - 100);
    }
    if (m_pSeeCardsButton && m_pSeeCardsButton->GetEntity()) {
        const CEntity* pEntity = m_pSeeCardsButton->GetEntity();
        // Coordinates name the button's centre, so half its size keeps it flush with the lower
        // left corner.
        m_pSeeCardsButton->MoveTo(pEntity->GetWidth() / 2, h - pEntity->GetHeight() / 2);
    }
    // The row runs leftwards from the right edge in steps of 67 pixels. The two voice buttons
    // share one place because ShowIdleButtons fades in just one of them.
    struct { CImageButton* pButton; int x; } const aRow[] = {
        { m_pMandarinButton, w - 35 }, { m_pDialectButton, w - 35 }, { m_pScreenshotButton, w - 102 },
        { m_pSortButton, w - 169 },    { m_pAutoPlayButton, w - 236 },
    };
    for (const auto& item : aRow)
        if (item.pButton)
            item.pButton->MoveTo(item.x, h - 15);
}

// Positions everything from the current view size, so it can be repeated after each resize. Seats
// come first, because the operate bar, the won stamp and the glow take their places from them.
void CTableScene::Layout()
{
    const int w = GetViewWidth(), h = GetViewHeight();
    for (CSeatArea* pSeat : m_apSeats) {
        if (!pSeat || !pSeat->GetPlate())
            continue;
        CEntity* pPlate = pSeat->GetPlate();
        // Positions follow the seat as seen by the player, not the chair: 3 is his own at the
        // bottom, 0 left, 1 top, 2 right.
        switch (pSeat->m_nSeat) {
        case 3: pPlate->MoveTo(w / 2, h - 20); pPlate->SetZ(Z_OWN_PLATE); break;
        case 0: pPlate->MoveTo(20, h / 2); pPlate->SetZ(Z_PLATE); break;
        case 1: pPlate->MoveTo(w / 2, 20); pPlate->SetZ(Z_PLATE); break;
        case 2: pPlate->MoveTo(w - 20, h / 2); pPlate->SetZ(Z_PLATE); break;
        default: break;
        }
        pPlate->Update();
        pSeat->UpdateHandBounds();
        pSeat->LayoutCards();
    }
    LayoutButtons(w, h);
    if (m_pOperateBar && m_pOperateBar->GetEntity())
        if (CSeatArea* pOwn = GetOwnSeat()) {
            const SeatPoint anchor = pOwn->GetHandAnchor();
            const CEntity* pBar = m_pOperateBar->GetEntity();
            // Half the bar's size enters the sum so that its left edge stays 80 pixels right of
            // the anchor at any width: a bar 168 wide has its centre at 144 + 20 = 164, less 84.
            m_pOperateBar->MoveTo(anchor.x + (pBar->GetWidth() + 120) / 2 + 20,
                                  anchor.y - (pBar->GetHeight() + 1) / 2 - 131);
        }
    if (m_pWaitIndicator)
        MoveEntityTo(m_pWaitIndicator, w / 2, h - 261);
    PlaceWall();
    if (m_pAutoPlayLabel)
        MoveEntityTo(m_pAutoPlayLabel, w / 2, h / 2);
    if (m_pDrawnStamp)
        MoveEntityTo(m_pDrawnStamp, w / 2, h / 2);
    if (m_pWonStamp && m_pWonStamp->IsVisible()) {
        CGameInfo* pInfo = GetGameInfo();
        // GetSeat gives null for a winner outside the chairs, and the stamp then stays where it
        // is.
        if (CSeatArea* pWinner = pInfo ? GetSeat(pInfo->GetWinnerChair()) : nullptr) {
            const SeatPoint corner = pWinner->GetWinnerCorner();
            MoveEntityTo(m_pWonStamp, corner.x, corner.y);
        }
    }
    PlaceGlow();
    if (m_pBaseSilverPlate) {
        MoveEntityTo(m_pBaseSilverPlate, 100, 20);
        m_pBaseSilverPlate->SetZ(Z_BASE_SILVER);
        m_pBaseSilverPlate->Update();
    }
    if (m_pLogo) {
        m_pLogo->SetSize(440, 277);
        MoveEntityTo(m_pLogo, w / 2, h / 2);
    }
    if (m_pResultBox)
        MoveEntityTo(m_pResultBox, w / 2, h / 2);
    // A hidden countdown is left alone; a visible one follows the chair whose turn it is.
    if (m_pCountdown && m_pCountdown->IsEntityVisible())
        if (CGameInfo* pInfo = GetGameInfo())
            MoveCountdownTo(pInfo->GetCurrentChair());
}

void CTableScene::FadeInButton(CControl* pButton)
{
    if (!pButton || !pButton->GetEntity())
        return;
    // Alpha goes to 0 before Show, otherwise the button would appear at its old opacity before the
    // fade begins.
    pButton->SetAlpha(0);
    pButton->Show();
    ApplyFade(pButton->GetEntity(), kButtonFadeStep, kButtonAlpha, 0, 0, 0, nullptr, 0, 0);
}

// Tells whether the chair is the one this client sits at or watches and its cards may be seen. A
// player always may see his own; a watcher needs the granted permission, and without game info he
// gets 0.
int CTableScene::IsOwnVisibleChair(int nChair)
{
    if (nChair != m_nOwnChair)
        return 0;
    CGameInfo* pInfo = GetGameInfo();
    return !m_bWatcher || (pInfo && pInfo->GetSeeCardsGranted());
}

void CTableScene::ShowIdleButtons()
{
    // Offers the switch to the other voice: the dialect button while Mandarin is on, and the
    // reverse.
    FadeInButton(m_bMandarin ? m_pDialectButton : m_pMandarinButton);
    FadeInButton(m_pScreenshotButton);
    if (IsOwnVisibleChair(m_nOwnChair)) {
        FadeInButton(m_pSortButton);
        // A watcher who may see the cards can sort them, but gets no auto-play button, since he
        // does not play.
        if (!m_bWatcher)
            FadeInButton(m_pAutoPlayButton);
    } else {
        if (m_pSortButton)
            m_pSortButton->Hide();
        if (m_pAutoPlayButton)
            m_pAutoPlayButton->Hide();
    }
}

void CTableScene::HideIdleButtons()
{
    CImageButton* const apButtons[] = { m_pScreenshotButton, m_pSortButton, m_pDialectButton, m_pMandarinButton,
                                        m_pAutoPlayButton };
    for (CImageButton* pButton : apButtons)
        if (pButton && pButton->IsEntityVisible())
            pButton->Hide();
}

void CTableScene::ToggleIdleButtons()
{
    // The sort button's visibility stands for that of the whole group.
    if (m_pSortButton && m_pSortButton->IsEntityVisible())
        HideIdleButtons();
    else
        ShowIdleButtons();
}

void CTableScene::MarkReady(int nChair)
{
    CSeatArea* pSeat = GetSeat(nChair);
    // This test also guards the write to m_abReady below, as GetSeat returns null for an index
    // outside the chairs.
    if (!pSeat)
        return;
    m_abReady[nChair] = 1;
    // While the result box is open only the flag is kept; the plate's colour and ready mark are
    // left unchanged.
    if (m_pResultBox && m_pResultBox->IsVisible())
        return;
    pSeat->m_nTextColor = PLATE_READY_COLOR;
    pSeat->RedrawPlate();
    pSeat->ShowReady();
}
