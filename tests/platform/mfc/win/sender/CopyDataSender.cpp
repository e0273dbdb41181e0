// Sends the test's copy-data block to the window whose handle is the first
// argument (decimal). Exits 0 when the receiver answered TRUE.
#include "tests/platform/mfc/win/CopyDataPattern.h"

#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    HWND target = reinterpret_cast<HWND>(static_cast<INT_PTR>(std::strtoll(argv[1], nullptr, 10)));
    std::vector<unsigned char> block = CopyDataPattern();
    COPYDATASTRUCT data;
    data.dwData = kCopyDataKind;
    data.cbData = static_cast<DWORD>(block.size());
    data.lpData = block.data();
    LRESULT answer = SendMessageW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    return answer == TRUE ? 0 : 1;
}
