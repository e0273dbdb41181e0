/*
 * Draws the table's pictures from their descriptions with vector shapes and glyphs, and packs
 * them. For each description BuildTablePack calls PaintPicture, which looks up the painter by
 * kind, runs it once per frame on a new canvas and copies the result into the engine image; the
 * image is then encoded and added to the pack. The painters share one signature and keep no state
 * between calls, so a frame depends only on the description, the font and the frame number.
 * BuildTablePalette stands apart: it computes its colours without any description.
 */
#include "assets/TablePictures.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

#include "assets/PackWriter.h"
#include "assets/PictureMaker.h"
#include "assets/TextCodec.h"
#include "engine/PpsDecoder.h"

namespace {

typedef std::function<void(const CDescription&, const CGlyphFont&, int nFrame, CCanvas&)> Painter;

const Argb kBlack = 0xFF000000;
const Argb kWhite = 0xFFFFFFFF;

// Reads the text keys shared by several painters. The default size is cut to a whole number, so a
// panel 25 high with the factor 0.5 gets 12.
TextStyle StyleOf(const CDescription& desc, double dDefaultSize, Argb defaultColour)
{
    TextStyle style;
    style.dSize = desc.Int("text-size", int(dDefaultSize));
    style.colour = desc.Colour("text-colour", defaultColour);
    style.outline = desc.Colour("outline", 0);
    // An outline colour with zero alpha turns the outline off, whatever outline-width says.
    style.nOutline = AlphaOf(style.outline) ? desc.Int("outline-width", 2) : 0;
    style.nSpacing = desc.Int("spacing", 0);
    style.nBold = desc.Int("bold", 0);
    return style;
}

// "x y w h fill border" rectangles and "cx cy size colour text" labels.
void DrawBoxesAndLabels(const CDescription& desc, const CGlyphFont& font, CCanvas& canvas)
{
    // Boxes are drawn before labels, so labels lie on top. A line with too few words or an
    // unreadable fill is skipped without an error; an unreadable border colour only drops the
    // border.
    for (const std::string& strBox : desc.All("box")) {
        const std::vector<std::string> w = SplitWords(strBox);
        Argb fill = 0, border = 0;
        if (w.size() < 5 || !ParseColour(w[4], fill))
            continue;
        const double x = atof(w[0].c_str()), y = atof(w[1].c_str()), bw = atof(w[2].c_str()),
                     bh = atof(w[3].c_str());
        canvas.FillRoundRect(x, y, bw, bh, 4, fill);
        if (w.size() > 5 && ParseColour(w[5], border))
            canvas.StrokeRoundRect(x, y, bw, bh, 4, 1, border);
    }
    for (const std::string& strLabel : desc.All("label")) {
        const std::vector<std::string> w = SplitWords(strLabel);
        TextStyle style;
        if (w.size() < 5 || !ParseColour(w[3], style.colour))
            continue;
        style.dSize = atof(w[2].c_str());
        style.outline = desc.Colour("label-outline", 0);
        style.nOutline = AlphaOf(style.outline) ? 1 : 0;
        // The text is cut from the original line, not from the split words, so spaces inside it
        // survive. For "60 20 14 #FFFFFF Two words" the search starts behind the colour, finds
        // "Two" and takes "Two words".
        const size_t nText = strLabel.find(w[4], strLabel.find(w[3]) + w[3].size());
        font.DrawCentred(canvas, strLabel.substr(nText), atof(w[0].c_str()), atof(w[1].c_str()), style);
    }
}

// Layers the panel from back to front: fill, border, boxes and labels, then the centred text.
// Without fill2 both gradient colours are the same, which gives a flat fill.
void PaintPanel(const CDescription& desc, const CGlyphFont& font, int nFrame, CCanvas& canvas)
{
    const double r = desc.Int("radius", 6), bw = desc.Int("border-width", 2);
    const Argb fill = desc.Colour("fill", 0xFF2E5E3E);
    canvas.FillRoundRect(0, 0, canvas.Width(), canvas.Height(), r, fill, desc.Colour("fill2", fill));
    if (desc.Has("border"))
        canvas.StrokeRoundRect(0, 0, canvas.Width(), canvas.Height(), r, bw, desc.Colour("border", kWhite));
    DrawBoxesAndLabels(desc, font, canvas);
    if (desc.Has("text")) {
        TextStyle style = StyleOf(desc, canvas.Height() * 0.5, kWhite);
        const std::vector<std::string> alphas = desc.Words("frame-alpha");
        // Only the text fades from frame to frame. Frames beyond the end of the list keep the full
        // text colour.
        if (nFrame < int(alphas.size()))
            style.colour = Faded(style.colour, atoi(alphas[nFrame].c_str()));
        font.DrawCentred(canvas, desc.Text("text"), canvas.Width() / 2.0, canvas.Height() / 2.0, style);
    }
}

// One face of a button: fill shaded by the state, a light top edge, the text.
void DrawButtonFace(CCanvas& canvas, const CGlyphFont& font, double x, double y, double w, double h, double r,
                    Argb fill, Argb border, const std::string& strText, TextStyle style, int nState)
{
    // Indexed by nState, which must be 0 to 3: normal, pointer over, pressed, disabled.
    // PaintButton keeps to this range with a modulo and PaintStrip passes 0.
    static const int kShade[4] = {0, 30, -25, 0};
    Argb face = Shaded(fill, kShade[nState]);
    if (nState == 3) {
        // A disabled face takes the mean of its three channels: 47, 125 and 50 give 222 / 3 = 74
        // for each. The text colour is replaced too, so a described text-colour has no effect in
        // this state.
        const int g = (((face >> 16) & 0xFF) + ((face >> 8) & 0xFF) + (face & 0xFF)) / 3;
        face = MakeArgb(255, g, g, g);
        style.colour = 0xFFB0B0B0;
    }
    canvas.FillRoundRect(x, y, w, h, r, Shaded(face, 35), Shaded(face, -20));
    canvas.StrokeRoundRect(x, y, w, h, r, 1.5, border);
    // The pressed state moves the text one pixel right and down while the face stays in place.
    const double dPress = nState == 2 ? 1 : 0;
    font.DrawCentred(canvas, strText, x + w / 2 + dPress, y + h / 2 + dPress, style);
}

// The frame number selects the state, so a picture needs four frames to hold them all; a fifth
// would repeat the normal one.
void PaintButton(const CDescription& desc, const CGlyphFont& font, int nFrame, CCanvas& canvas)
{
    TextStyle style = StyleOf(desc, canvas.Height() * 0.55, kWhite);
    // Replaces what StyleOf chose: a button's text gets an outline one pixel wide even when none
    // is described, and outline-width is not used.
    style.outline = desc.Colour("outline", 0x80000000);
    style.nOutline = 1;
    DrawButtonFace(canvas, font, 0, 0, canvas.Width(), canvas.Height(), desc.Int("radius", 6),
                   desc.Colour("fill", 0xFF2F7D32), desc.Colour("border", 0xFFF0E0A0), desc.Text("text"), style,
                   nFrame % 4);
}

// Draws each cell as a button face in the normal state, inset by one pixel so that neighbours do
// not touch. Colours repeat when there are fewer than cells; a cell without a text stays blank.
// The frame number is ignored, so further frames would be identical.
void PaintStrip(const CDescription& desc, const CGlyphFont& font, int, CCanvas& canvas)
{
    const int nCells = std::max(desc.Int("cells", 1), 1);
    const double w = double(canvas.Width()) / nCells;
    const std::vector<std::string> texts = desc.Words("texts");
    const std::vector<Argb> colours = desc.Colours("colours");
    TextStyle style = StyleOf(desc, w * 0.8, kWhite);
    style.outline = desc.Colour("outline", 0xFF000000);
    style.nOutline = 1;
    for (int i = 0; i < nCells; ++i)
        DrawButtonFace(canvas, font, i * w + 1, 1, w - 2, canvas.Height() - 2, 5,
                       colours.empty() ? 0xFF2F7D32 : colours[i % colours.size()], 0xFFFFF0B0,
                       i < int(texts.size()) ? texts[i] : std::string(), style, 0);
}

// Frame 0 holds the ten digits, each centred in a tenth of the width. Any later frame holds the
// symbol, centred at half the height in both directions so that it fills the square at the left.
void PaintDigits(const CDescription& desc, const CGlyphFont& font, int nFrame, CCanvas& canvas)
{
    TextStyle style = StyleOf(desc, canvas.Height() * 0.95, 0xFFFFD700);
    const double w = canvas.Width() / 10.0;
    if (nFrame == 0) {
        for (int d = 0; d < 10; ++d)
            font.DrawCentred(canvas, std::string(1, char('0' + d)), w * d + w / 2, canvas.Height() / 2.0, style);
        return;
    }
    // The symbol is always sized from the height; text-size applies to the digits alone.
    style.dSize = canvas.Height() * 0.8;
    font.DrawCentred(canvas, desc.Text("symbol"), canvas.Height() / 2.0, canvas.Height() / 2.0, style);
}

// Draws the shape first and the text over it. A shape other than circle or burst is drawn as the
// seal.
void PaintStamp(const CDescription& desc, const CGlyphFont& font, int nFrame, CCanvas& canvas)
{
    const double w = canvas.Width(), h = canvas.Height();
    const std::string strShape = desc.Text("shape", "seal");
    const Argb fill = desc.Colour("fill", 0xFFC62828), border = desc.Colour("border", 0xFFFFE082);
    if (strShape == "circle") {
        canvas.FillEllipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1, fill);
        canvas.StrokeEllipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1, std::max(w / 16, 2.0), border);
    } else if (strShape == "burst") {
        // The star is painted in the border colour and the disc covers its middle. The disc's
        // radius of 0.34 is just below the star's inner radius of 0.36, which leaves a thin rim
        // between the points.
        canvas.FillStar(w / 2, h / 2, std::min(w, h) / 2 - 1, std::min(w, h) * 0.36, 12, 0, border);
        canvas.FillEllipse(w / 2, h / 2, std::min(w, h) * 0.34, std::min(w, h) * 0.34, fill);
    } else {
        canvas.FillRoundRect(1, 1, w - 2, h - 2, std::min(w, h) / 8, fill);
        canvas.StrokeRoundRect(4, 4, w - 8, h - 8, std::min(w, h) / 10, std::max(std::min(w, h) / 24, 2.0), border);
    }
    TextStyle style = StyleOf(desc, std::min(w, h) * 0.5, kWhite);
    const std::vector<std::string> alphas = desc.Words("frame-alpha");
    if (nFrame < int(alphas.size()))
        style.colour = Faded(style.colour, atoi(alphas[nFrame].c_str()));
    // Several characters stand in lines of at most "per-line" characters.
    const std::vector<std::string> characters = SplitUtf8(desc.Text("text"));
    // Without per-line all characters go on one line. The lower bound of 1 prevents a division by
    // zero for an empty text, which then gives no lines at all.
    const int nPerLine = std::max(desc.Int("per-line", int(characters.size())), 1);
    // Rounds up so that a partly filled last line counts: 5 characters at 2 per line give (5 + 1)
    // / 2 = 3 lines.
    const int nLines = (int(characters.size()) + nPerLine - 1) / nPerLine;
    for (int line = 0; line < nLines; ++line) {
        std::string strLine;
        for (int k = line * nPerLine; k < std::min((line + 1) * nPerLine, int(characters.size())); ++k)
            strLine += characters[size_t(k)];
        // Lines are centred in equal bands, with the first moved down by 2 and later ones up by 2.
        // Two lines in a height of 80 are centred at 22 and 58 instead of 20 and 60.
        font.DrawCentred(canvas, strLine, w / 2, h * (line + 0.5) / nLines + (nLines > 1 ? (line ? -2 : 2) : 0),
                         style);
    }
}

void PaintGlow(const CDescription& desc, const CGlyphFont&, int, CCanvas& canvas)
{
    const Argb c = desc.Colour("colour", 0xFFFFE066);
    const int nRing = desc.Int("ring", 5);
    // Nested outlines, each a pixel further in and stronger than the last: five rings get the
    // strengths 44, 58, 72, 86 and 100, so the glow fades outwards.
    for (int i = 0; i < nRing; ++i)
        canvas.StrokeRoundRect(i, i, canvas.Width() - 2 * i, canvas.Height() - 2 * i, 6, 1.2,
                               Faded(c, 30 + 70 * (i + 1) / nRing));
}

// Draws a box wider than the canvas and relies on the canvas cutting off what lies outside. A left
// part runs 8 past the right edge, a right part starts at -8, and a middle part overhangs by 16 on
// both sides, so the pieces join without rounded corners or end borders. An unknown part is drawn
// as left.
void PaintBar(const CDescription& desc, const CGlyphFont&, int, CCanvas& canvas)
{
    const std::string strPart = desc.Text("part", "middle");
    const Argb fill = desc.Colour("fill", 0xC0102818), border = desc.Colour("border", 0xFFE0C060);
    const double w = canvas.Width(), h = canvas.Height(), r = 8;
    // The caps are halves of a rounded box; the middle piece is the straight part.
    const double x = strPart == "right" ? -r : 0, bw = strPart == "middle" ? w + 4 * r : w + r;
    const double bx = strPart == "middle" ? -2 * r : x;
    canvas.FillRoundRect(bx, 0, bw, h, r, fill, Shaded(fill, -30));
    canvas.StrokeRoundRect(bx, 0, bw, h, r, 2, border);
}

// The character of a card face, the second copy upside down at the bottom.
CCanvas CardFace(const CDescription& desc, const CGlyphFont& font, int nKind, int nShape)
{
    // nKind counts from 0 and nShape from 1. A cell without exactly two numbers falls back to 25
    // by 120.
    const std::vector<std::string> cell = desc.Words("cell");
    const int w = cell.size() == 2 ? atoi(cell[0].c_str()) : 25, h = cell.size() == 2 ? atoi(cell[1].c_str()) : 120;
    CCanvas face(w, h);
    const std::vector<Argb> colours = desc.Colours("colours");
    const Argb ink = colours.empty() ? kBlack : colours[nKind % colours.size()];
    face.FillRoundRect(0, 0, w, h, 3, desc.Colour("face", 0xFF23262E), Shaded(desc.Colour("face", 0xFF23262E), -25));
    face.StrokeRoundRect(0, 0, w, h, 3, 1, desc.Colour("edge", 0xFFD8D8D8));
    // A band of the colour down the middle tells the colour even when only
    // the card's lower part shows.
    face.FillRect(w / 2 - 2, 30, 4, h - 60, Faded(ink, 85));
    const std::vector<std::string> texts = desc.Words("kind" + std::to_string(nKind));
    const std::string strText = nShape - 1 < int(texts.size()) ? texts[nShape - 1] : std::string();
    TextStyle style;
    style.dSize = desc.Int("text-size", w - 2);
    style.colour = ink;
    style.outline = desc.Colour("outline", 0xFF000000);
    style.nOutline = 1;
    style.nBold = desc.Int("bold", 0);
    font.DrawCentred(face, strText, w / 2.0, 14, style);
    // The lower copy is drawn upright on its own strip of 28 rows, then turned by 180 degrees by
    // mirroring both coordinates: in a 25 by 120 cell, strip pixel (0, 0) lands on (24, 119).
    // Blending keeps the face visible around the glyph.
    CCanvas bottom(w, 28);
    font.DrawCentred(bottom, strText, w / 2.0, 14, style);
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < w; ++x)
            face.Blend(w - 1 - x, h - 1 - y, bottom.At(x, y));
    return face;
}

// Lays out 33 cards, seven shapes for each of the kinds 0 to 3 and five for kind 4, along a single
// row or column.
void PaintCards(const CDescription& desc, const CGlyphFont& font, int, CCanvas& canvas)
{
    const bool bTall = desc.Text("orientation", "long") == "tall";
    const int nPitch = desc.Int("pitch", 26);
    for (int nKind = 0; nKind < 5; ++nKind)
        for (int nShape = 1; nShape <= (nKind < 4 ? 7 : 5); ++nShape) {
            // The position in the atlas: kind 4, shape 5 gives 28 + 4 = 32, which starts at 832
            // with a pitch of 26. The described size must have room for that offset plus one cell,
            // as it is not derived from the pitch.
            const int n = nKind * 7 + nShape - 1;
            const CCanvas face = CardFace(desc, font, nKind, nShape);
            if (bTall)
                canvas.Draw(face.TurnedLeft(), 0, n * nPitch);
            else
                canvas.Draw(face, n * nPitch, 0);
        }
}

void PaintBack(const CDescription& desc, const CGlyphFont&, int, CCanvas& canvas)
{
    const double w = canvas.Width(), h = canvas.Height();
    const Argb pattern = desc.Colour("pattern", 0xFFE0B040);
    canvas.FillRoundRect(0, 0, w, h, 3, desc.Colour("fill", 0xFF1E5AA8), Shaded(desc.Colour("fill", 0xFF1E5AA8), -30));
    // Pairs of crossing 45 degree lines every 10 pixels. Starting a full width above the top lets
    // the lines that enter from there cover the upper corners. The borders are drawn afterwards
    // and cover the line ends.
    for (double y = -w; y < h + w; y += 10) {
        canvas.DrawLine(2, y, w - 2, y + w - 4, 1, Faded(pattern, 60));
        canvas.DrawLine(2, y + w - 4, w - 2, y, 1, Faded(pattern, 60));
    }
    canvas.StrokeRoundRect(0, 0, w, h, 3, 1.5, desc.Colour("border", 0xFFF4F4F4));
    canvas.StrokeRoundRect(3, 3, w - 6, h - 6, 2, 1, pattern);
}

void PaintParticles(const CDescription& desc, const CGlyphFont&, int, CCanvas& canvas)
{
    const int nCells = std::max(desc.Int("cells", 5), 1);
    const double w = double(canvas.Width()) / nCells, h = canvas.Height();
    const std::vector<Argb> colours = desc.Colours("colours");
    // Each cell is built up from a soft glow, a star and a white core. Varying the star with the
    // cell index makes neighbouring sparkles differ.
    for (int i = 0; i < nCells; ++i) {
        const Argb c = colours.empty() ? 0xFFFFE066 : colours[i % colours.size()];
        const double cx = i * w + w / 2;
        canvas.FillGlow(cx, h / 2, w / 2, Faded(c, 70));
        canvas.FillStar(cx, h / 2, w * 0.45, w * 0.14, 4 + i % 2, i * 20.0, c);
        canvas.FillEllipse(cx, h / 2, w * 0.1, w * 0.1, kWhite);
    }
}

void PaintFelt(const CDescription& desc, const CGlyphFont&, int, CCanvas& canvas)
{
    const Argb c0 = desc.Colour("fill", 0xFF2F7A4A), c1 = desc.Colour("fill2", 0xFF123A22);
    const double w = canvas.Width(), h = canvas.Height();
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            const double dx = (x - w / 2) / (w / 2), dy = (y - h / 2) / (h / 2);
            // The blend weight is 0 at the centre and reaches 255 in the corners; the middle of a
            // side gets about 180. Dividing by the half sizes makes the gradient follow the
            // table's proportions.
            const int k = std::min(int(std::sqrt(dx * dx + dy * dy) / 1.414 * 255), 255);
            // A faint weave keeps the cloth from looking flat.
            const int nWeave = ((x / 3 + y / 3) % 2) * 4;
            // Mixes one channel of the two colours and adds the weave of 0 or 4, then clamps,
            // since the addition could pass 255. Red 47 to 18 at weight 180 gives 26 or 30. The
            // alpha of both colours is ignored.
            auto mix = [&](int nShift) {
                return std::clamp(int((c0 >> nShift & 0xFF) * (255 - k) + (c1 >> nShift & 0xFF) * k) / 255 + nWeave,
                                  0, 255);
            };
            canvas.Blend(x, y, MakeArgb(255, mix(16), mix(8), mix(0)));
        }
    const Argb border = desc.Colour("border", 0x80E0C060);
    canvas.StrokeRoundRect(w * 0.06, h * 0.08, w * 0.88, h * 0.84, h * 0.2, 3, border);
}

void PaintWisp(const CDescription& desc, const CGlyphFont&, int, CCanvas& canvas)
{
    const double w = canvas.Width(), h = canvas.Height();
    const Argb c = desc.Colour("colour", 0xFF9FE8FF);
    canvas.FillGlow(w / 2, h / 2, std::min(w, h) / 2, c);
    canvas.FillGlow(w / 2, h / 2, std::min(w, h) / 5, kWhite);
    const std::vector<Argb> colours = desc.Colours("colours");
    // Twelve steps of 0.5236 radians, 30 degrees each, make one full turn. The distance cycles
    // through 0.25, 0.31, 0.37 and 0.43 of the smaller side, so the sparkles scatter instead of
    // forming a ring.
    for (int i = 0; i < 12; ++i) {
        const double a = i * 0.5236 + 0.2, r = std::min(w, h) * (0.25 + 0.06 * (i % 4));
        canvas.FillStar(w / 2 + r * std::cos(a), h / 2 + r * std::sin(a), 7 - i % 3, 2, 4, i * 15.0,
                        colours.empty() ? kWhite : colours[i % colours.size()]);
    }
}

// The table is built on the first call and shared afterwards. A new kind needs an entry here, or
// PaintPicture rejects it.
const std::map<std::string, Painter>& Painters()
{
    static const std::map<std::string, Painter> painters = {
        {"panel", PaintPanel},   {"button", PaintButton}, {"strip", PaintStrip},
        {"digits", PaintDigits}, {"stamp", PaintStamp},   {"glow", PaintGlow},
        {"bar", PaintBar},       {"cards", PaintCards},   {"back", PaintBack},
        {"particles", PaintParticles}, {"felt", PaintFelt}, {"wisp", PaintWisp},
    };
    return painters;
}

}  // namespace

bool PaintPicture(const CDescription& desc, const CGlyphFont& font, EngineImage& image)
{
    auto it = Painters().find(desc.Text("kind"));
    const std::vector<std::string> size = desc.Words("size");
    const int nWidth = size.size() == 2 ? atoi(size[0].c_str()) : 0;
    const int nHeight = size.size() == 2 ? atoi(size[1].c_str()) : 0;
    const int nFrames = desc.Int("frames", 1);
    // Checked before the image is touched. Frames are stacked, so their total height must fit in
    // 16 bits as well: four frames of 16383 pass, four of 16384 make 65536 and are refused.
    if (it == Painters().end() || nWidth <= 0 || nHeight <= 0 || nFrames <= 0 || nWidth > 0xFFFF ||
        nHeight * nFrames > 0xFFFF)
        return false;
    const int nDelay = desc.Int("delay", 0);
    MakeBlankPicture(image, uint16_t(nWidth), uint16_t(nHeight), uint16_t(nFrames),
                     IMAGE_KEYED | IMAGE_ALPHA | (nDelay ? uint32_t(IMAGE_ANIMATED) : 0));
    for (int f = 0; f < nFrames; ++f) {
        // A new canvas for each frame keeps one frame's drawing out of the next.
        CCanvas canvas(nWidth, nHeight);
        it->second(desc, font, f, canvas);
        canvas.CopyToFrame(image, f);
        if (image.m_pDelays)
            image.m_pDelays[f] = uint32_t(nDelay);
    }
    return true;
}

ByteVector BuildTablePalette()
{
    uint8_t rgb[256 * 3];
    // The index is 36 * red + 6 * green + blue with levels 0 to 5, each step worth 51. Index 100
    // has levels 2, 4 and 4, giving 102, 204 and 204.
    for (int i = 0; i < 216; ++i) {
        rgb[3 * i] = uint8_t(i / 36 * 51);
        rgb[3 * i + 1] = uint8_t(i / 6 % 6 * 51);
        rgb[3 * i + 2] = uint8_t(i % 6 * 51);
    }
    // The last 40 entries run from black at 216 to white at 255; dividing by 39 makes both ends
    // exact.
    for (int i = 216; i < 256; ++i)
        rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = uint8_t((i - 216) * 255 / 39);
    return EncodeQuad("pal", rgb, 256);
}

// Stops at the first description that fails and leaves pack unchanged, since it is assigned only
// after all pictures are done. One message serves both a name that cannot be converted and a
// picture that cannot be painted.
bool BuildTablePack(const std::vector<CDescription>& descriptions, const CGlyphFont& font, ByteVector& pack,
                    std::string& strError)
{
    CPackWriter writer;
    for (const CDescription& desc : descriptions) {
        std::string strName;
        EngineImage image;
        if (!Utf8ToGbk(desc.m_strName + ".pps", strName) || !PaintPicture(desc, font, image)) {
            strError = "cannot make the picture " + desc.m_strName + " (kind " + desc.Text("kind") + ")";
            return false;
        }
        writer.Add(strName.c_str(), EncodePps(image, PPS_ZLIB));
    }
    pack = writer.Write();
    return true;
}
