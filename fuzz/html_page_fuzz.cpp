// The browser view's page reader over arbitrary documents.
#include "platform/browser/HtmlPage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    // The reader takes a length; the copy has no terminator, so a read past
    // the length shows.
    std::vector<char> html(pData, pData + nSize);
    CHtmlPage page;
    page.Parse("http://127.0.0.1/notice/room.html", html.data(), int(html.size()));
    const int nLinks = int(page.GetLinks().size());
    for (const auto& line : page.GetLines())
        for (const HtmlRun& run : line)
            if (run.nLink < -1 || run.nLink >= nLinks)
                __builtin_trap();
    page.GetText();
    return 0;
}
