/*
 * Supplies the run-time class through which MFC creates the view dynamically.
 */
#include "framework/GameView.h"

IMPLEMENT_DYNCREATE(CGameView, CView)
