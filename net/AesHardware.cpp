// The AES instructions of x86 CPUs. Only these functions are compiled for
// them (target attributes), so the rest of the program runs on any CPU; the
// caller asks AesHardwareAvailable first. Eight blocks go through the rounds
// side by side to keep the instruction pipeline full.

#include "net/AesBlocks.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>
#include <wmmintrin.h>

bool AesHardwareAvailable()
{
    unsigned int eax, ebx, ecx, edx;
    // A zero return means leaf 1 is not supported and the registers were not filled, so they must
    // not be read.
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return false;
    // Both bits are needed because AES_TARGET lets the compiler use both instruction sets.
    return (ecx & bit_AES) != 0 && (edx & bit_SSE2) != 0;
}

#define AES_TARGET __attribute__((target("aes,sse2")))

namespace {

// The aligned load faults on an address that is not a multiple of 16. The alignas(16) on encBytes
// and decBytes and the step of 16 * r keep it valid; r = 14 reads bytes 224 to 239, the end of the
// array.
AES_TARGET inline __m128i RoundKey(const uint8_t* pKeys, int r)
{
    return _mm_load_si128(reinterpret_cast<const __m128i*>(pKeys + 16 * r));
}

template <bool bEncrypt>
AES_TARGET void RunBlocks(const CAes::Schedule& s, const uint8_t* pIn, uint8_t* pOut, uint32_t nBlocks)
{
    const uint8_t* pKeys = bEncrypt ? s.encBytes : s.decBytes;
    const int nRounds = s.nRounds;
    // A schedule of nRounds rounds uses nRounds + 1 keys. With 10 rounds, key 0 is xored in first,
    // keys 1 to 9 serve the middle rounds and key 10 the last.
    const __m128i k0 = RoundKey(pKeys, 0);
    const __m128i kLast = RoundKey(pKeys, nRounds);
    const __m128i* in = reinterpret_cast<const __m128i*>(pIn);
    __m128i* out = reinterpret_cast<__m128i*>(pOut);

    // Each batch is loaded in full before it is stored, so pOut may equal pIn. 19 blocks make two
    // batches here and leave 3 for the loop below.
    for (; nBlocks >= 8; nBlocks -= 8, in += 8, out += 8) {
        __m128i x[8];
        for (int i = 0; i < 8; ++i)
            x[i] = _mm_xor_si128(_mm_loadu_si128(in + i), k0);
        for (int r = 1; r < nRounds; ++r) {
            __m128i k = RoundKey(pKeys, r);
            for (int i = 0; i < 8; ++i)
                x[i] = bEncrypt ? _mm_aesenc_si128(x[i], k) : _mm_aesdec_si128(x[i], k);
        }
        // The last round has its own instruction because AES leaves out the column mixing there.
        for (int i = 0; i < 8; ++i)
            _mm_storeu_si128(out + i, bEncrypt ? _mm_aesenclast_si128(x[i], kLast)
                                               : _mm_aesdeclast_si128(x[i], kLast));
    }
    for (; nBlocks > 0; --nBlocks, ++in, ++out) {
        __m128i x = _mm_xor_si128(_mm_loadu_si128(in), k0);
        for (int r = 1; r < nRounds; ++r)
            x = bEncrypt ? _mm_aesenc_si128(x, RoundKey(pKeys, r)) : _mm_aesdec_si128(x, RoundKey(pKeys, r));
        _mm_storeu_si128(out, bEncrypt ? _mm_aesenclast_si128(x, kLast) : _mm_aesdeclast_si128(x, kLast));
    }
}

} // namespace

void AesHardwareEncrypt(const CAes::Schedule& s, const uint8_t* pIn, uint8_t* pOut, uint32_t nBlocks)
{
    RunBlocks<true>(s, pIn, pOut, nBlocks);
}

void AesHardwareDecrypt(const CAes::Schedule& s, const uint8_t* pIn, uint8_t* pOut, uint32_t nBlocks)
{
    RunBlocks<false>(s, pIn, pOut, nBlocks);
}

#else

bool AesHardwareAvailable()
{
    return false;
}

// Keeps callers linking on other CPUs; the table form gives the same bytes.
void AesHardwareEncrypt(const CAes::Schedule& s, const uint8_t* pIn, uint8_t* pOut, uint32_t nBlocks)
{
    AesTableEncrypt(s, pIn, pOut, nBlocks);
}

void AesHardwareDecrypt(const CAes::Schedule& s, const uint8_t* pIn, uint8_t* pOut, uint32_t nBlocks)
{
    AesTableDecrypt(s, pIn, pOut, nBlocks);
}

#endif
