/*
 * Splits a colour gradient into solid bands and paints them in one of four directions. SplitPlain
 * expands the colour stops through AddTransitionBands, one transition per neighbouring pair;
 * SplitIntoBands adds the rotation, and Draw turns the bands into rectangles with BandRect.
 * Positions are distances along the gradient, and an end of -1 means its full length. On palette
 * devices the same splitting supplies the palette entries, which are made when first needed and
 * kept until SetColours discards them.
 */
#include "controls/GradientFill.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <vector>

namespace {

const int kPaletteSteps = 236;  // entries left to us on a palette device
// The flag PALETTERGB sets: GDI then matches the colour to the nearest entry of the logical
// palette selected in the DC.
const DWORD kPaletteRelative = 0x2000000;

int ResolveEnd(int nEnd, int nLength)
{
    return nEnd == -1 ? nLength : nEnd;
}

// Appends the part of bands that lies in [nStart, nEnd) of their run, the
// first and last band clipped; empty bands are left out.
void AppendClipped(CGradientStopArray& out, const CGradientStopArray& bands, int nStart, int nEnd)
{
    // The offset of the current band within the run. Bands of 4, 4 and 4 clipped to [2, 9) come
    // out as 2, 4 and 1.
    int pos = 0;
    for (INT_PTR i = 0; i < bands.GetSize() && pos < nEnd; ++i) {
        const int from = std::max(pos, nStart);
        pos += bands[i].width;
        const int to = std::min(pos, nEnd);
        if (to > from)
            out.Add(GradientStop{bands[i].colour, to - from});
    }
}

int Channel(COLORREF colour, int shift)
{
    return static_cast<int>((colour >> shift) & 0xFF);
}

}  // namespace

CGradientFill::~CGradientFill()
{
    delete m_pPalette;
}

void CGradientFill::SetColours(int nCount, ...)
{
    // A count below one leaves the earlier colours and palette in place.
    if (nCount < 1)
        return;
    m_colours.RemoveAll();
    m_percentages.RemoveAll();
    va_list args;
    va_start(args, nCount);
    for (int i = 0; i < nCount; ++i)
        m_colours.Add(va_arg(args, COLORREF));
    va_end(args);
    // Gives each transition an equal share: five colours make four of 25 percent. One colour makes
    // none, and the division by zero is never reached.
    for (int i = 0; i < nCount - 1; ++i)
        m_percentages.Add(100.0 / (nCount - 1));
    // The palette was built from the old colours, so it is dropped here and EnsurePalette makes a
    // new one.
    delete m_pPalette;
    m_pPalette = nullptr;
}

void CGradientFill::AddTransitionBands(CGradientStopArray& out, COLORREF crFrom, COLORREF crTo,
                                       int nLength, int nStart, int nEnd, int nMaxSteps)
{
    static const int kShifts[3] = {0, 8, 16};
    int diff[3];
    int steps = 0;
    for (int c = 0; c < 3; ++c) {
        diff[c] = Channel(crTo, kShifts[c]) - Channel(crFrom, kShifts[c]);
        steps = std::max(steps, std::abs(diff[c]));
    }
    // More bands than the largest channel difference would only repeat colours, and more than
    // nLength would be empty. The minimum of 1 avoids dividing by zero for equal colours or a zero
    // length.
    steps = std::max(std::min({steps, nMaxSteps, nLength}), 1);
    // Single-precision steps, each product truncated toward zero.
    const float lengthStep = static_cast<float>(nLength) / steps;
    float channelStep[3];
    for (int c = 0; c < 3; ++c)
        channelStep[c] = static_cast<float>(diff[c]) / steps;

    CGradientStopArray bands;
    for (int u = 0; u < steps; ++u) {
        // Edges are computed from the index rather than summed, so the widths add up to nLength:
        // 10 pixels in 4 steps have edges 0, 2, 5, 7, 10.
        const int from = static_cast<int>(u * lengthStep);
        const int to = u == steps - 1 ? nLength : static_cast<int>((u + 1) * lengthStep);
        COLORREF colour = 0;
        for (int c = 0; c < 3; ++c) {
            // The first band has crFrom exactly, while crTo is not reached; the next transition
            // starts with it. The value stays between the two ends, so it fits its 8 bits.
            const int value = Channel(crFrom, kShifts[c]) + static_cast<int>(u * channelStep[c]);
            colour |= static_cast<COLORREF>(value) << kShifts[c];
        }
        bands.Add(GradientStop{colour, to - from});
    }
    AppendClipped(out, bands, nStart, ResolveEnd(nEnd, nLength));
}

void CGradientFill::SplitPlain(CGradientStopArray& out, int nLength, int nStart, int nEnd,
                               int nMaxSteps)
{
    nEnd = ResolveEnd(nEnd, nLength);
    const INT_PTR count = m_colours.GetSize();
    if (count == 1) {
        out.Add(GradientStop{m_colours[0], nEnd - nStart});
        return;
    }
    // The step limit is shared between the transitions: 236 steps over three colours leave 118 for
    // each.
    const int stepsEach = nMaxSteps / static_cast<int>(count - 1);
    double cumulative = 0;
    int begin = 0;
    for (INT_PTR i = 0; i + 1 < count && begin < nEnd; ++i) {
        cumulative += m_percentages[i];
        // The last transition ends at nLength itself, so truncation loses no pixels: four equal
        // stops over 100 pixels end at 33, 66 and 100.
        const int finish =
            i + 2 == count ? nLength : static_cast<int>(cumulative * nLength * 0.01);
        // Transitions wholly before nStart are skipped; for the others the range is shifted to
        // count from the transition's own beginning.
        if (finish > nStart) {
            const int length = finish - begin;
            AddTransitionBands(out, m_colours[i], m_colours[i + 1], length,
                               std::max(nStart - begin, 0), std::min(nEnd - begin, length),
                               stepsEach);
        }
        begin = finish;
    }
}

void CGradientFill::SplitIntoBands(CGradientStopArray& out, int nRotation, int nLength,
                                   int nStart, int nEnd, int nMaxSteps)
{
    if (nLength > 0) {
        // Brings the rotation into 0 to nLength - 1: with a length of 100, -10 becomes 90 and 370
        // becomes 70. A zero length must stay out, as the loop would not end.
        while (nRotation < 0)
            nRotation += nLength;
        nRotation %= nLength;
    }
    if (nRotation == 0 || m_colours.GetSize() == 1 || nLength == 0) {
        SplitPlain(out, nLength, nStart, nEnd, nMaxSteps);
        return;
    }
    nEnd = ResolveEnd(nEnd, nLength);
    CGradientStopArray plain;
    // Split in full, without clipping, because rotation can bring any part of the gradient into
    // the requested range.
    SplitPlain(plain, nLength, 0, -1, nMaxSteps);
    if (plain.GetSize() < 2) {
        out.Add(GradientStop{m_colours[0], nEnd - nStart});
        return;
    }
    // The colour at x becomes the plain colour at x - rotation: the last
    // nRotation pixels move to the front.
    CGradientStopArray rotated;
    // With a length of 100 and a rotation of 30, pixels 70 to 99 come first, followed by 0 to 69.
    // Clipping to the caller's range must wait until both parts are joined.
    AppendClipped(rotated, plain, nLength - nRotation, nLength);
    AppendClipped(rotated, plain, 0, nLength - nRotation);
    AppendClipped(out, rotated, nStart, nEnd);
}

CRect CGradientFill::BandRect(int left, int top, int right, int bottom, int extent, int from,
                              int to) const
{
    // The reversed directions measure from the far edge: with an extent of 100, the band 0 to 10
    // lies at 90 to 100.
    switch (m_nDirection) {
    case rightToLeft:
        return CRect(left + (extent - to), top, left + (extent - from), bottom);
    case topToBottom:
        return CRect(left, top + from, right, top + to);
    case bottomToTop:
        return CRect(left, bottom - to, right, bottom - from);
    default:
        return CRect(left + from, top, left + to, bottom);
    }
}

void CGradientFill::EnsurePalette()
{
    if (!m_bUsePalette || m_pPalette)
        return;
    CGradientStopArray bands;
    // Each band is at least one pixel wide in a run of kPaletteSteps pixels, so there can be no
    // more entries than that.
    SplitIntoBands(bands, 0, kPaletteSteps, 0, -1, kPaletteSteps);
    const INT_PTR count = bands.GetSize();
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
    auto* pLogPalette = reinterpret_cast<LOGPALETTE*>(storage.data());
    // The version number Windows requires in a LOGPALETTE.
    pLogPalette->palVersion = 0x300;
    pLogPalette->palNumEntries = static_cast<WORD>(count);
    for (INT_PTR i = 0; i < count; ++i) {
        const COLORREF colour = bands[i].colour;
        pLogPalette->palPalEntry[i] = PALETTEENTRY{GetRValue(colour), GetGValue(colour),
                                                   GetBValue(colour), 0};
    }
    m_pPalette = new CPalette;
    if (!m_pPalette->CreatePalette(pLogPalette)) {
        // After a failure the pointer is null again, so Draw uses plain colours and the next Draw
        // tries once more.
        delete m_pPalette;
        m_pPalette = nullptr;
    }
}

void CGradientFill::Draw(CDC* pDC, int left, int top, int right, int bottom, int nStart,
                         int nEnd, int nRotation)
{
    if (m_colours.IsEmpty())
        return;
    const bool vertical = m_nDirection == topToBottom || m_nDirection == bottomToTop;
    const int extent = vertical ? bottom - top : right - left;
    nEnd = ResolveEnd(nEnd, extent);
    const bool paletteDevice = (pDC->GetDeviceCaps(RASTERCAPS) & RC_PALETTE) != 0;
    // Below 8 bits per pixel the range is filled with the first colour only.
    if (!paletteDevice && pDC->GetDeviceCaps(BITSPIXEL) * pDC->GetDeviceCaps(PLANES) < 8) {
        pDC->FillSolidRect(BandRect(left, top, right, bottom, extent, nStart, nEnd), m_colours[0]);
        return;
    }
    // The scale changes the gradient's length, not the painted range: at 2 a 100-pixel area shows
    // the first half of a 200-pixel gradient.
    const int length = static_cast<int>(extent * m_fScale);
    CGradientStopArray bands;
    SplitIntoBands(bands, nRotation, length, nStart, nEnd,
                   paletteDevice ? kPaletteSteps : kUnlimitedSteps);

    HPALETTE hOldPalette = nullptr;
    if (paletteDevice && m_bUsePalette) {
        EnsurePalette();
        if (m_pPalette) {
            hOldPalette = pDC->SelectPalette(m_pPalette, FALSE);
            pDC->RealizePalette();
        }
    }
    // Bands hold only widths, so the running position tells where each one begins.
    int pos = nStart;
    for (INT_PTR i = 0; i < bands.GetSize(); ++i) {
        const CRect rect = BandRect(left, top, right, bottom, extent, pos, pos + bands[i].width);
        pos += bands[i].width;
        if (!paletteDevice) {
            pDC->FillSolidRect(rect, bands[i].colour);
            continue;
        }
        CBrush brush;
        // The palette flag is set only when a palette was really selected.
        brush.CreateSolidBrush(hOldPalette ? bands[i].colour | kPaletteRelative
                                           : bands[i].colour);
        pDC->FillRect(rect, &brush);
    }
    // Puts the old palette back so that the DC no longer holds m_pPalette, which SetColours or the
    // destructor may delete.
    if (hOldPalette)
        pDC->SelectPalette(hOldPalette, TRUE);
}
