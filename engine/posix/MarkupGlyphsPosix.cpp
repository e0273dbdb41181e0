#include "engine/MarkupGlyphs.h"

// The host build carries no font engine: its drawers lay out and measure only.
std::unique_ptr<IGlyphRenderer> CreateSystemGlyphRenderer()
{
    return nullptr;
}
