/*
 * Holds the single definition of the application object the game tests share.
 */
#include "tests/game/TestGameApp.h"

CTestGameApp g_testApp;
