#pragma once
// CTableView: the table pane, the framework's engine view made by the main
// frame's splitter.

#include "framework/win/GameTableView.h"

class CTableView : public CGameTableView {
    DECLARE_DYNCREATE(CTableView)
public:
    // The table is closed (the connection lost, the table left or ended):
    // the scene's countdown stops, so that nothing of the round (auto-play
    // among it) goes on sending requests that can no longer be answered.
    void OnTableClosed() override;
};
