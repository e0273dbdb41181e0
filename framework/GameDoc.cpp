/*
 * Supplies the run-time class through which MFC creates the document dynamically.
 */
#include "framework/GameDoc.h"

IMPLEMENT_DYNCREATE(CGameDoc, CDocument)
