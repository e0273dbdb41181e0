// Runs the skin manager in a program folder without lcSkin.dll (the skin
// tests start it from bin/noskin/). Exit code 0 when every call passed with
// the library absent; otherwise the number of the first failed check.
#include "framework/SkinLibrary.h"
#include "framework/SkinManager.h"
#include "support/FileUtil.h"
#include "support/Log.h"

#include <windows.h>

#include <cstdio>
#include <string>

int main()
{
    char dir[MAX_PATH];
    if (!GetExeDir(dir))
        return 1;
    const std::string program = dir;
    CreateDirectoryA((program + "skins").c_str(), nullptr);
    CreateDirectoryA((program + "skins\\skin1").c_str(), nullptr);
    if (FILE* pFile = std::fopen((program + "skins\\skin1\\skin.ini").c_str(), "wb")) {
        std::fputs("[DLGBAR]\r\nBTNWidth=64\r\n", pFile);
        std::fclose(pFile);
    }
    ZkmLogInit("NoSkinProbe", 0);
    CSkinManager manager;
    manager.SetProgramFiles(program.c_str(), (program + "vmbq.ini").c_str());
    if (manager.LoadSkin() != 0)
        return 2;
    // The client runs unskinned but still reads its own values from the skin.
    if (!manager.IsSkinLoaded() || manager.GetBtnWidth() != 64)
        return 3;
    CSkinLibrary& library = CSkinLibrary::Get();
    if (library.GetBitmapRes("OperateBK"))
        return 4;
    library.SkinWindow(GetDesktopWindow(), SKIN_WINDOW_BACKGROUND);
    library.ChangeSkin(manager.GetSkinPath(), 1);
    manager.UnloadSkin();
    return manager.IsSkinLoaded() ? 5 : 0;
}
