/*
 * Defines the single application object that the program's tests share.
 */
#include "tests/apps/vmbq/win/TestMainApp.h"

CTestMainApp g_app;
