// The client's program: the application object and the entry. The rules
// object lives in Rules.cpp, made before the application and gone after it.
#include "game/win/MainApp.h"
#include "platform/mfc/win/Mfc.h"

CMainApp theApp;

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow)
{
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
