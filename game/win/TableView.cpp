#include "game/win/TableView.h"

IMPLEMENT_DYNCREATE(CTableView, CGameTableView)
