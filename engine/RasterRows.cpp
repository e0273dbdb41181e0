#include "engine/RasterRows.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The portable forms work a word at a time (blue and red share one multiply,
// their sums stay below 65536); the SSE2 forms take four pixels at a time,
// skip or copy a group of four whose pixels all take the same branch, and
// finish a row that is not a multiple of four with the portable form.

namespace {

inline uint32_t LoadWord(const uint8_t* p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

inline void StoreWord(uint8_t* p, uint32_t v)
{
    memcpy(p, &v, 4);
}

// One pixel of RasterBlendRow; bFade weighs the source alpha by nFade.
template <bool bFade>
inline uint32_t BlendWord(uint32_t sp, uint32_t dp, uint32_t nFade)
{
    const uint32_t a = bFade ? ((sp >> 24) * nFade) >> 8 : sp >> 24, da = dp >> 24;
    const uint32_t rb = (((sp & 0xff00ff) * a + (dp & 0xff00ff) * (255 - a)) >> 8) & 0xff00ff;
    const uint32_t g = (((sp & 0xff00) * a + (dp & 0xff00) * (255 - a)) >> 8) & 0xff00;
    const uint32_t mixed = rb | g | (std::max(a, da) << 24);
    const uint32_t copied = (sp & 0xffffff) | (a << 24);
    return a == 0 ? dp : (da == 0 ? copied : mixed);
}

template <bool bFade>
void BlendWords(uint8_t* __restrict d, const uint8_t* __restrict s, long long n, uint32_t nFade)
{
    for (long long i = 0; i < n; ++i)
        StoreWord(d + 4 * i, BlendWord<bFade>(LoadWord(s + 4 * i), LoadWord(d + 4 * i), nFade));
}

void CopyOpaqueWords(uint8_t* __restrict d, const uint8_t* __restrict s, long long n)
{
    for (long long i = 0; i < n; ++i)
    {
        const uint32_t p = LoadWord(s + 4 * i);
        if (p >> 24)
            StoreWord(d + 4 * i, p);
    }
}

#if defined(__SSE2__)
inline __m128i Load4(const uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void Store4(uint8_t* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// (mask & a) | (~mask & b)
inline __m128i Select(__m128i mask, __m128i a, __m128i b)
{
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// Four pixels of RasterBlendRow, or false when all four weigh 0 and the
// canvas stays as it is. As in BlendWord, each 32-bit lane is mixed as two
// 16-bit halves, blue and red, then green and alpha, each channel's sum below
// 65536; the alpha byte, the weight at first, becomes the larger of weight
// and canvas alpha by a byte maximum that leaves the colour bytes alone.
template <bool bFade>
inline bool BlendFour(__m128i sp, __m128i dp, __m128i fade, __m128i& out)
{
    const __m128i zero = _mm_setzero_si128(), k255 = _mm_set1_epi16(255);   // also the low byte of each half
    const __m128i alphaByte = _mm_set1_epi32(int(0xff000000u)), greenByte = _mm_set1_epi32(0xff00);
    __m128i a = _mm_srli_epi32(sp, 24);
    if (bFade)
        a = _mm_srli_epi32(_mm_mullo_epi16(a, fade), 8);   // a * nFade fits the low 16 bits
    const __m128i canvasAlpha = _mm_and_si128(dp, alphaByte);
    const __m128i clear = _mm_cmpeq_epi32(a, zero), untouched = _mm_cmpeq_epi32(canvasAlpha, zero);
    const int nSpecial = _mm_movemask_epi8(_mm_or_si128(clear, untouched));
    if (nSpecial == 0xFFFF && _mm_movemask_epi8(clear) == 0xFFFF)
        return false;
    const __m128i aPairs = _mm_or_si128(a, _mm_slli_epi32(a, 16)), rest = _mm_sub_epi16(k255, aPairs);
    auto mix = [&](__m128i s16, __m128i d16) {
        return _mm_add_epi16(_mm_mullo_epi16(s16, aPairs), _mm_mullo_epi16(d16, rest));
    };
    const __m128i blueRed = _mm_srli_epi16(mix(_mm_and_si128(sp, k255), _mm_and_si128(dp, k255)), 8);
    const __m128i greenAlpha = mix(_mm_srli_epi16(sp, 8), _mm_srli_epi16(dp, 8));
    const __m128i aTop = _mm_slli_epi32(a, 24);
    const __m128i mixed = _mm_or_si128(_mm_or_si128(blueRed, _mm_and_si128(greenAlpha, greenByte)), aTop);
    out = _mm_max_epu8(mixed, canvasAlpha);
    if (nSpecial)
    {
        const __m128i copied = _mm_or_si128(_mm_andnot_si128(alphaByte, sp), aTop);
        out = Select(clear, dp, Select(untouched, copied, out));
    }
    return true;
}

template <bool bFade>
void BlendRowSse2(uint8_t* __restrict d, const uint8_t* __restrict s, long long n, uint32_t nFade)
{
    const __m128i fade = _mm_set1_epi32(int(nFade));
    long long i = 0;
    for (; i + 4 <= n; i += 4)
    {
        __m128i out;
        if (BlendFour<bFade>(Load4(s + 4 * i), Load4(d + 4 * i), fade, out))
            Store4(d + 4 * i, out);
    }
    BlendWords<bFade>(d + 4 * i, s + 4 * i, n - i, nFade);
}
#endif

} // namespace

void RasterCopyRow(uint8_t* pCanvas, const uint8_t* pSource, long long n)
{
    memcpy(pCanvas, pSource, static_cast<size_t>(n) * 4);
}

void RasterCopyOpaqueRowPortable(uint8_t* pCanvas, const uint8_t* pSource, long long n)
{
    CopyOpaqueWords(pCanvas, pSource, n);
}

void RasterCopyOpaqueRow(uint8_t* __restrict pCanvas, const uint8_t* __restrict pSource, long long n)
{
    long long i = 0;
#if defined(__SSE2__)
    const __m128i alphaByte = _mm_set1_epi32(int(0xff000000u));
    for (; i + 4 <= n; i += 4)
    {
        const __m128i sp = Load4(pSource + 4 * i);
        const __m128i clear = _mm_cmpeq_epi32(_mm_and_si128(sp, alphaByte), _mm_setzero_si128());
        const int nClear = _mm_movemask_epi8(clear);
        if (nClear == 0)
            Store4(pCanvas + 4 * i, sp);
        else if (nClear != 0xFFFF)
            Store4(pCanvas + 4 * i, Select(clear, Load4(pCanvas + 4 * i), sp));
    }
#endif
    CopyOpaqueWords(pCanvas + 4 * i, pSource + 4 * i, n - i);
}

void RasterBlendRowPortable(uint8_t* pCanvas, const uint8_t* pSource, long long n, uint32_t nFade)
{
    if (nFade >= RASTER_ROW_UNFADED)
        BlendWords<false>(pCanvas, pSource, n, nFade);
    else
        BlendWords<true>(pCanvas, pSource, n, nFade);
}

void RasterBlendRow(uint8_t* pCanvas, const uint8_t* pSource, long long n, uint32_t nFade)
{
#if defined(__SSE2__)
    if (nFade >= RASTER_ROW_UNFADED)
        BlendRowSse2<false>(pCanvas, pSource, n, nFade);
    else
        BlendRowSse2<true>(pCanvas, pSource, n, nFade);
#else
    RasterBlendRowPortable(pCanvas, pSource, n, nFade);
#endif
}
