// Chat markup lines: split into segments and each segment's tags read.
#include "controls/ChatMarkup.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const std::string text(reinterpret_cast<const char*>(pData), nSize);  // NUL-terminated copy
    CStringArray segments;
    CChatMarkup::SplitSegments(text.c_str(), segments);
    for (int i = 0; i < segments.GetSize(); ++i) {
        ChatMarkupSegment segment = CChatMarkup::ParseSegment(segments[i], 64, i % 2);
        if (segment.format.nFacePicture < -1)
            __builtin_trap();
    }
    return 0;
}
