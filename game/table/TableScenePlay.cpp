// The scene's message dispatch and the countdown's place, as far as the
// set-up and layout need them. The play side's files replace this one with
// the full dispatch of the operations, claims and notifications.

#include "game/table/TableScene.h"

void CTableScene::OnTimer(UINT)
{
}

int CTableScene::OnGameMessage(int nMessage, void*, UINT)
{
    switch (nMessage) {
    case TMSG_NEXT_MUSIC: NextMusic(); return 1;
    case TMSG_IDLE_BUTTONS: ToggleIdleButtons(); return 1;
    case TMSG_PLAY_MUSIC: PlayMusic(); return 1;
    case TMSG_BRING_TO_FRONT: BringToFront(); return 1;
    case TMSG_CURSOR: UpdateCursor(); return 1;
    // Their data is a card sprite or a meld owned elsewhere.
    case TMSG_DISCARD_CLICK:
    case TMSG_AUTO_DISCARD:
    case TMSG_CHI_CLICK:
        return 0;
    default:
        return 1;
    }
}

void CTableScene::RestoreTable()
{
}

void CTableScene::MoveCountdownTo(int nChair)
{
    CSeatArea* pSeat = GetSeat(nChair);
    if (!pSeat || !m_pCountdown)
        return;
    const SeatPoint spot = pSeat->GetCountdownSpot();
    m_pCountdown->MoveTo(spot.x, spot.y);
    if (CGameInfo* pInfo = GetGameInfo())
        pInfo->SetCurrentChair(nChair);
    UpdateCursor();
}

void CTableScene::UpdateCursor()
{
    if (CInputDispatcher* pDispatcher = GetInputDispatcherPtr())
        pDispatcher->SetCursorResource(m_bRequestAccepted ? "出牌" : "标准");
}
