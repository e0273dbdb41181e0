/*
 * Fills a buffer through getrandom, looping over short reads and signal interruptions; 1 means
 * every byte was written, 0 a failure.
 */
#include "rules/RandomSource.h"

#include <cerrno>
#include <sys/random.h>

int ReadSystemRandom(void* pOut, unsigned nSize)
{
    unsigned char* p = static_cast<unsigned char*>(pOut);
    while (nSize > 0) {
        const ssize_t n = getrandom(p, nSize, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return 0;
        }
        p += n;
        nSize -= static_cast<unsigned>(n);
    }
    return 1;
}
