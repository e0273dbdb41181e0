#include "engine/MarkupTextFit.h"

#include "engine/EngineSupport.h"

#include <algorithm>
#include <cstdint>

// a / b for sizes and spacings; a difference below 0 (a text wider than its
// box) gives 0 rather than a huge quotient.
static int64_t SpaceQuotient(int64_t a, int64_t b)
{
    return a <= 0 || b <= 0 ? 0 : a / b;
}

static bool IsHighByte(char c)
{
    return static_cast<unsigned char>(c) >= 0x80;
}

// Byte offset of the character boundary at or before nPos.
static int BoundaryAtOrBefore(const CString& str, int nPos)
{
    int i = 0;
    while (i < nPos)
    {
        int nNext = i + GbkCharLength(str.GetString() + i);
        if (nNext > nPos)
            break;
        i = nNext;
    }
    return i;
}

// Shortens the text by its last characters and ends it in ".."; false when
// that leaves it empty. The count of high bytes among the last four tells how
// many bytes go; the cut is then moved back to a character boundary, so that
// characters whose second byte is below 0x80 are never split either.
static bool ShortenText(CString& str)
{
    const int nLength = str.GetLength();
    if (nLength <= 2)
    {
        str.Empty();
        return false;
    }
    if (nLength <= 4)
    {
        str = str.Left(GbkCharLength(str.GetString()));
        return true;
    }
    int nHigh = 0;
    for (int i = nLength - 4; i < nLength; ++i)
        nHigh += IsHighByte(str[i]);
    const int nKeep = BoundaryAtOrBefore(str, nLength - (nHigh % 2 ? 3 : 4));
    str = str.Left(nKeep) + "..";
    return true;
}

struct TextCounts
{
    int64_t nGaps;  // gaps between characters, a double-byte one counting twice
    bool bSingle;   // the text holds single-byte characters
    int64_t nDouble;
    bool bOnlyDouble;
};

static TextCounts CountCharacters(const CString& str)
{
    int64_t nSingle = 0;
    int64_t nDouble = 0;
    for (int i = 0; i < str.GetLength();)
    {
        const int nChar = GbkCharLength(str.GetString() + i);
        (nChar == 2 ? nDouble : nSingle) += 1;
        i += nChar;
    }
    TextCounts counts;
    counts.bSingle = nSingle > 0;
    counts.bOnlyDouble = nSingle == 0 && nDouble > 0;
    counts.nDouble = nDouble;
    // One less of the kind of the first character: the gaps, not the characters.
    (GbkCharLength(str.GetString()) == 2 ? nDouble : nSingle) -= 1;
    counts.nGaps = nSingle + 2 * nDouble;
    return counts;
}

CPoint FitTextInBox(int nBoxWidth, int nBoxHeight, CString& strText, FontState& state, int nInnerX,
                    int nInnerY, int nFixedSize)
{
    const int64_t W = nBoxWidth;
    const int64_t H = nBoxHeight;
    int64_t x = 0;
    int64_t y = 0;
    int64_t hp = 0;
    int64_t vp = 0;
    bool bShortened = false;
    for (;;)
    {
        int64_t L = strText.GetLength();
        if (L == 0)
            break;
        if (nInnerX)
            hp = nInnerX;
        if (nInnerY)
            vp = nInnerY;
        int64_t r = nInnerX ? SpaceQuotient(2 * W - 4 * hp, L) : SpaceQuotient(2 * W, L + 2);
        const int64_t t = nInnerY ? H - 2 * vp : static_cast<int64_t>(H / 1.5);
        r = std::min(r, t);
        if (!nInnerX)
            hp = r / 2;
        if (!nInnerY)
            vp = r / 4;
        int64_t nSize = (nFixedSize ? nFixedSize : r) & ~int64_t(1);
        state.nSize = static_cast<int32_t>(nSize);
        const int64_t nSmallest = std::max<int64_t>(std::min(W, H) / 5, 12);
        if (nFixedSize)
        {
            while (W - 2 * hp - (nSize * L) / 2 < 0)
            {
                if (!ShortenText(strText))
                    return CPoint(static_cast<int>(x), static_cast<int>(y));
                bShortened = true;
                L = strText.GetLength();
            }
        }
        const TextCounts counts = CountCharacters(strText);
        const int64_t w = SpaceQuotient(nSize * L, 2);
        const int64_t B = std::max(SpaceQuotient(W - w, counts.nGaps + 2), hp);
        y = (H - nSize) / 2;
        int64_t nPitch = 0;
        if (L > 2 || (L == 2 && counts.bSingle))
            nPitch = SpaceQuotient(W - 2 * B - w, counts.nGaps);
        state.nPitch = static_cast<int32_t>(nPitch);
        state.nRowSpace = 0;
        x = SpaceQuotient(W - counts.nGaps * nPitch - w, 2);
        state.nLeftMargin = static_cast<int32_t>(x);

        const int64_t N = counts.nDouble;
        if (counts.bOnlyDouble && N % 2 == 0 && !bShortened && !nFixedSize)
        {
            int64_t C = nInnerX ? SpaceQuotient(4 * W - 8 * hp, L) : SpaceQuotient(2 * W, N + 2);
            const int64_t D = nInnerY ? (H - 2 * vp) / 2 : H / 3;
            C = std::min(C, D);
            if (!nInnerX)
                hp = C / 2;
            if (!nInnerY)
                vp = C / 2;
            if (C >= state.nSize)
            {
                const int64_t nSize2 = C & ~int64_t(1);
                state.nSize = static_cast<int32_t>(nSize2);
                const int64_t w2 = SpaceQuotient(nSize2 * L, 4);
                const int64_t g = N - 2;
                const int64_t G = std::max(SpaceQuotient(W - w2, g + 2), hp);
                y = std::max<int64_t>(nInnerY, (H - 2 * nSize2) / 3);
                const int64_t nPitch2 = N > 2 ? SpaceQuotient(W - 2 * G - w2, g) : 0;
                state.nPitch = static_cast<int32_t>(nPitch2);
                state.nRowSpace = static_cast<int32_t>(H - 2 * (nSize2 + y));
                x = SpaceQuotient(W - g * nPitch2 - w2, 2);
                state.nLeftMargin = static_cast<int32_t>(x);
            }
        }
        if (state.nSize < nSmallest && L > 4 && !nFixedSize)
        {
            ShortenText(strText);
            bShortened = true;
            continue;
        }
        break;
    }
    return CPoint(static_cast<int>(x), static_cast<int>(y));
}
