// The table scene's game notifications: one that comes while the deal still
// runs ends the deal first; each one is checked against the table before
// anything changes (a chair, card or meld the table does not hold is refused
// with a log line), then the sprites, seats and operation state change at
// once and only the looks are animated.

#include "game/table/TableScene.h"

#include "game/table/TableSceneRules.h"
#include "game/table/TableText.h"
#include "support/Log.h"

#include <algorithm>
#include <cstring>

namespace {

// Countdown value set in OpenCountdownWindow when a card opens that no chair may act on.
const int NO_OFFER_COUNTDOWN = 3;

// Looks at the bits of every chair, not just the own one, so an offer to another player also
// counts.
int AnyOffer(const int32_t (&anBits)[kChairCount])
{
    for (int32_t n : anBits)
        if (n)
            return 1;
    return 0;
}

// Reads the nIndex-th 4-byte integer of the notice's data. On failure it returns 0 and leaves
// *pValue as it was; nIndex must not be negative.
int ReadDataInt(const GameDataNotice& notice, int nIndex, int* pValue)
{
    // The data must reach to the end of the wanted integer: index 0 needs 4 bytes, index 3 needs
    // 16.
    if (!notice.pData || notice.nLength < 4 * static_cast<size_t>(nIndex + 1))
        return 0;
    // Copied bytewise because the data pointer need not be aligned for an int.
    std::memcpy(pValue, notice.pData + 4 * nIndex, 4);
    return 1;
}

}  // namespace

// Compares addresses only and never reads through pCard, so a pointer can be tested here before it
// is used.
int CTableScene::IsKnownSprite(const CCardSprite* pCard) const
{
    if (!pCard)
        return 0;
    for (const CCardSprite* p : m_apCards)
        if (p == pCard)
            return 1;
    return 0;
}

void CTableScene::SettleAllOpenCards()
{
    for (CSeatArea* pSeat : m_apSeats)
        if (pSeat)
            pSeat->SettleOpenCards();
}

void CTableScene::HideGlow()
{
    if (m_pGlow)
        ShowEntity(m_pGlow, 0);
}

// Without an open card to claim there is nothing to mark, so the glow stays as it is. It is placed
// before it is shown so that it does not appear at its last position.
void CTableScene::ShowGlow()
{
    if (!m_pGlow || !GetClaimCard())
        return;
    PlaceGlow();
    ShowEntity(m_pGlow, 1);
}

void CTableScene::ReleaseNextNotification()
{
    if (m_pApp)
        m_pApp->ReleaseNextNotification();
}

void CTableScene::ShowDisconnectedMark(int nChair, int bOn)
{
    if (CSeatArea* pSeat = GetSeat(nChair))
        pSeat->ShowDisconnected(bOn);
}

// anBits holds the offer of each chair. The short value goes in after RestartCountdown, so the
// restart cannot replace it; with an offer the restarted countdown stays as it is.
void CTableScene::OpenCountdownWindow(int nChair, const int32_t (&anBits)[kChairCount])
{
    RestartCountdown(nChair);
    if (!AnyOffer(anBits)) {
        m_bCountdownVoice = 0;
        if (m_pCountdown)
            m_pCountdown->SetValue(NO_OFFER_COUNTDOWN);
    }
}

int CTableScene::PrepareMeldCards(CSeatArea* pSeat, const int* pIds, int nCount)
{
    // Every id must be the seat's held card, or a face-down held card of a
    // seat whose cards are not known here, and lie nowhere else.
    std::vector<CCardSprite*> chosen;
    // First pass: pick one sprite per id and write nothing, so that a refusal at a later id leaves
    // the seat untouched.
    for (int i = 0; i < nCount; ++i) {
        if (!IsValidCard(pIds[i]))
            return 0;
        CCardSprite* pCard = pSeat->FindHeld(pIds[i]);
        if (!pCard) {
            // The seat does not hold this id, but some other sprite carries it. Giving it to a
            // hidden card as well would put one id on two sprites.
            if (FindCardSprite(pIds[i]))
                return 0;
            // The id is unknown to the table, so the first held sprite without an id stands for
            // it. Sprites already chosen are skipped: two unknown ids take two different hidden
            // cards.
            for (int n = 0; n < pSeat->GetCardCount() && !pCard; ++n) {
                CCardSprite* p = pSeat->GetCard(n);
                if (p && p->m_nState == CARD_HELD && p->m_nCard < 0 &&
                    std::find(chosen.begin(), chosen.end(), p) == chosen.end())
                    pCard = p;
            }
        }
        // Either no hidden card is left, or two ids led to the same held sprite; one sprite cannot
        // fill two places of a meld.
        if (!pCard || std::find(chosen.begin(), chosen.end(), pCard) != chosen.end())
            return 0;
        chosen.push_back(pCard);
    }
    // Second pass: every id has its sprite now, so the writing cannot fail halfway. For a card
    // that was already known this writes the same id again.
    for (int i = 0; i < nCount; ++i)
        chosen[i]->m_nCard = pIds[i];
    return 1;
}

// Shared first half of a turned-up and a discarded card. The caller must have finished its checks,
// since this already changes the table, and must open the new card afterwards; otherwise
// SettleAllOpenCards would settle that one too.
void CTableScene::OpenNextCard(CSeatArea* pSeat, int nCard)
{
    EndCardMotions();
    HideOperateButtons();
    m_bRequestAccepted = 0;
    SettleAllOpenCards();
    pSeat->ShowDisconnected(0);
    SpeakCard(pSeat->m_nChair, nCard);
}

// ---- ITableSceneOps ------------------------------------------------------------

void CTableScene::OnGameStart()
{
    m_bCountdownVoice = 0;
    m_nTimeoutCount = 0;
    m_bAutoAutoPlay = 0;
    // A watcher, or a player who still has the result box open, may have the last round's seats on
    // the table.
    if (m_bWatcher || (m_pResultBox && m_pResultBox->IsVisible()))
        ResetSeatsIfIdle();
    // The deal takes the wall; a table the last round left is cleared first.
    if (GetWallCount() != kCardCount) {
        // Effects still running work on the table's entities, so they end before the table is
        // reset.
        EndAnimations();
        ResetTable();
    }
    // Set before AnimateDeal, so the operation state already belongs to the new round while the
    // cards are on their way.
    m_nPending = PENDING_CLAIMS;
    m_bRequestAccepted = 0;
    if (m_pStartButton)
        m_pStartButton->Hide();
    ShowRoundHeader();
    AnimateDeal();
}

void CTableScene::SetLastResult(const RoundResult& result)
{
    // Only the first LAST_RESULT_BYTES bytes are taken over. The rest of m_lastResult stays zero
    // from the memset, so a field behind that limit never shows the caller's value.
    std::memset(&m_lastResult, 0, sizeof m_lastResult);
    std::memcpy(&m_lastResult, &result, LAST_RESULT_BYTES);
}

void CTableScene::HideCountdown()
{
    KillCountdownTimer();
    if (m_pCountdown)
        m_pCountdown->Hide();
}

// A refusal releases the next notification here. On success this method leaves that to
// OnCardTurnShown, so later notifications wait until the card has been shown.
void CTableScene::OnCardTurned(const CardTurnedNotifyBody& body, int bRestore)
{
    FinishDeal();
    CSeatArea* pSeat = GetSeat(body.nChair);
    CGameInfo* pInfo = GetGameInfo();
    // A card id may be on one sprite only, so a card that is already on the table cannot be turned
    // up again.
    if (!pSeat || !pInfo || !IsValidCard(body.nCard) || FindCardSprite(body.nCard)) {
        ZkmLog("turned-up card %d at chair %d refused: the table holds it or no such chair", body.nCard, body.nChair);
        ReleaseNextNotification();
        return;
    }
    // Taken only after the checks, so a refused notification does not cost the wall a sprite.
    CCardSprite* pCard = TakeFromWall(body.nCard);
    if (!pCard) {
        ZkmLog("turned-up card %d refused: the wall is empty", body.nCard);
        ReleaseNextNotification();
        return;
    }
    LeaveChiMode();
    OpenNextCard(pSeat, body.nCard);
    pCard->m_bFaceUp = 1;
    pSeat->AddCard(pCard, CARD_OPEN, 0, 0);
    pCard->SetZ(Z_OPEN_CARD);
    HideGlow();
    AnimateTurnedCard(pCard, pSeat);
    OpenCountdownWindow(body.nChair, body.anOperation);
    // What the turn waits for depends on the card, on whether this is a restore, and on the state
    // word.
    m_nPending = PendingAfterTurnedCard(body.nCard, bRestore, pInfo->GetStateWord());
    if (!m_bWatcher)
        ShowOperateButtons(body.anOperation[m_nOwnChair]);
}

// Second half of OnCardTurned. The queue is released last, so the next notification meets seats,
// glow and wall in their final places.
void CTableScene::OnCardTurnShown()
{
    for (CSeatArea* pSeat : m_apSeats)
        if (pSeat)
            pSeat->LayoutCards();
    if (CCardSprite* pCard = GetClaimCard()) {
        pCard->Show();
        ShowGlow();
    }
    PlaceWall();
    ReleaseNextNotification();
}

void CTableScene::OnCardDrawn(const CardDiscardedNotifyBody& body)
{
    FinishDeal();
    // The own player's card is not moved here; only the queue goes on. For a watcher the watched
    // chair is handled like the others.
    if (body.nChair == m_nOwnChair && !m_bWatcher) {
        ReleaseNextNotification();
        return;
    }
    CSeatArea* pSeat = GetSeat(body.nChair);
    const int nCard = body.anCards[0];
    CCardSprite* pCard = pSeat && IsValidCard(nCard) ? pSeat->FindHeld(nCard) : nullptr;
    // The chair's cards may be unknown here. Then a hidden held card, searched from the end of the
    // hand, becomes the discarded one, provided no other sprite carries the id.
    if (pSeat && IsValidCard(nCard) && !pCard && !FindCardSprite(nCard)) {
        for (int n = pSeat->GetCardCount() - 1; n >= 0 && !pCard; --n) {
            CCardSprite* p = pSeat->GetCard(n);
            if (p && p->m_nState == CARD_HELD && p->m_nCard < 0)
                pCard = p;
        }
    }
    if (!pCard) {
        ZkmLog("card %d leaving chair %d refused: the chair does not hold it", nCard, body.nChair);
        ReleaseNextNotification();
        return;
    }
    OpenNextCard(pSeat, nCard);
    // From here a formerly hidden card has its identity. This must precede ShowOperateButtons,
    // whose offer concerns this card.
    pCard->m_nCard = nCard;
    pCard->m_bFaceUp = 1;
    pSeat->ReleaseOpenCard(pCard);
    pCard->SetRotation(ClaimRotation(pSeat->m_nSeat));
    ShowGlow();
    OpenCountdownWindow(body.nChair, body.anOperation);
    m_nPending = PENDING_CLAIMS;
    if (!m_bWatcher)
        ShowOperateButtons(body.anOperation[m_nOwnChair]);
    // Unlike a turned-up card, a discard does not hold the queue back.
    ReleaseNextNotification();
}

void CTableScene::OnHandUpdate(const OwnHandNotifyBody& body)
{
    FinishDeal();
    CSeatArea* pOwn = GetOwnSeat();
    // The list must match the number of held cards exactly. A different count, or another chair,
    // leaves the hand unchanged.
    if (body.nChair != m_nOwnChair || !pOwn || pOwn->m_nHeld != body.nCardCount)
        return;
    for (int i = 0; i < body.nCardCount; ++i) {
        // The look-up gives null for an id out of range, so it may come before the validity test.
        // An id passes when no sprite has it or when the own hand already holds it.
        CCardSprite* pHolder = FindCardSprite(body.anCards[i]);
        if (!IsValidCard(body.anCards[i]) || (pHolder && (pHolder->m_nOwner != m_nOwnChair ||
                                                          pHolder->m_nState != CARD_HELD))) {
            ZkmLog("own hand refused: card %d is not the chair's to hold", body.anCards[i]);
            return;
        }
    }
    EndCardMotions();
    // Ids move between the held sprites: clear them first so that no id is
    // carried twice on the way.
    for (int n = 0; n < pOwn->GetCardCount(); ++n)
        if (CCardSprite* p = pOwn->GetCard(n))
            if (p->m_nState == CARD_HELD)
                p->m_nCard = kNoCard;
    pOwn->SetHandCards(body.anCards, body.nCardCount);
    pOwn->SortHand();
    pOwn->LayoutCards();
    // The watcher now sees the cards, so the request button goes. Its running effects are
    // cancelled before it is hidden, and the idle buttons return.
    if (m_bWatcher && m_pSeeCardsButton) {
        CancelEntityApplies(m_pSeeCardsButton->GetEntityId(), CANCEL_ALL_APPLIES, 1);
        m_pSeeCardsButton->Hide();
        ShowIdleButtons();
    }
}

// After the sound a pass goes the same way as a countdown that ran out: OnMainAction decides what
// comes next.
void CTableScene::OnPassNotify()
{
    FinishDeal();
    if (m_bWatcher)
        return;
    PlayTableSound(TABLE_SOUND_PASS);
    OnMainAction();
}

// The claimed card first, then the claimer's own; 0 when the body does not
// name the open card or the claimer does not hold the others.
int CTableScene::CheckClaimNotice(const MeldNotifyBody& body, int nOwnCards, int* pOwnIds)
{
    CCardSprite* pOpen = GetClaimCard();
    CSeatArea* pSeat = GetSeat(body.nClaimer);
    if (!pOpen || !pSeat || body.nGiver < 0 || body.nGiver >= kChairCount)
        return 0;
    int nOwn = 0;
    int bOpenNamed = 0;
    // Reads nOwnCards + 1 ids and takes the open card out wherever it stands. With card 40 open,
    // {41, 40, 42} gives the own ids 41 and 42; {41, 42, 43} fails at the third id because there
    // is no room for it.
    for (int i = 0; i < nOwnCards + 1; ++i) {
        if (body.anCards[i] == pOpen->m_nCard && !bOpenNamed)
            bOpenNamed = 1;
        else if (nOwn < nOwnCards)
            pOwnIds[nOwn++] = body.anCards[i];
        else
            return 0;
    }
    // PrepareMeldCards stands last because it writes ids to the sprites; the tests before it must
    // have passed.
    return bOpenNamed && nOwn == nOwnCards && PrepareMeldCards(pSeat, pOwnIds, nOwnCards);
}

// Runs only after the caller's check: the claimer's seat is used without a null test. pOwnIds
// needs one id for a chi pair, two for a peng or a run, three for a gang, and is not read for a
// gang on a peng.
void CTableScene::FinishClaim(const MeldNotifyBody& body, int nMeldType, int nEffect, int nVoice, const int* pOwnIds)
{
    CCardSprite* pOpen = GetClaimCard();
    CSeatArea* pSeat = GetSeat(body.nClaimer);
    EndCardMotions();
    HideGlow();
    ShowMeldEffect(body.nClaimer, nEffect);
    SpeakClaimNotice(body.nClaimer, nVoice);
    const int nOpen = pOpen ? pOpen->m_nCard : kNoCard;
    // The open card leads the meld and unused places get kNoCard. A peng passes open, own, own,
    // none; a chi pair passes open, own, none, none. A gang on a peng passes the open card alone,
    // as the other three already lie in the peng.
    if (nMeldType == MELD_GANG_ON_PENG)
        pSeat->AddMeld(nOpen, kNoCard, kNoCard, kNoCard, body.nGiver, nMeldType, 0);
    else
        pSeat->AddMeld(nOpen, pOwnIds[0], nMeldType == MELD_CHI_PAIR ? kNoCard : pOwnIds[1],
                       nMeldType == MELD_GANG ? pOwnIds[2] : kNoCard, body.nGiver, nMeldType, 0);
    pSeat->RegroupHand();
    pSeat->LayoutCards();
    HideOperateButtons();
    BeginDiscardTurn(body.nClaimer);
}

void CTableScene::OnPengNotify(const MeldNotifyBody& body)
{
    FinishDeal();
    m_bRequestAccepted = 0;
    ShowDisconnectedMark(body.nClaimer, 0);
    LeaveChiMode();
    int anOwn[2];
    // No open card at all is reported as a failed operation; an open card that does not fit the
    // notification is only logged.
    if (!GetClaimCard()) {
        ReportOperateFailed();
    } else if (!CheckClaimNotice(body, 2, anOwn)) {
        ZkmLog("peng of chair %d refused: the table does not hold its cards", body.nClaimer);
    } else {
        FinishClaim(body, MELD_PENG, MELD_EFFECT_PENG, MELD_VOICE_PENG, anOwn);
    }
    ReleaseNextNotification();
}

void CTableScene::OnChiNotify(const MeldNotifyBody& body)
{
    FinishDeal();
    m_bRequestAccepted = 0;
    ShowDisconnectedMark(body.nClaimer, 0);
    LeaveChiMode();
    int anOwn[2];
    // A pair is the open card and one own card, a run the open card and two.
    const int nOwnCards = body.nMeldType == MELD_CHI_PAIR ? 1 : 2;
    if (!GetClaimCard()) {
        // The meld type is tested first, so an unknown type never reaches CheckClaimNotice, which
        // may write ids to the claimer's cards.
        ReportOperateFailed();
    } else if ((body.nMeldType != MELD_CHI_PAIR && body.nMeldType != MELD_CHI_RUN) ||
               !CheckClaimNotice(body, nOwnCards, anOwn)) {
        ZkmLog("chi of chair %d refused: meld type %d or its cards are not the table's", body.nClaimer,
               body.nMeldType);
    } else {
        FinishClaim(body, body.nMeldType, MELD_EFFECT_CHI, MELD_VOICE_CHI, anOwn);
    }
    ReleaseNextNotification();
}

// Compares card codes, not ids, because the fourth copy has an id of its own. The first card
// stands for the whole column, and a chair without a seat yields 0.
int CTableScene::HasPengOfCode(int nChair, int nCode) const
{
    const CSeatArea* pSeat = GetSeat(nChair);
    for (int c = 0; pSeat && c < pSeat->m_nMeldColumns; ++c) {
        const MeldColumn& column = pSeat->GetMeldColumn(c);
        if (column.nType == MELD_PENG && column.nCount == 3 && column.apCards[0] &&
            GetCardCode(column.apCards[0]->m_nCard) == nCode)
            return 1;
    }
    return 0;
}

void CTableScene::OnGangNotify(uint32_t nId, const MeldNotifyBody& body)
{
    FinishDeal();
    m_bRequestAccepted = 0;
    CCardSprite* pOpen = GetClaimCard();
    // For a gang the open card must be the first id of the body, whereas peng and chi accept it at
    // any place.
    if (pOpen && pOpen->m_nCard == body.anCards[0]) {
        const int nType = nId == GAME_NOTIFY_GANG_ON_PENG ? MELD_GANG_ON_PENG : MELD_GANG;
        int anOwn[3];
        // A gang on a peng uses no held cards; it needs the claimer's peng of the same code. anOwn
        // stays unset in that case, which is allowed because FinishClaim does not read it for this
        // type.
        const int bHeld = nType == MELD_GANG ? CheckClaimNotice(body, 3, anOwn)
                                             : GetSeat(body.nClaimer) && body.nGiver >= 0 && body.nGiver < kChairCount &&
                                                   HasPengOfCode(body.nClaimer, GetCardCode(pOpen->m_nCard));
        if (!bHeld) {
            ZkmLog("gang of chair %d refused: the table does not hold its cards", body.nClaimer);
        } else {
            ShowDisconnectedMark(body.nClaimer, 0);
            LeaveChiMode();
            FinishClaim(body, nType, MELD_EFFECT_GANG, MELD_VOICE_GANG, anOwn);
        }
    }
    ReleaseNextNotification();
}

void CTableScene::OnCardGiven(const CardGivenNotifyBody& body)
{
    FinishDeal();
    HideOperateButtons();
    m_bRequestAccepted = 0;
    CCardSprite* pOpen = GetClaimCard();
    CSeatArea* pSeat = GetSeat(body.nChair);
    if (pOpen && pSeat && pOpen->m_nCard == body.nCard) {
        EndCardMotions();
        LeaveChiMode();
        pSeat->ShowDisconnected(0);
        PlayTableSound(TABLE_SOUND_MELD);
        HideGlow();
        // Two outcomes: with flag 0, or for a card of the extra kind, the card is settled on the
        // table; otherwise it goes into the chair's hand. Either way the chair then has to
        // discard.
        if (body.nFlag == 0 || IsExtraKindCard(body.nCard)) {
            // The card is settled where the chair lays its own cards.
            if (pOpen->m_nOwner != body.nChair)
                pSeat->AddCard(pOpen, CARD_OPEN, 0, 0);
            pSeat->SettleOpenCards();
        } else {
            pSeat->TakeCard(pOpen);
            pSeat->LayoutCards();
        }
        BeginDiscardTurn(body.nChair);
    } else {
        ShowSystemLine("没牌可要！！失败");
    }
    ReleaseNextNotification();
}

void CTableScene::OnGameData(const GameDataNotice& notice)
{
    int nValue = 0;
    // A case that succeeds returns. A break means that the data was too short or named no chair,
    // and leads to the log line below the switch.
    switch (notice.nKind) {
    case GAME_DATA_PLAYER_BACK:
        if (!ReadDataInt(notice, 0, &nValue) || !GetSeat(nValue))
            break;
        ShowPlayerLine("<c=%d>[系统]：<c=%d>%s重新回到了游戏!\r\n", nValue);
        ShowDisconnectedMark(nValue, 0);
        // A running countdown starts again from the full action timeout, with its voice on.
        if (IsCountdownShown() && GetGameInfo()) {
            m_bCountdownVoice = 1;
            m_pCountdown->SetValue(static_cast<UINT>(GetGameInfo()->GetActionTimeout()));
        }
        return;
    case GAME_DATA_PLAYER_DROPPED:
        if (!ReadDataInt(notice, 0, &nValue) || !GetSeat(nValue))
            break;
        ShowPlayerLine("<c=%d>[系统]：<c=%d>%s掉线了,两分钟后退出!\r\n", nValue);
        ShowDisconnectedMark(nValue, 1);
        return;
    // Here the chair is in the notice itself and the data is the on/off value; in the two cases
    // above the data is the chair.
    case GAME_DATA_AUTO_PLAY:
        if (!ReadDataInt(notice, 0, &nValue) || !GetSeat(notice.nChair))
            break;
        ShowPlayerLine(nValue ? "<c=%d>[系统]：<c=%d>%s已进入托管状态!\r\n" : "<c=%d>[系统]：<c=%d>%s结束托管!\r\n",
                       notice.nChair);
        return;
    // The main window is destroyed last, after the hall has been told and the message shown.
    case GAME_DATA_CONNECTION_LOST:
        if (m_pPlayHost) {
            m_pPlayHost->ReportToHall();
            m_pPlayHost->ShowInfoBox("网络连接中断，请重新登录大厅");
            m_pPlayHost->DestroyMainWindow();
        }
        return;
    case GAME_DATA_PING:
        SendGameDataKind(GAME_DATA_PONG);
        return;
    case GAME_DATA_ONLINE_LIST:
        ShowOnlineList(notice);
        return;
    default:
        return;
    }
    ZkmLog("game data %d refused: no chair of the table in it", notice.nKind);
}

void CTableScene::ShowOnlineList(const GameDataNotice& notice)
{
    int anOnline[kChairCount] = {};
    // anOnline has kChairCount places, so a larger player count is cut to that.
    const int nChairs = m_nPlayerCount < kChairCount ? m_nPlayerCount : kChairCount;
    // All values are read before the first line is shown, so data that is too short prints no
    // partial list. Four chairs need 16 bytes.
    for (int i = 0; i < nChairs; ++i) {
        if (!ReadDataInt(notice, i, &anOnline[i])) {
            ZkmLog("online list refused: %u bytes for %d chairs", unsigned(notice.nLength), nChairs);
            return;
        }
    }
    CString strLine;
    strLine.Format("<c=%d>[系统]：\r\n", 255);
    ShowChat(strLine);
    for (int i = 0; i < nChairs; ++i) {
        // The name goes into a markup line, so it is escaped to keep its characters from being
        // read as tags.
        const CString strName = EscapeMarkup(GetPlayerName(i));
        if (anOnline[i])
            strLine.Format("       <c=%d>%s<c=%d>[在线]\r\n", 0xff0000, static_cast<const char*>(strName), 255);
        else
            strLine.Format("       <c=%d>%s<c=%d>[离线]\r\n", 4953725, static_cast<const char*>(strName), 65280);
        ShowChat(strLine);
    }
}

void CTableScene::OnRoundResult()
{
    FinishDeal();
    CGameInfo* pInfo = GetGameInfo();
    HideOperateButtons();
    m_nPending = PENDING_ROUND_OVER;
    if (m_pCountdown) {
        m_pCountdown->CloseRanges();
        m_pCountdown->Hide();
    }
    // This is a toggle: called while auto-play is off, it would switch it on.
    if (m_bAutoPlay)
        ToggleAutoPlay();
    if (m_bWatcher && m_pSeeCardsButton)
        m_pSeeCardsButton->Hide();
    LeaveChiMode();
    for (int& bReady : m_abReady)
        bReady = 0;
    // The clean-up above needs no state holder; only the chat lines and the result display do.
    if (!pInfo)
        return;
    CString strLine;
    if (pInfo->IsDrawResult()) {
        strLine.Format("【第%d局】荒庄。<>\r\n", pInfo->GetRoundCounter());
        ShowChat(strLine);
        ShowDrawRound();
        return;
    }
    // Several chairs can win. Each name is followed by a comma and the last comma is cut off:
    // "A,B," becomes "A,B". With no winner the string is empty and nothing is cut.
    CString strNames;
    const RoundResult* pResult = pInfo->GetResult();
    for (int i = 0; i < kChairCount; ++i) {
        if (pResult->anHuFlag[i]) {
            strNames += EscapeMarkup(GetPlayerName(i));
            strNames += ",";
        }
    }
    if (!strNames.IsEmpty())
        strNames = strNames.Left(strNames.GetLength() - 1);
    strLine.Format("【第%d局】胡：<c=255>%s <>\r\n", pInfo->GetRoundCounter(), static_cast<const char*>(strNames));
    ShowChat(strLine);
    ShowWinRound();
}

void CTableScene::ShowRoundHeader()
{
    CGameInfo* pInfo = GetGameInfo();
    if (!pInfo)
        return;
    CString strLine;
    // The escaped name is a temporary that lives until the end of this statement, long enough for
    // Format to read it.
    strLine.Format("【第%d局】庄：<c=255>%s <>\r\n基础银：<c=255>%d<> 两\r\n", pInfo->GetRoundCounter(),
                   static_cast<const char*>(EscapeMarkup(GetPlayerName(pInfo->GetBanker()))),
                   pInfo->GetStakeMultiple());
    ShowChat(strLine);
    // Every plate goes back to the same colour without its ready mark before the banker's mark is
    // set.
    for (CSeatArea* pSeat : m_apSeats) {
        if (!pSeat)
            continue;
        pSeat->m_nTextColor = PLATE_READY_COLOR;
        pSeat->RedrawPlate();
        pSeat->HideReady();
    }
    if (CSeatArea* pBanker = GetSeat(pInfo->GetBanker()))
        pBanker->ShowBanker();
    // The plate is filled anew before drawing so that nothing of the last round shows through. If
    // the picture is not found, the plate is still shown, without it.
    if (m_pBaseSilverPlate) {
        CPlaneEntity plane(m_pBaseSilverPlate);
        plane.Fill();
        const ImageFrameRef frame = GetImageFrame("基础银", 0);
        if (frame.m_nImageId)
            plane.BlitImage(0, 0, frame, 100, 40, 0, 1.0, COLOR_NONE);
        m_pBaseSilverPlate->Update();
        ShowEntity(m_pBaseSilverPlate, 1);
    }
    if (m_pBaseSilverDigits) {
        m_pBaseSilverDigits->SetValue(static_cast<UINT>(pInfo->GetStakeMultiple()));
        m_pBaseSilverDigits->Show();
    }
}
