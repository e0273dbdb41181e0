// Feeds arbitrary text to the markup text drawer: laid out, measured, drawn
// into a small canvas from a few pen positions with wrapping on, and fitted
// into a button's box; any fault, hang or write outside the canvas is a
// finding.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/MarkupText.h"
#include "engine/MarkupTextFit.h"

namespace {

// Every cell fully covered, so every drawn character writes pixels.
class CSolidGlyphs : public IGlyphRenderer
{
public:
    void SelectFont(int, int, const char*, int, int) override {}
    int RenderGlyph(const char*, int, int nRows, int nColumns, uint8_t* pCoverage) override
    {
        memset(pCoverage, 255, static_cast<size_t>(nRows) * static_cast<size_t>(nColumns));
        return 1;
    }
};

const int kWidth = 64;
const int kHeight = 48;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const std::string strText(reinterpret_cast<const char*>(pData), nSize);   // cut at the first NUL
    CTextDrawer drawer;
    drawer.Init(std::make_unique<CSolidGlyphs>());
    drawer.SetFont(12, 400, "宋体", 0, 0);
    FontState state;
    drawer.GetFontState(&state);
    state.bWrap = 1;
    drawer.SetFontState(state);

    int nWidest = 0;
    int nBottom = 0;
    drawer.MeasureString(0, 0, strText.c_str(), &nWidest, &nBottom);
    std::vector<uint32_t> canvas(static_cast<size_t>(kWidth) * kHeight);
    const int kPens[][2] = { { 0, 0 }, { -20, -7 }, { kWidth - 3, kHeight - 2 } };
    for (const auto& pen : kPens)
        drawer.DrawString(canvas.data(), kWidth, kHeight, pen[0], pen[1], strText.c_str());

    CString strCaption(strText.c_str());
    drawer.GetFontState(&state);
    FitTextInBox(40, 16, strCaption, state, 0, 0, 0);
    drawer.Destroy();
    return 0;
}
