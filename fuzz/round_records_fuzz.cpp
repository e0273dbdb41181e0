// The round record readers. A record that reads is written back and read
// again: the second reading must give the same bytes.
#include "rules/RoundRecords.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Compares the two written forms, not the structs or the original input, so padding and input
// bytes the reader ignores cannot cause a false mismatch.
template <class T>
void RoundTrip(const uint8_t* p, size_t n, int (*pfnRead)(const unsigned char*, size_t, T&),
               int (*pfnWrite)(const T&, unsigned char*, size_t))
{
    std::vector<uint8_t> in(p, p + n);
    // Value-initialised like the second record below, and kept on the heap so a large T does not
    // fill the stack.
    auto pFirst = std::make_unique<T>();
    if (!pfnRead(in.data(), in.size(), *pFirst))
        return;
    // A record's written form has to fit in the struct's size plus 64 bytes.
    std::vector<uint8_t> out(sizeof(T) + 64);
    const int nWritten = pfnWrite(*pFirst, out.data(), out.size());
    if (nWritten <= 0)
        __builtin_trap();  // what was read must be writable
    auto pSecond = std::make_unique<T>();
    // Passes just the bytes written, not the whole buffer with its zero tail.
    if (!pfnRead(out.data(), size_t(nWritten), *pSecond))
        __builtin_trap();
    std::vector<uint8_t> again(out.size());
    // The lengths are compared first, so memcmp runs over nWritten bytes that both buffers hold.
    if (pfnWrite(*pSecond, again.data(), again.size()) != nWritten ||
        std::memcmp(out.data(), again.data(), size_t(nWritten)) != 0)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 1)
        return 0;
    const uint8_t kind = pData[0];
    ++pData;
    --nSize;
    // The remainder picks the record type: byte 6 gives 2, a RoundResult.
    switch (kind % 4) {
    case 0: RoundTrip<StartInfo>(pData, nSize, ReadStartInfo, WriteStartInfo); break;
    case 1: RoundTrip<GameSnapshot>(pData, nSize, ReadGameSnapshot, WriteGameSnapshot); break;
    case 2: RoundTrip<RoundResult>(pData, nSize, ReadRoundResult, WriteRoundResult); break;
    default: RoundTrip<TableState>(pData, nSize, ReadTableState, WriteTableState); break;
    }
    return 0;
}
