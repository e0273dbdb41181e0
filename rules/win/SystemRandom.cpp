/*
 * Fills a buffer from the system-preferred generator, hence the null algorithm handle; a negative
 * NTSTATUS becomes 0.
 */
#include "rules/RandomSource.h"

#include <windows.h>
#include <bcrypt.h>

int ReadSystemRandom(void* pOut, unsigned nSize)
{
    const NTSTATUS status = BCryptGenRandom(nullptr, static_cast<PUCHAR>(pOut), nSize,
                                            BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    return status >= 0 ? 1 : 0;
}
