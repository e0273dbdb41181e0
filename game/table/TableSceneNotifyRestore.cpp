// The table scene's deal, its rebuilding of the table from the state holder
// (re-entering, watching, reconnecting), the turned-card flip and the meld
// effects.

#include "game/table/TableScene.h"

#include "game/table/TableSceneRules.h"
#include "support/Log.h"

#include <vector>

namespace {

// A step of 50 ms within 1000 ms gives the rounds r = 0 to 19, so each seat is dealt up to 20
// cards.
const int DEAL_STEP_MS = 50;
const int DEAL_TIME_MS = 1000;
const int DEAL_CARRIER_SPEED = 10;
const int DEAL_END_MS = 200;
const int FLIP_STEP = 7;
const int TURN_SPEED = 100;
const int TURN_PAUSE_MS = 10;
// Index into m_apCards, not a card id: the deal's carrier picture starts from where this sprite's
// picture lies.
const int CARRIER_CARD = 80;
const int MELD_SOUND_MS = 100;

// Marks an id and says whether it was free.
int TakeId(std::vector<int>& seen, int nCard)
{
    // The validity test comes first because the id is then used as an index. A second sighting of
    // the same id returns 0, which is how CheckSnapshot finds a card that lies in two places.
    if (!IsValidCard(nCard) || seen[nCard])
        return 0;
    seen[nCard] = 1;
    return 1;
}

int ClampCount(int n)
{
    // A count of -3 becomes 0 and a count above kMaxHandCards is cut to it, so a loop over the
    // result stays within a row of that size.
    return n < 0 ? 0 : n > kMaxHandCards ? kMaxHandCards : n;
}

}  // namespace

// ---- deal ---------------------------------------------------------------------

void CTableScene::AnimateDeal()
{
    // The deal runs in stages: the hidden cards are put in place and shown round by round, the
    // carrier glides to the middle, then TMSG_DEAL_END leads through OnDealEnd to RestoreSeats.
    // Without a seat for the banker there is no chair to start from, so nothing is touched.
    CGameInfo* pInfo = GetGameInfo();
    CSeatArea* pBanker = pInfo ? GetSeat(pInfo->GetBanker()) : nullptr;
    if (!pBanker) {
        ZkmLog("deal refused: banker %d is no chair", pInfo ? pInfo->GetBanker() : -1);
        return;
    }
    int anHand[kMaxHandCards];
    pInfo->GetStartHand(anHand);
    // This flag keeps the deal's timed messages alive. OnDealtCard, OnDealEnd and RestoreSeats
    // return at once when it is 0.
    m_bDealing = 1;
    const UINT nEvent = BeginEvent();
    int nNext = 0;
    for (int r = 0; DEAL_STEP_MS * r < DEAL_TIME_MS; ++r) {
        // Each round starts at the banker again and walks by PrevChair, so round r gives every
        // chair its card r before any chair gets card r + 1.
        int nChair = pInfo->GetBanker();
        for (int n = 0; n < kChairCount && nNext < kCardCount; ++n, nChair = PrevChair(nChair)) {
            // The index moves on even when the sprite or the seat is missing, so a gap does not
            // shift the sprites that the later chairs receive.
            CCardSprite* pCard = m_apCards[nNext++];
            CSeatArea* pSeat = GetSeat(nChair);
            if (!pCard || !pSeat)
                continue;
            const int bOwn = nChair == m_nOwnChair && !m_bWatcher;
            // Only the player's own hand has known ids. The other seats, and all seats for a
            // watcher, get kNoCard and stay face down.
            pCard->m_nCard = bOwn && IsValidCard(anHand[r]) ? anHand[r] : kNoCard;
            pCard->m_bFaceUp = bOwn && IsValidCard(anHand[r]);
            pSeat->AddCard(pCard, CARD_HELD, r, 0);
            pCard->m_nColumn = r;
            const SeatPoint spot = pSeat->GetDealSpot(r);
            pCard->MoveCardTo(spot.x, spot.y, CARD_MOVE_AT_ONCE, 0);
            pCard->SetRotation(pSeat->m_dRotation);
            pCard->Hide();
            // The card is already in place but hidden. Its message comes after 50 * r ms, so the
            // cards of round 3 appear together at 150 ms.
            ApplyDelay(DEAL_STEP_MS * r, TMSG_DEAL_CARD, pCard, 0, 0);
        }
    }
    // The 20 columns match the 20 rounds dealt above, one card to a column. A change to the deal's
    // times has to change this number too.
    for (CSeatArea* pSeat : m_apSeats)
        if (pSeat)
            pSeat->m_nColumns = 20;
    NextEvent();
    // The carrier is only decoration: without it or its starting picture this stage stays empty
    // and the deal still ends normally.
    if (m_pDealCarrier && m_apCards[CARRIER_CARD] && m_apCards[CARRIER_CARD]->m_pPicture) {
        m_pDealCarrier->UnlinkAll();
        const CEntity* pFrom = m_apCards[CARRIER_CARD]->m_pPicture;
        MoveEntityTo(m_pDealCarrier, pFrom->GetX(), pFrom->GetY());
        ApplyMoveTo(m_pDealCarrier, 0, GetViewWidth() / 2, GetViewHeight() / 2, DEAL_CARRIER_SPEED, 0, 0, nullptr, 0);
    }
    NextEvent();
    ApplyDelay(DEAL_END_MS, TMSG_DEAL_END, nullptr, 0, 0);
    EndEvent();
    StartEvent(nEvent);
}

// The sprite arrives as a bare message pointer, so IsKnownSprite is asked before any member is
// read. A card that has left the held state since the deal began is not shown by this step.
void CTableScene::OnDealtCard(CCardSprite* pCard)
{
    if (!m_bDealing || !IsKnownSprite(pCard) || pCard->m_nState != CARD_HELD)
        return;
    if (pCard->m_nOwner == m_nOwnChair && !m_bWatcher)
        PlayTableSound(TABLE_SOUND_DEALT);
    pCard->Show();
}

// Shows the hands in order, then waits another DEAL_END_MS before RestoreSeats puts down the dealt
// melds, so the full hands can be seen first.
void CTableScene::OnDealEnd()
{
    if (!m_bDealing)
        return;
    ShowDealtHands();
    const UINT nEvent = BeginEvent();
    ApplyDelay(DEAL_END_MS, TMSG_RESTORE_SEATS, nullptr, 0, 0);
    EndEvent();
    StartEvent(nEvent);
}

// Shared by the timed end and by FinishDeal. After an early end many cards are still hidden
// because their messages have not come, so every held card is shown here.
void CTableScene::ShowDealtHands()
{
    for (CCardSprite* pCard : m_apCards)
        if (pCard && pCard->m_nState == CARD_HELD)
            pCard->Show();
    CSeatArea* pOwn = GetOwnSeat();
    if (!m_bWatcher && pOwn) {
        // Sorting comes before the layout, which then places the cards in their new order.
        pOwn->SortHand();
        pOwn->LayoutCards();
    }
    for (CSeatArea* pSeat : m_apSeats)
        if (pSeat && pSeat != pOwn)
            pSeat->LayoutCards();
}

// Cuts the deal short by running both end steps in one go, without the delay between them.
void CTableScene::FinishDeal()
{
    // The deal's late timed steps find the deal over and do nothing.
    if (!m_bDealing)
        return;
    ShowDealtHands();
    RestoreSeats();
}

// Closes the deal: the countdown starts, the melds dealt to each seat leave the hands, and the
// rest is regrouped. Clearing m_bDealing first makes a second call, timed or from FinishDeal,
// return without adding the melds twice.
void CTableScene::RestoreSeats()
{
    CGameInfo* pInfo = GetGameInfo();
    if (!m_bDealing || !pInfo)
        return;
    m_bDealing = 0;
    ShowCountdown();
    if (m_bWatcher && m_pSeeCardsButton)
        m_pSeeCardsButton->Show();
    MELD aMelds[kChairCount][kMaxHandCards];
    int anCounts[kChairCount];
    pInfo->GetTableMelds(aMelds, anCounts);
    for (int nChair = 0; nChair < kChairCount; ++nChair) {
        CSeatArea* pSeat = GetSeat(nChair);
        for (int i = 0; pSeat && i < anCounts[nChair]; ++i)
            AddDealtMeld(pSeat, aMelds[nChair][i]);
        // The hand is regrouped once, after all of the seat's melds are added, so that the groups
        // are formed from the cards that remain.
        if (pSeat)
            pSeat->RegroupHand();
    }
    PlaceCardsAtOnce();
    // The operation summary is handed on last, when the melds and hands have been brought up to
    // date.
    OnCardTurned(pInfo->GetOperationSummary(), 1);
}

void CTableScene::ShowCountdown()
{
    StartCountdownTimer();
    if (m_pCountdown)
        m_pCountdown->Show();
}

// The leading valid ids give the size of the meld: three valid ids followed by an invalid one
// count as 3. If the seat cannot supply those cards the meld is logged and left out, and the
// caller goes on with the next one.
void CTableScene::AddDealtMeld(CSeatArea* pSeat, const MELD& meld)
{
    int anIds[4] = { meld.card0, meld.card1, meld.card2, meld.card3 };
    int nCount = 0;
    while (nCount < 4 && IsValidCard(anIds[nCount]))
        ++nCount;
    if (nCount == 0 || !PrepareMeldCards(pSeat, anIds, nCount)) {
        ZkmLog("dealt meld of type %d at chair %d refused: the seat does not hold its cards", meld.type,
               pSeat->m_nChair);
        return;
    }
    pSeat->AddMeld(meld.card0, meld.card1, meld.card2, meld.card3, meld.chair, meld.type, 0);
}

// ---- restore ------------------------------------------------------------------

int CTableScene::CheckSnapshot() const
{
    // Tests the state holder's cards before RestoreTable clears anything. Every known id may
    // appear once across the own hand, the passed cards, the melds and the last card, and the
    // total may not exceed kCardCount.
    const CGameInfo* pInfo = GetGameInfo();
    if (!pInfo)
        return 0;
    const PlayerBlocks& blocks = *pInfo->GetPlayerBlocks();
    std::vector<int> seen(kCardCount, 0);
    int anHand[kMaxHandCards];
    const int nHand = pInfo->GetStartHand(anHand);
    // A watcher, or a player whose hand is still empty, has no ids to compare, so then only the
    // held counts are used.
    const int bOwnKnown = !m_bWatcher && nHand > 0;
    for (int i = 0; bOwnKnown && i < nHand; ++i)
        if (!TakeId(seen, anHand[i]))
            return 0;
    int nUsed = 0;
    for (int c = 0; c < kChairCount; ++c) {
        // Held and meld counts above kMaxHandCards are refused. A passed count is refused only
        // when negative, and a larger one is cut by ClampCount here and in RestoreTable alike.
        if (blocks.anHeldCount[c] < 0 || blocks.anHeldCount[c] > kMaxHandCards ||
            blocks.anPassedCount[c] < 0 || blocks.anMeldCount[c] < 0 || blocks.anMeldCount[c] > kMaxHandCards)
            return 0;
        if (c == m_nOwnChair && bOwnKnown && blocks.anHeldCount[c] != nHand)
            return 0;
        // Held cards are added by count, the own hand included, which is why the loop over anHand
        // above does not raise nUsed. A chair with 10 held cards, 3 passed cards and two melds of
        // three adds 10 + 3 + 6 = 19.
        nUsed += blocks.anHeldCount[c];
        for (int i = 0; i < ClampCount(blocks.anPassedCount[c]); ++i, ++nUsed)
            if (!TakeId(seen, blocks.anPassed[c][i]))
                return 0;
        for (int m = 0; m < blocks.anMeldCount[c]; ++m) {
            const MELD& meld = blocks.aMelds[c][m];
            const int anIds[4] = { meld.card0, meld.card1, meld.card2, meld.card3 };
            // The first invalid id ends the meld, so a meld of three adds 3 to the total.
            for (int k = 0; k < 4 && IsValidCard(anIds[k]); ++k, ++nUsed)
                if (!TakeId(seen, anIds[k]))
                    return 0;
        }
    }
    // The last card needs a chair in range as well as a free id, because RestoreTable looks up the
    // seat by that chair.
    if (blocks.nLastCard != kNoCard) {
        if (!TakeId(seen, blocks.nLastCard) || blocks.nLastCardChair < 0 || blocks.nLastCardChair >= kChairCount)
            return 0;
        ++nUsed;
    }
    return nUsed <= kCardCount;
}

// A valid id asks for that very card. For an unknown card any blank sprite still in the wall will
// do, searched from the end. The search does not change the sprite, so the caller must add it to a
// seat before asking again, or it would get the same one.
CCardSprite* CTableScene::TakeWallSprite(int nCard)
{
    if (IsValidCard(nCard))
        return TakeFromWall(nCard);
    for (int i = kCardCount - 1; i >= 0; --i)
        if (m_apCards[i] && m_apCards[i]->m_nState == CARD_IN_WALL && m_apCards[i]->m_nCard < 0)
            return m_apCards[i];
    return nullptr;
}

// Must run before the table is rebuilt, so that no running step still acts on it. Effects are
// cancelled, deleted and forgotten, while the carrier is only stopped because AnimateDeal uses it
// again.
void CTableScene::EndAnimations()
{
    m_bDealing = 0;
    for (UINT nId : m_effects) {
        CancelEntityApplies(nId, CANCEL_ALL_APPLIES, 1);
        QueueEntityDelete(nId);
    }
    m_effects.clear();
    if (m_pDealCarrier)
        CancelEntityApplies(m_pDealCarrier->GetId(), CANCEL_ALL_APPLIES, 1);
}

// The plain restore keeps the chat and the automatic play as they are, unlike one after a
// reconnect.
void CTableScene::RestoreTable()
{
    RestoreTable(0);
}

void CTableScene::RestoreTable(int bResumed)
{
    CGameInfo* pInfo = GetGameInfo();
    // The check comes before EndAnimations and ResetTable, so refused data leaves the present
    // table as it was.
    if (!pInfo || !CheckSnapshot()) {
        ZkmLog("table restore refused: the state holder's cards do not add up");
        return;
    }
    EndAnimations();
    ResetTable();
    const PlayerBlocks& blocks = *pInfo->GetPlayerBlocks();
    int anHand[kMaxHandCards];
    const int nHand = pInfo->GetStartHand(anHand);
    int anKeys[kMaxHandCards];
    // The key swaps the two parts of the id, putting ids with the same remainder by 8 side by
    // side: 2, 10 and 18 get the keys 16, 17 and 18.
    for (int i = 0; i < nHand; ++i)
        anKeys[i] = (anHand[i] % 8) * 8 + anHand[i] / 8;
    SortPairsByKey(anHand, anKeys, nHand);
    for (int nChair = 0; nChair < kChairCount; ++nChair) {
        CSeatArea* pSeat = GetSeat(nChair);
        if (!pSeat)
            continue;
        const int bOwn = nChair == m_nOwnChair && !m_bWatcher;
        for (int i = 0; i < blocks.anHeldCount[nChair]; ++i) {
            // When the own hand is known, CheckSnapshot has made its size equal to the held count,
            // so each card gets an id. With an empty hand the own cards are blank and face down
            // like the others.
            const int nCard = bOwn && i < nHand ? anHand[i] : kNoCard;
            CCardSprite* pCard = TakeWallSprite(nCard);
            if (!pCard)
                break;
            pCard->m_bFaceUp = IsValidCard(nCard);
            pSeat->AddCard(pCard, CARD_HELD, i, 0);
            // Each card starts in a column of its own at row 0. For the own seat SortHand then
            // arranges them.
            pCard->m_nColumn = i;
            pCard->m_nRow = 0;
        }
        for (int i = 0; i < ClampCount(blocks.anPassedCount[nChair]); ++i) {
            if (CCardSprite* pCard = TakeWallSprite(blocks.anPassed[nChair][i])) {
                pCard->m_bFaceUp = 1;
                pSeat->AddCard(pCard, CARD_PASSED, 0, 0);
            }
        }
        for (int m = 0; m < blocks.anMeldCount[nChair]; ++m) {
            const MELD& meld = blocks.aMelds[nChair][m];
            pSeat->AddMeld(meld.card0, meld.card1, meld.card2, meld.card3, meld.chair, meld.type, 1);
        }
        pSeat->m_nColumns = blocks.anHeldCount[nChair];
        if (bOwn)
            pSeat->SortHand();
        pSeat->LayoutCardsNow(0);
    }
    // The card still open to claims is added after the seat loop, so its seat was already laid out
    // without it and needs the second layout below.
    if (blocks.nLastCard != kNoCard) {
        CSeatArea* pSeat = GetSeat(blocks.nLastCardChair);
        if (CCardSprite* pCard = TakeWallSprite(blocks.nLastCard)) {
            pCard->m_bFaceUp = 1;
            pSeat->AddCard(pCard, CARD_OPEN, 0, 0);
            pCard->SetRotation(ClaimRotation(pSeat->m_nSeat));
            pSeat->LayoutCardsNow(0);
            ShowGlow();
        }
    }
    if (CSeatArea* pOwn = GetOwnSeat())
        pOwn->SetMovable();
    if (bResumed) {
        if (m_pPlayHost)
            m_pPlayHost->ClearChat();
        // ToggleAutoPlay switches both ways, so the flag is tested first: a reconnect turns
        // automatic play off and never on.
        if (m_bAutoPlay)
            ToggleAutoPlay();
    }
    PlaceWall();
    ShowRoundHeader();
    ShowCountdown();
    m_bCountdownVoice = 1;
    if (m_pCountdown)
        m_pCountdown->SetValue(static_cast<UINT>(pInfo->GetActionTimeout()));
    // Worked out before the countdown moves, because MoveCountdownTo overwrites the current chair
    // that is read here.
    const RestoredTurn turn = RestoredTurnFor(pInfo->GetStateWord(), pInfo->GetCurrentChair());
    // A discard turn needs more than the countdown: BeginDiscardTurn also puts the own seat into
    // discard mode. Other pending steps need just the chair and the state.
    if (turn.nPending == PENDING_DISCARD) {
        BeginDiscardTurn(turn.nCountdownChair);
    } else if (turn.nPending != PENDING_NONE) {
        MoveCountdownTo(turn.nCountdownChair);
        m_nPending = turn.nPending;
    }
    // The own chair serves as an index, so it is checked here. ShowOperateButtons itself turns
    // watchers away.
    if (m_nOwnChair >= 0 && m_nOwnChair < kChairCount)
        ShowOperateButtons(blocks.anOperation[m_nOwnChair]);
    OnLayout();
    PlaceCardsAtOnce();
    ZkmLog("table restored%s: %d own cards, state 0x%x, chair %d to act", bResumed ? " after a reconnect" : "", nHand,
           pInfo->GetStateWord(), pInfo->GetCurrentChair());
}

void CTableScene::PlaceCardsAtOnce()
{
    // The glides the seats started while they were filled aim at slots that
    // moved as more cards came (two glides on one card never both arrive):
    // they end, and every card is placed at once.
    for (CCardSprite* pCard : m_apCards)
        if (pCard)
            CancelEntityApplies(pCard->GetEntityId(), CANCEL_ALL_APPLIES, 1);
    // The placing itself is left to LayoutTableNow, which runs when this message arrives, so
    // positions are not final when this method returns.
    ApplyDelay(0, TMSG_LAYOUT_NOW, nullptr, 0, 0);
}

// Like PlaceCardsAtOnce, but the message leads to RelayoutTable, which also repairs pictures
// caught in the middle of a flip.
void CTableScene::EndCardMotions()
{
    for (CCardSprite* pCard : m_apCards)
        if (pCard)
            CancelEntityApplies(pCard->GetEntityId(), CANCEL_ALL_APPLIES, 1);
    ApplyDelay(0, TMSG_RELAYOUT, nullptr, 0, 0);
}

void CTableScene::RelayoutTable()
{
    // A flip that was cut short leaves the picture narrow.
    for (CCardSprite* pCard : m_apCards) {
        // A missing sprite or picture yields an empty frame, and the test of its image id below
        // then keeps the pointers from being used.
        const ImageFrameRef frame = pCard && pCard->m_pPicture ? pCard->GetFaceFrame() : ImageFrameRef{};
        if (frame.m_nImageId && (pCard->m_pPicture->GetWidth() != frame.m_nWidth ||
                                 pCard->m_pPicture->GetHeight() != frame.m_nHeight)) {
            pCard->m_pPicture->SetSize(frame.m_nWidth, frame.m_nHeight);
            pCard->m_pPicture->Update();
        }
    }
    for (CSeatArea* pSeat : m_apSeats)
        if (pSeat)
            pSeat->LayoutCards();
    PlaceWall();
    PlaceGlow();
}

// Answers TMSG_LAYOUT_NOW. Seats are placed with LayoutCardsNow, where RelayoutTable uses
// LayoutCards.
void CTableScene::LayoutTableNow()
{
    for (CSeatArea* pSeat : m_apSeats)
        if (pSeat)
            pSeat->LayoutCardsNow(IsMeldRowLayout());
    PlaceWall();
    PlaceGlow();
}

// ---- flips and effects ----------------------------------------------------------

void CTableScene::AnimateTurnedCard(CCardSprite* pCard, CSeatArea* pSeat)
{
    // Queues the flip, a short pause, the move to the seat's claim spot and a closing message.
    // With no picture the flip and the move are left out, but the message is still queued, so
    // OnCardTurnShown is reached either way.
    CEntity* pPicture = pCard->m_pPicture;
    const SeatPoint spot = pSeat->GetClaimSpot();
    const UINT nEvent = BeginEvent();
    if (pPicture)
        ApplyFlip(pPicture);
    NextEvent();
    ApplyDelay(TURN_PAUSE_MS, 0, nullptr, 0, 0);
    NextEvent();
    pCard->SetRotation(ClaimRotation(pSeat->m_nSeat));
    if (pPicture)
        ApplyMoveTo(pPicture, 0, spot.x, spot.y, TURN_SPEED, 0, 0, nullptr, 0);
    NextEvent();
    ApplyDelay(TURN_PAUSE_MS, TMSG_CARD_TURNED, nullptr, 0, 0);
    EndEvent();
    StartEvent(nEvent);
}

// Narrows the picture to a width of 1 and widens it again at the same height. A picture 50 wide
// needs 49 / 7 = 7 steps each way. It calls NextEvent itself, so the caller must have an event
// open.
void CTableScene::ApplyFlip(CEntity* pPicture)
{
    const int w = pPicture->GetWidth(), h = pPicture->GetHeight();
    ApplyResize(pPicture, w, h, 1, h, -FLIP_STEP, 0, 0, 0, 0, nullptr, 0);
    NextEvent();
    ApplyResize(pPicture, 1, h, w, h, FLIP_STEP, 0, 0, 0, 0, nullptr, 0);
}

void CTableScene::ShowMeldEffect(int nChair, int nType)
{
    CSeatArea* pSeat = GetSeat(nChair);
    // Any type other than chi and peng gets the gang picture.
    const char* pszImage = nType == MELD_EFFECT_CHI ? "吃效果" : nType == MELD_EFFECT_PENG ? "碰效果" : "杠效果";
    if (!pSeat)
        return;
    const SeatPoint spot = pSeat->GetEffectSpot();
    CEntity* pEffect = MakePicture(pszImage, spot.x, spot.y, Z_OPERATE_BAR, "");
    if (!pEffect)
        return;
    // The id is kept rather than the pointer. AnyEffectPlaying asks by it whether the effect still
    // runs, and EndAnimations cancels and deletes by it.
    m_effects.push_back(pEffect->GetId());
    const int w = pEffect->GetWidth(), h = pEffect->GetHeight();
    // Made fully transparent before it is shown, so it does not flash up before the fade begins.
    pEffect->SetAlpha(0);
    ShowEntity(pEffect, 1);
    const UINT nEvent = BeginEvent();
    // Shrinks from double size in steps of a tenth: a width of 120 goes from 240 to 120 by 12. The
    // lower bound of 1 matters for pictures under 10 wide, where the division gives 0 and the size
    // would never change.
    ApplyResize(pEffect, 2 * w, 2 * h, w, h, -(w / 10 > 0 ? w / 10 : 1), -(h / 10 > 0 ? h / 10 : 1), 0, 0, 0,
                nullptr, 0);
    ApplyFade(pEffect, 0.05, 1.0, 0, 0, 0, nullptr, 0, 0);
    ApplyDelay(MELD_SOUND_MS, TMSG_MELD_SOUND, nullptr, 0, 0);
    NextEvent();
    ApplyFade(pEffect, 0.05, 0, 0, 0, 0, nullptr, 1, 0);
    EndEvent();
    StartEvent(nEvent);
}
