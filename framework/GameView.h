// CGameView: the empty view of the single-document template; it draws
// nothing.
#pragma once

#include "platform/mfc/win/Mfc.h"

class CGameView : public CView {
    DECLARE_DYNCREATE(CGameView)
protected:
    void OnDraw(CDC*) override {}
};
