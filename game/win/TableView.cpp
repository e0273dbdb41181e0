/*
 * Stops the scene's countdown on table close, if the engine offers ITableSceneOps.
 */
#include "game/win/TableView.h"

#include "game/TableSceneOps.h"

IMPLEMENT_DYNCREATE(CTableView, CGameTableView)

void CTableView::OnTableClosed()
{
    if (auto* pScene = dynamic_cast<ITableSceneOps*>(m_pEngine))
        pScene->HideCountdown();
}
