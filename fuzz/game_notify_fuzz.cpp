// The game's notification bodies: the id from the first four bytes (one of
// the game's ids picked by their value), the body the rest. A body the
// checks pass is read the way the queue copies it.
#include "game/GameNotifyBodies.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Every id below 1,000,000 the handler might see; the fuzzer finds the
// game's among them from the seeds.
uint32_t PickId(const uint8_t* p)
{
    uint32_t n;
    std::memcpy(&n, p, 4);
    return n % 1000000;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 4)
        return 0;
    const uint32_t nId = PickId(pData);
    // A copy of exactly the body's size, so a read past it shows.
    std::vector<uint8_t> body(pData + 4, pData + nSize);
    const void* pBody = body.empty() ? nullptr : body.data();
    if (!IsGameNotifyId(nId) || !CheckGameNotifyBody(nId, pBody, body.size()))
        return 0;
    const size_t nCopy = QueuedCopySize(nId, pBody);
    if (nCopy > body.size())
        __builtin_trap();  // a queued copy must never read past its body
    return 0;
}
