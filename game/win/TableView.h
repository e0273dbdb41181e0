#pragma once
// CTableView: the table pane, the framework's engine view made by the main
// frame's splitter.

#include "framework/win/GameTableView.h"

class CTableView : public CGameTableView {
    DECLARE_DYNCREATE(CTableView)
};
