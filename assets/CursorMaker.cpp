/*
 * Draws the table's cursors and packs cursor frames into the bytes of an animated cursor file.
 * DrawTableCursor paints the frames with the canvas and sets their hot spot and timing; EncodeAni
 * takes that result, makes a complete cursor image of each frame and nests the images in RIFF
 * chunks. The chunks are built from the inside out, because each one states its body's size before
 * the body.
 */
#include "assets/CursorMaker.h"

#include <cmath>
#include <string>

namespace {

const int kSize = 32;
const double kPi = 3.14159265358979323846;

// The stored size leaves out the padding byte that RIFF requires after an odd body: 5 bytes of
// body are written with size 5 but take 8 + 5 + 1 = 14. szId must have at least four characters.
void PutChunk(ByteVector& out, const char* szId, const ByteVector& body)
{
    out.insert(out.end(), szId, szId + 4);
    PutU32(out, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2)
        out.push_back(0);
}

// One frame as a .cur file: the directory, then a 32-bit DIB of double
// height (colour rows, then the AND mask), both bottom-up.
ByteVector EncodeCur(const CCanvas& frame, int nHotX, int nHotY)
{
    // Mask rows hold one bit a pixel, rounded up to whole 32-bit units: 4 bytes for a width of 32,
    // 8 for 33.
    const int w = frame.Width(), h = frame.Height(), nMaskRow = (w + 31) / 32 * 4;
    ByteVector dib;
    PutU32(dib, 40);
    PutU32(dib, uint32_t(w));
    PutU32(dib, uint32_t(h * 2));
    PutU16(dib, 1);
    PutU16(dib, 32);
    PutU32(dib, 0);
    PutU32(dib, uint32_t(w * h * 4 + nMaskRow * h));
    for (int i = 0; i < 4; ++i)
        PutU32(dib, 0);
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            const Argb c = frame.At(x, y);
            // Holes are written as zero, not magenta: where the mask is applied, a set mask bit
            // with a colour other than black inverts the screen.
            PutU32(dib, AlphaOf(c) ? c : 0);
        }
    for (int y = h - 1; y >= 0; --y) {
        ByteVector row(size_t(nMaskRow), 0);
        // The leftmost pixel is the top bit of its byte: x = 10 sets 0x20 in byte 1.
        for (int x = 0; x < w; ++x)
            if (!AlphaOf(frame.At(x, y)))
                row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        dib.insert(dib.end(), row.begin(), row.end());
    }
    ByteVector cur;
    PutU16(cur, 0);
    // Type 2 marks a cursor. In that type the two words after the size bytes hold the hot spot,
    // where an icon has its planes and bit count.
    PutU16(cur, 2);
    PutU16(cur, 1);
    cur.push_back(uint8_t(w));
    cur.push_back(uint8_t(h));
    cur.push_back(0);
    cur.push_back(0);
    PutU16(cur, uint32_t(nHotX));
    PutU16(cur, uint32_t(nHotY));
    PutU32(cur, uint32_t(dib.size()));
    // The image starts after the 6-byte header and the single 16-byte directory entry.
    PutU32(cur, 22);
    cur.insert(cur.end(), dib.begin(), dib.end());
    return cur;
}

void DrawArrow(CCanvas& canvas, double x, double y, double dScale)
{
    // Corner points as x, y pairs, starting at the tip. The tip is the origin, so it lands on the
    // pixel (x, y) and a hot spot there matches it; the added 0.5 aims at the pixel's centre.
    static const double kArrow[] = {0, 0, 0, 19, 4.5, 15, 8, 22.5, 11, 21.5, 7.5, 14.5, 13.5, 14.5};
    std::vector<double> xy;
    for (size_t i = 0; i < sizeof(kArrow) / sizeof(kArrow[0]); i += 2) {
        xy.push_back(x + 0.5 + kArrow[i] * dScale);
        xy.push_back(y + 0.5 + kArrow[i + 1] * dScale);
    }
    canvas.FillPolygon(xy, 0xFFFFFFFF);
    for (size_t i = 0; i < xy.size(); i += 2) {
        // Wraps to the first corner, so the last edge closes the outline.
        const size_t j = (i + 2) % xy.size();
        canvas.DrawLine(xy[i], xy[i + 1], xy[j], xy[j + 1], 1.3, 0xFF000000);
    }
}

// A small card turned about its upright axis by dTurn degrees.
void DrawCard(CCanvas& canvas, double cx, double cy, double dTurn)
{
    // Half the visible width: 5 face on, about 3.5 at 45 degrees. The minimum of 1 keeps a sliver
    // in view when the card is edge-on.
    const double w = std::max(std::fabs(std::cos(dTurn * kPi / 180)) * 5, 1.0), h = 10;
    const bool bFace = std::cos(dTurn * kPi / 180) >= 0;
    canvas.FillRoundRect(cx - w, cy - h, 2 * w, 2 * h, 1.5, bFace ? 0xFFF4F4F4 : 0xFF1E5AA8);
    canvas.StrokeRoundRect(cx - w, cy - h, 2 * w, 2 * h, 1.5, 1, 0xFF202020);
    // The red mark is 2 pixels wide at any angle, so it is left out once the card is narrow.
    if (bFace && w > 2.5)
        canvas.FillRect(int(cx) - 1, int(cy) - 6, 2, 5, 0xFFD32F2F);
}

// Four arrows out from (c, c): shafts to dShaft, heads from dBase to dTip.
void DrawFourArrows(CCanvas& canvas, double c, double dTip, double dBase, double dHalf, double dShaft,
                    double dWidth, Argb colour)
{
    for (int k = 0; k < 4; ++k) {
        // u points along the arrow, a quarter turn further each time, and v lies across it to
        // spread the two base corners of the head.
        const double a = k * kPi / 2, ux = std::cos(a), uy = std::sin(a), vx = -uy, vy = ux;
        const std::vector<double> head = {c + ux * dTip,  c + uy * dTip,  c + ux * dBase + vx * dHalf,
                                          c + uy * dBase + vy * dHalf, c + ux * dBase - vx * dHalf,
                                          c + uy * dBase - vy * dHalf};
        canvas.DrawLine(c, c, c + ux * dShaft, c + uy * dShaft, dWidth, colour);
        canvas.FillPolygon(head, colour);
    }
}

// White arrows on a black outline.
void DrawMoveArrows(CCanvas& canvas, double c)
{
    // The black set must come first. Its tips reach 15 against 13.5 for the white, which leaves a
    // dark rim around the white arrows.
    DrawFourArrows(canvas, c, 15, 9, 5, 11, 4.5, 0xFF000000);
    DrawFourArrows(canvas, c, 13.5, 9.8, 3.4, 10, 2, 0xFFFFFFFF);
}

}  // namespace

ByteVector EncodeAni(const CursorFrames& cursor)
{
    const uint32_t nFrames = uint32_t(cursor.frames.size());
    // The first frame speaks for all in the header, so frames of other sizes would contradict it.
    // Without frames the size is 0 and frames[0] is not touched.
    const int nSize = nFrames ? cursor.frames[0].Width() : 0;
    ByteVector header;
    // Nine numbers, led by their own length of 36 bytes. Frames and steps are the same count, so
    // the frames play once each in order; the last 1 says that they are stored as icon or cursor
    // images.
    for (uint32_t v : {36u, nFrames, nFrames, uint32_t(nSize), uint32_t(nSize), 32u, 1u,
                       uint32_t(cursor.nJiffies), 1u})
        PutU32(header, v);
    ByteVector rate;
    for (uint32_t i = 0; i < nFrames; ++i)
        PutU32(rate, uint32_t(cursor.nJiffies));
    // The list's type belongs to its body and counts in its size, as does the form type ACON
    // below.
    ByteVector frames = {'f', 'r', 'a', 'm'};
    for (const CCanvas& frame : cursor.frames)
        PutChunk(frames, "icon", EncodeCur(frame, cursor.nHotX, cursor.nHotY));
    ByteVector body = {'A', 'C', 'O', 'N'};
    PutChunk(body, "anih", header);
    PutChunk(body, "rate", rate);
    PutChunk(body, "LIST", frames);
    ByteVector out;
    PutChunk(out, "RIFF", body);
    return out;
}

CursorFrames DrawTableCursor(TableCursor nCursor)
{
    CursorFrames cursor;
    if (nCursor == CURSOR_STANDARD) {
        CCanvas frame(kSize, kSize);
        DrawArrow(frame, 0, 0, 1.15);
        cursor.frames.push_back(frame);
    } else if (nCursor == CURSOR_WAITING) {
        // Eight steps of 22.5 degrees run from 0 to 157.5. The next would be 180, where the
        // outline is the same as at 0, so the loop closes without a jump in shape. At 6 jiffies a
        // frame, one round takes 48/60 = 0.8 seconds.
        for (int f = 0; f < 8; ++f) {
            CCanvas frame(kSize, kSize);
            // The card goes first so that the arrow stays on top where they meet.
            DrawCard(frame, 23, 20, f * 22.5);
            DrawArrow(frame, 0, 0, 1.0);
            cursor.frames.push_back(frame);
        }
        cursor.nJiffies = 6;
    } else {
        CCanvas frame(kSize, kSize);
        DrawCard(frame, 16, 16, 0);
        DrawMoveArrows(frame, 16);
        cursor.frames.push_back(frame);
        // The arrows meet at the centre, so the hot spot moves there; the other cursors keep the
        // default (0, 0), their arrow's tip.
        cursor.nHotX = cursor.nHotY = 16;
    }
    return cursor;
}
