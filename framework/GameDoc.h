// CGameDoc: the empty document the single-document template needs to make
// the main frame; the content lives in the frame's panes.
#pragma once

#include "platform/mfc/win/Mfc.h"

class CGameDoc : public CDocument {
    DECLARE_DYNCREATE(CGameDoc)
};
