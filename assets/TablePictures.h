#pragma once
// The table's pictures drawn from their descriptions (Descriptions.h) and
// the common pack that holds them.
//
// Every picture has "size" (width, height of one frame), "frames" (1 when
// absent; frames stand one below another), "kind" (the painter) and, for an
// animated one, "delay" (ms per frame).
//
// Painters by "kind" and the keys each reads (colours #RRGGBB or #AARRGGBB):
//   panel     fill, fill2 (gradient bottom), border, border-width, radius,
//             text, text-colour, text-size, outline, frame-alpha (per frame,
//             percent), and repeated "box = x y w h fill border" and
//             "label = cx cy size colour text" lines
//   button    four frames: normal, pointer over, pressed, disabled; fill,
//             border, radius, text, text-colour, text-size
//   strip     cells side by side: cells, texts, colours (one per cell),
//             text-colour, text-size
//   digits    ten cells 0..9 (cell width = width / 10): text-colour, outline,
//             text-size; with "symbol" a second frame holding the symbol in
//             a square of the frame's height at its left
//   stamp     shape (circle, seal or burst), fill, border, text, text-colour,
//             text-size, outline
//   glow      colour: a soft frame around a card
//   bar       part (left, right or middle) of the operation bar, fill, border
//   cards     the card atlas: orientation (long or tall), cell (w h), pitch,
//             face, edge, colours (one per kind), kind0..kind4 (the texts of
//             the kind's shapes 1..7), text-size
//   back      the card back: fill, pattern, border
//   particles cells of sparkles: cells, colours
//   felt      the table: fill (centre), fill2 (edge), border
//   wisp      a glowing orb: colour, colours (sparkles)

#include <string>
#include <vector>

#include "assets/GlyphFont.h"
#include "assets/Descriptions.h"
#include "assets/PpsEncoder.h"

// Draws every frame of the picture into a 32-bit picture with alpha;
// false for an unknown kind or a size or frame count that is not positive.
bool PaintPicture(const CDescription& desc, const CGlyphFont& font, EngineImage& image);

// The shared palette every pack of the table carries ("pal"): a 6 x 6 x 6
// colour cube, then a grey ramp.
ByteVector BuildTablePalette();

// The pack: each picture as a .pps keyed by its GBK name. Fails with a
// message for an unknown kind or a name that has no GBK form.
bool BuildTablePack(const std::vector<CDescription>& descriptions, const CGlyphFont& font, ByteVector& pack,
                    std::string& strError);
