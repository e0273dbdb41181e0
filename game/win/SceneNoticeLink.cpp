/*
 * Relays table notifications to the scene, whose operations are looked up by dynamic_cast at each
 * call. A scene class without ITableSceneOps therefore loses the relayed notifications but still
 * has its chairs marked ready and its countdown hidden, because those two calls use the scene
 * directly. The copy of the last result is also kept in either case.
 */
#include "game/win/SceneNoticeLink.h"

#include "support/Log.h"

#include <cstddef>
#include <cstring>

namespace {

// The level-1 region of a round result ends where the reserved words begin.
const size_t kLevelOneBytes = offsetof(RoundResult, anReserved560);

}  // namespace

ITableSceneOps* CSceneNoticeLink::SceneOps(uint32_t nId)
{
    if (auto* pOps = dynamic_cast<ITableSceneOps*>(&m_scene))
        return pOps;
    // insert reports true only for an id not seen before, which limits the log to one line per id.
    // SetLastResult and OnRoundResult share GAME_NOTIFY_RESULT, so they share one line too.
    if (m_loggedIds.insert(nId).second)
        ZkmLog("table scene: notification %u is not handled by the scene", nId);
    return nullptr;
}

void CSceneNoticeLink::MarkReady(int nChair)
{
    m_scene.MarkReady(nChair);
}

void CSceneNoticeLink::OnGameStart()
{
    if (ITableSceneOps* pOps = SceneOps(GAME_NOTIFY_START))
        pOps->OnGameStart();
}

void CSceneNoticeLink::SetLastResult(const RoundResult& result)
{
    // Clearing first leaves the part from anReserved560 on at zero, because the copy below stops
    // there.
    std::memset(&m_lastResult, 0, sizeof m_lastResult);
    std::memcpy(&m_lastResult, &result, kLevelOneBytes);
    // The scene receives the caller's whole result, not the shortened copy.
    if (ITableSceneOps* pOps = SceneOps(GAME_NOTIFY_RESULT))
        pOps->SetLastResult(result);
}

void CSceneNoticeLink::OnRoundResult()
{
    if (ITableSceneOps* pOps = SceneOps(GAME_NOTIFY_RESULT))
        pOps->OnRoundResult();
}

void CSceneNoticeLink::OnCardDrawn(const CardDiscardedNotifyBody& body)
{
    if (ITableSceneOps* pOps = SceneOps(GAME_NOTIFY_CARD_DISCARDED))
        pOps->OnCardDrawn(body);
}

void CSceneNoticeLink::OnHandUpdate(const OwnHandNotifyBody& body)
{
    if (ITableSceneOps* pOps = SceneOps(GAME_NOTIFY_OWN_HAND))
        pOps->OnHandUpdate(body);
}

void CSceneNoticeLink::OnCardTurned(const CardTurnedNotifyBody& body, int bRestore)
{
    if (ITableSceneOps* pOps = SceneOps(GAME_NOTIFY_CARD_TURNED))
        pOps->OnCardTurned(body, bRestore);
}

void CSceneNoticeLink::OnPassNotify()
{
    if (ITableSceneOps* pOps = SceneOps(GAME_NOTIFY_PASS))
        pOps->OnPassNotify();
}

void CSceneNoticeLink::OnPengNotify(const MeldNotifyBody& body)
{
    if (ITableSceneOps* pOps = SceneOps(GAME_NOTIFY_PENG))
        pOps->OnPengNotify(body);
}

void CSceneNoticeLink::OnChiNotify(const MeldNotifyBody& body)
{
    if (ITableSceneOps* pOps = SceneOps(GAME_NOTIFY_CHI))
        pOps->OnChiNotify(body);
}

void CSceneNoticeLink::OnGangNotify(uint32_t nId, const MeldNotifyBody& body)
{
    // The caller's id is used for the lookup as well, so each gang id is logged separately when
    // unhandled.
    if (ITableSceneOps* pOps = SceneOps(nId))
        pOps->OnGangNotify(nId, body);
}

void CSceneNoticeLink::OnGameData(const GameDataNotice& notice)
{
    if (ITableSceneOps* pOps = SceneOps(GAME_NOTIFY_GAME_DATA))
        pOps->OnGameData(notice);
}

void CSceneNoticeLink::OnCardGiven(const CardGivenNotifyBody& body)
{
    if (ITableSceneOps* pOps = SceneOps(GAME_NOTIFY_CARD_GIVEN))
        pOps->OnCardGiven(body);
}

void CSceneNoticeLink::HideCountdown()
{
    // The timer is stopped even when there is no countdown object to hide.
    m_scene.KillCountdownTimer();
    if (m_scene.m_pCountdown)
        m_scene.m_pCountdown->Hide();
}
