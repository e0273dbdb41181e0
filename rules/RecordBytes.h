/*
 * Packs and unpacks ints at byte offsets of a raw record buffer, singly or in runs, with the same
 * byte order on any host; buffer sizes are the caller's concern.
 */
#pragma once
// Little-endian 32-bit fields of the fixed-layout round records.

#include <cstring>

inline void PutRecordInt(unsigned char* pRecord, int nOffset, int nValue)
{
    unsigned char* p = pRecord + nOffset;
    const unsigned int u = static_cast<unsigned int>(nValue);
    p[0] = static_cast<unsigned char>(u);
    p[1] = static_cast<unsigned char>(u >> 8);
    p[2] = static_cast<unsigned char>(u >> 16);
    p[3] = static_cast<unsigned char>(u >> 24);
}

inline int GetRecordInt(const unsigned char* pRecord, int nOffset)
{
    const unsigned char* p = pRecord + nOffset;
    // The top byte is widened to unsigned first, because a value of 128 or more shifted left by 24
    // would not fit an int.
    const unsigned int u = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<unsigned int>(p[3]) << 24);
    return static_cast<int>(u);
}

inline void PutRecordInts(unsigned char* pRecord, int nOffset, const int* pValues, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        PutRecordInt(pRecord, nOffset + 4 * i, pValues[i]);
}

inline void GetRecordInts(const unsigned char* pRecord, int nOffset, int* pValues, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        pValues[i] = GetRecordInt(pRecord, nOffset + 4 * i);
}
