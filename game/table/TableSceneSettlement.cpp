// The end of a round: the drawn-round and won-round stamps, the revealed
// hands and the settlement box with the winner's columns, stamps and every
// chair's row.

#include "game/table/TableScene.h"

#include "game/table/TableSceneRules.h"
#include "game/table/TableText.h"
#include "engine/ParticleEntity.h"
#include "support/Log.h"

#include <cstdlib>

namespace {

const int REVEAL_DELAY_MS = 100;
const int SETTLEMENT_DELAY_MS = 1;
const int STAMP_GROW_STEP = 3;
const int STAMP_SHRINK_STEP = 2;
const int STAMP_SPEED = 30;
const int PARTICLE_EMITTERS = 5;
const int PARTICLE_CELL = 20;
const int FACE_WIDTH = 25;
const int FACE_HEIGHT = 120;
const int STAMP_WIDTH = 61;
const int STAMP_HEIGHT = 76;
const UINT WINNING_FACE_MATTE = 0x50000000;
const UINT OWN_ROW_COLOR = 0x0000ffff;
const UINT WINNER_LINE_COLOR = 0x00ff00;

}  // namespace

// Puts the button 120 left of and 100 above the view's bottom right corner; a watcher doesn't get
// it.
void CTableScene::PlaceStartButtonAside()
{
    if (m_bWatcher || !m_pStartButton)
        return;
    m_pStartButton->MoveTo(GetViewWidth() - 120, GetViewHeight() - 100);
    m_pStartButton->Show();
}

// The stamp shrinks from three times its size while it fades in, and the reveal message is queued
// in the stage after that. Without a stamp the message is sent after the delay alone, so the hands
// are revealed either way.
void CTableScene::ShowDrawRound()
{
    KillCountdownTimer();
    if (m_pPlayHost)
        m_pPlayHost->QueryPlayerView();
    SpeakDrawnRound();
    if (m_pDrawnStamp) {
        const int w = m_pDrawnStamp->GetWidth(), h = m_pDrawnStamp->GetHeight();
        MoveEntityTo(m_pDrawnStamp, GetViewWidth() / 2, GetViewHeight() / 2);
        m_pDrawnStamp->SetAlpha(0);
        ShowEntity(m_pDrawnStamp, 1);
        const UINT nEvent = BeginEvent();
        // The step is a tenth of the side: a width of 200 goes from 600 to 200 in 20 steps. The
        // floor of 1 keeps a stamp under 10 pixels from getting a step of 0, which would never
        // reach the target.
        ApplyResize(m_pDrawnStamp, 3 * w, 3 * h, w, h, -(w / 10 > 0 ? w / 10 : 1), -(h / 10 > 0 ? h / 10 : 1), 0, 0,
                    0, nullptr, 0);
        ApplyFade(m_pDrawnStamp, 0.35, 1.0, 0, 0, 0, nullptr, 0, 0);
        NextEvent();
        ApplyDelay(REVEAL_DELAY_MS, TMSG_REVEAL_HANDS, nullptr, 0, 0);
        EndEvent();
        StartEvent(nEvent);
    } else {
        ApplyDelay(REVEAL_DELAY_MS, TMSG_REVEAL_HANDS, nullptr, 0, 0);
    }
    PlaceStartButtonAside();
    // This must follow PlaceStartButtonAside: OnStartButton hides the button once the start is
    // sent, and the other order would leave it on screen.
    if (!m_bWatcher && m_bAutoPlay)
        OnStartButton();
}

// Starts one emitter for each 20 pixel cell of the image, the cells lying side by side. A missing
// image ends the loop, since every pass uses the same one; an emitter that can't be created is
// passed over.
void CTableScene::StartWinParticles(int x, int y, int w, int h)
{
    for (int i = 0; i < PARTICLE_EMITTERS; ++i) {
        ImageFrameRef frame = GetImageFrame("partical", 0);
        if (!frame.m_nImageId)
            return;
        frame.m_nSrcX += PARTICLE_CELL * i;
        frame.m_nWidth = PARTICLE_CELL;
        frame.m_nHeight = PARTICLE_CELL;
        CEntity* pEmitter = CreateParticleEntity(CARD_RENDER_LAYER, x, y, frame, ParticlePresetCreate,
                                                 ParticlePresetUpdate, "");
        if (!pEmitter)
            continue;
        // The emitter owns its settings block.
        auto* pSettings = static_cast<ParticlePresetSettings*>(std::malloc(sizeof(ParticlePresetSettings)));
        if (!pSettings)
            return;
        *pSettings = ParticlePresetSettings{ w, h, 30, 4, 0 };
        CParticleEntity(pEmitter).SetEmission(10, 100, pSettings);
        pEmitter->SetZ(Z_OPERATE_BAR);
        ApplyParticles(pEmitter, 0, 0, nullptr, 1);
    }
}

// Queues the won round in stages: the stamp grows from 1 x 1 amid particles, then shrinks on its
// way to the winner's corner, then the hands are revealed, and last the settlement is asked for.
// Without a stamp only the last two remain.
void CTableScene::ShowWinRound()
{
    CGameInfo* pInfo = GetGameInfo();
    // Without game info the winner is -1, and the test of pSeat relies on GetSeat refusing that;
    // pInfo is used after it without a test of its own.
    const int nWinner = pInfo ? pInfo->GetWinnerChair() : -1;
    CSeatArea* pSeat = GetSeat(nWinner);
    if (!pSeat) {
        ZkmLog("won round refused: winner %d is no chair", nWinner);
        return;
    }
    SpeakWinner(nWinner, pInfo->IsBankerNoClaimWin(), pInfo->IsNonBankerNoClaimWin(), pInfo->HasWinnerBonusMelds());
    const UINT nEvent = BeginEvent();
    if (m_pWonStamp) {
        const SeatPoint spot = pSeat->GetEffectSpot();
        const SeatPoint corner = pSeat->GetWinnerCorner();
        const int w = m_pWonStamp->GetWidth(), h = m_pWonStamp->GetHeight();
        MoveEntityTo(m_pWonStamp, spot.x, spot.y);
        m_pWonStamp->SetZ(Z_OPERATE_BAR);
        m_pWonStamp->SetAlpha(1.0);
        ShowEntity(m_pWonStamp, 1);
        ApplyResize(m_pWonStamp, 1, 1, w, h, STAMP_GROW_STEP, STAMP_GROW_STEP, 0, 0, 0, nullptr, 0);
        StartWinParticles(spot.x, spot.y, w, h);
        NextEvent();
        const int nPlate = pSeat->GetPlate() ? pSeat->GetPlate()->GetHeight() : h;
        // The width follows the plate's height in proportion: a 120 x 90 stamp and a plate 30 high
        // give 40. A zero height keeps the width and avoids the division.
        const int nTargetW = h > 0 ? w * nPlate / h : w;
        ApplyResize(m_pWonStamp, w, h, nTargetW, nPlate, -STAMP_SHRINK_STEP, -STAMP_SHRINK_STEP, 0, 0, 0, nullptr, 0);
        ApplyMoveTo(m_pWonStamp, 0, corner.x, corner.y, STAMP_SPEED, 0, 0, nullptr, 0);
        NextEvent();
    }
    ApplyDelay(REVEAL_DELAY_MS, TMSG_REVEAL_HANDS, nullptr, 0, 0);
    NextEvent();
    ApplyDelay(SETTLEMENT_DELAY_MS, TMSG_SETTLEMENT, nullptr, 0, 0);
    EndEvent();
    StartEvent(nEvent);
}

// A chair keeps its present cards unless at least one of its result ids is usable. The own visible
// hand is made immovable, while the other hands are grouped before they are laid out.
void CTableScene::RevealHands()
{
    CGameInfo* pInfo = GetGameInfo();
    if (!pInfo)
        return;
    PlayTableSound(TABLE_SOUND_REVEAL);
    for (int nChair = 0; nChair < kChairCount; ++nChair) {
        CSeatArea* pSeat = GetSeat(nChair);
        if (!pSeat)
            continue;
        int anIds[kMaxHandCards];
        const int nCount = pInfo->GetResultHand(nChair, anIds);
        int nValid = 0;
        for (int i = 0; i < nCount; ++i) {
            CCardSprite* pHolder = FindCardSprite(anIds[i]);
            // A card whose sprite belongs to another chair is blanked rather than removed, so the
            // other ids keep their places and nCount still fits.
            if (pHolder && pHolder->m_nOwner != nChair) {
                ZkmLog("revealed card %d of chair %d lies with chair %d", anIds[i], nChair, pHolder->m_nOwner);
                anIds[i] = kNoCard;
            }
            nValid += IsValidCard(anIds[i]);
        }
        if (nValid == 0)
            continue;
        if (IsOwnVisibleChair(nChair)) {
            pSeat->RevealCards(anIds, nCount);
            pSeat->ClearMovable();
            pSeat->LayoutCards();
        } else {
            pSeat->RevealCards(anIds, nCount);
            pSeat->GroupRevealed();
            pSeat->LayoutCards();
        }
    }
}

// Draws the text and also records it with its place; ShowSettlement empties the record before it
// fills the box anew.
void CTableScene::AddSettlementText(int x, int y, const CString& strText)
{
    if (m_pResultBox)
        CPlaneEntity(m_pResultBox).DrawText(x, y, strText);
    m_settlementTexts.push_back(SettlementText{ x, y, strText });
}

// Draws m_settlement, so BuildSettlement must have run first. The winning card is matched by code,
// not by card number, and bMarked lets only the first match be drawn at half alpha with the matte,
// even if further copies lie in the columns.
void CTableScene::DrawSettlementColumns(CPlaneEntity& box, int nWinningCode)
{
    const ImageFrameRef atlas = GetImageFrame("长牌牌面", 0);
    int bMarked = 0;
    for (const SettlementColumn& column : m_settlement.GetColumns()) {
        for (int r = 0; r < column.nCount; ++r) {
            const int nCell = GetCardAtlasCell(column.anCodes[r]);
            if (nCell < 0 || !atlas.m_nImageId)
                continue;
            ImageFrameRef face = atlas;
            face.m_nSrcX += CARD_ATLAS_PITCH * nCell;
            face.m_nWidth = FACE_WIDTH;
            face.m_nHeight = FACE_HEIGHT;
            const int bWinning = !bMarked && column.anCodes[r] == nWinningCode;
            bMarked |= bWinning;
            box.BlitImage(column.nCentreX - FACE_WIDTH / 2, CSettlementLayout::FaceY(r, column.nCount), face,
                          FACE_WIDTH, FACE_HEIGHT, 0, bWinning ? 0.5 : 1.0, bWinning ? WINNING_FACE_MATTE : COLOR_NONE);
        }
        if (m_pResultUnitDigits)
            m_pResultUnitDigits->DrawInto(m_pResultBox, column.nCentreX, SETTLE_POINTS_Y,
                                          static_cast<UINT>(column.nPoints), 0);
    }
    if (m_pResultTotalDigits)
        m_pResultTotalDigits->DrawInto(m_pResultBox, SETTLE_TOTAL_X, SETTLE_TOTAL_Y,
                                       static_cast<UINT>(m_settlement.GetTotalPoints()), 0);
}

// Starts from an empty layout, takes the winner's meld columns from the table and then adds the
// decomposition from the result. Without a winner's seat only the decomposition is added.
void CTableScene::BuildSettlement(int nWinner)
{
    const CGameInfo* pInfo = GetGameInfo();
    m_settlement = CSettlementLayout();
    const CSeatArea* pSeat = GetSeat(nWinner);
    for (int c = 0; pSeat && c < pSeat->m_nMeldColumns; ++c) {
        const MeldColumn& column = pSeat->GetMeldColumn(c);
        int anCodes[SEAT_COLUMN_ROWS];
        int nCount = 0;
        for (int r = 0; r < column.nCount && r < SEAT_COLUMN_ROWS; ++r)
            if (column.apCards[r])
                anCodes[nCount++] = GetCardCode(column.apCards[r]->m_nCard);
        m_settlement.AddMeldColumn(anCodes, nCount, column.nPoints);
    }
    if (pInfo)
        m_settlement.AddDecomposition(pInfo->GetResult()->winnerHu);
}

// Paints the box before showing it, background first because the rest is drawn over it. The
// countdown timer is stopped at the start, so no time-out action should run while the result is
// up.
void CTableScene::ShowSettlement()
{
    CGameInfo* pInfo = GetGameInfo();
    if (!pInfo || !m_pResultBox)
        return;
    KillCountdownTimer();
    if (m_pPlayHost)
        m_pPlayHost->QueryPlayerView();
    SetCursorResource("标准");
    PlayTableSound(TABLE_SOUND_RESULT_BOX);
    CPlaneEntity box(m_pResultBox);
    box.Fill();
    const ImageFrameRef background = GetImageFrame("结算框", 0);
    if (background.m_nImageId)
        box.BlitImage(0, 0, background, background.m_nWidth, background.m_nHeight, 0, 1.0, COLOR_NONE);
    m_settlementTexts.clear();

    const int nWinner = pInfo->GetWinnerChair();
    const RoundResult& result = *pInfo->GetResult();
    BuildSettlement(nWinner);
    DrawSettlementColumns(box, IsValidCard(result.nWinningCard) ? GetCardCode(result.nWinningCard) : -1);

    const std::vector<int> stamps = SettlementStamps(pInfo->IsBankerNoClaimWin(), pInfo->IsNonBankerNoClaimWin(),
                                                     pInfo->HasWinnerBonusMelds(), pInfo->IsOwnCardWin());
    for (size_t i = 0; i < stamps.size(); ++i) {
        const ImageFrameRef stamp = GetImageFrame(GetStampImage(stamps[i]), 0);
        if (stamp.m_nImageId)
            box.BlitImage(SETTLE_STAMP_X + SETTLE_STAMP_PITCH * static_cast<int>(i), SETTLE_STAMP_Y, stamp,
                          STAMP_WIDTH, STAMP_HEIGHT, 0, 1.0, COLOR_NONE);
    }

    box.SetFont(14, 400, "宋体");
    for (int i = 0; i < kChairCount; ++i) {
        const int y = SETTLE_PLAYER_Y + SETTLE_PLAYER_PITCH * i;
        // The colour and font set through box must hold for AddSettlementText, which draws through
        // its own CPlaneEntity on the same plane. A watcher gets no highlighted row, since
        // m_nOwnChair isn't his own seat.
        box.SetTextColor(i == m_nOwnChair && !m_bWatcher ? OWN_ROW_COLOR : 0);
        AddSettlementText(28, y, EscapeMarkup(GetPlayerName(i)));
        CString strCell;
        strCell.Format("%d", pInfo->GetChairBonus(i));
        AddSettlementText(146, y, strCell);
        // FormatDeltaCell returns the x for the text and rewrites strCell, so it must run before
        // the cell is added.
        const int nStakeX = FormatDeltaCell(result.anStakeDelta[i], 220, strCell);
        AddSettlementText(nStakeX, y, strCell);
        const int nSecondX = FormatDeltaCell(result.anSecondDelta[i], 304, strCell);
        AddSettlementText(nSecondX, y, strCell);
    }
    CString strWinner;
    strWinner.Format("胡牌玩家:%s", static_cast<const char*>(EscapeMarkup(GetPlayerName(nWinner))));
    box.SetTextColor(WINNER_LINE_COLOR);
    box.SetFont(15, 400, "宋体");
    AddSettlementText(35, 28, strWinner);

    m_pResultBox->SetAlpha(1.0);
    MoveEntityTo(m_pResultBox, GetViewWidth() / 2, GetViewHeight() / 2);
    m_pResultBox->Update();
    ShowEntity(m_pResultBox, 1);
    // A drawn round is left out because ShowDrawRound sends the start itself under auto-play.
    if (!pInfo->IsDrawResult() && !m_bWatcher && m_bAutoPlay)
        OnStartButton();
}

void CTableScene::CloseResultBox()
{
    if (m_pResultBox)
        ShowEntity(m_pResultBox, 0);
    PlaceStartButtonAside();
}

// Moves the box with the mouse, but not while an effect is still applied to it, so that the two
// don't shift it at once.
void CTableScene::MoveResultBox(const InputState* pState)
{
    CGameWorld* pWorld = GetWorld();
    if (!pState || !m_pResultBox || !m_pResultBox->IsVisible() || !pWorld ||
        pWorld->HasApplyForEntity(m_pResultBox->GetId()))
        return;
    MoveEntityBy(m_pResultBox, pState->m_nDx, pState->m_nDy);
}
