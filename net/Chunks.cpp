/*
 * Converts between a plain run of bytes and a list of length-prefixed entries. SplitChunks writes
 * the list and JoinChunks undoes it, checking each length before it copies. Both clear dst before
 * reading src, so the two must be different buffers.
 */
#include "net/Chunks.h"

#include "net/Wire.h"
#include "support/Log.h"

#include <algorithm>

int SplitChunks(CByteBuffer& src, CByteBuffer& dst, uint32_t nMax)
{
    dst.Clear();
    uint32_t nSize = src.GetSize();
    if (nMax == 0)
        return 0;
    // Reserves room for all length words at once: 9000 bytes with nMax 4000 make 3 entries and
    // 9012 bytes.
    dst.Reserve(nSize + (nSize / nMax + 1) * 4);
    int nCount = 0;
    for (uint32_t nOffset = 0; nOffset < nSize; nOffset += nMax, ++nCount) {
        uint32_t n = nSize - nOffset < nMax ? nSize - nOffset : nMax;
        uint8_t* pEntry = dst.AppendSpace(4 + n);
        if (!pEntry)
            return 0;
        WriteU32(pEntry, n);
        std::copy(src.GetData(nOffset), src.GetData(nOffset + n), pEntry + 4);
    }
    src.Clear();
    return nCount;
}

int JoinChunks(CByteBuffer& src, CByteBuffer& dst, uint32_t nMax)
{
    dst.Clear();
    uint32_t nSize = src.GetSize();
    dst.Reserve(nSize);
    int nCount = 0;
    uint32_t nOffset = 0;
    // An entry needs its 4-byte length and at least one byte. nOffset never passes nSize, so the
    // subtraction cannot wrap.
    while (nSize - nOffset >= 5) {
        int32_t nLength = static_cast<int32_t>(ReadU32(src.GetData(nOffset)));
        nOffset += 4;
        if (nLength < 0 || static_cast<uint32_t>(nLength) > nMax) {
            ZkmLog("packet length error! len = %ld", static_cast<long>(nLength));
            src.Clear();
            return 0;
        }
        if (static_cast<uint32_t>(nLength) > nSize - nOffset ||
            dst.Append(src.GetData(nOffset), nLength) != static_cast<uint32_t>(nLength)) {
            ZkmLog("packet decompose error! len = %ld", static_cast<long>(nLength));
            src.Clear();
            return 0;
        }
        nOffset += nLength;
        ++nCount;
    }
    src.Clear();
    return nCount;
}
