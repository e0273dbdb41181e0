#pragma once
// CSceneNoticeLink: the message handler's way into the table scene. It keeps
// the application's copy of the last round result, marks ready chairs and
// hides the countdown itself, and hands every other notification to the
// scene's own notification operations; while the scene has none, such a
// notification is logged once by id and left alone.

#include "game/TableSceneOps.h"
#include "game/table/TableScene.h"

#include <set>

class CSceneNoticeLink : public ITableSceneOps {
public:
    explicit CSceneNoticeLink(CTableScene& scene) : m_scene(scene) {}

    // The level-1 region of the last round result; zero before the first.
    const RoundResult& GetLastResult() const { return m_lastResult; }

    void MarkReady(int nChair) override;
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

private:
    // The scene's own notification operations; null (logged once for the
    // notification) while it has none.
    ITableSceneOps* SceneOps(uint32_t nId);

    CTableScene& m_scene;
    RoundResult m_lastResult{};
    std::set<uint32_t> m_loggedIds;
};
