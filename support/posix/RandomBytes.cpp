/*
 * Fills a buffer from getrandom, looping because a call may deliver fewer bytes than asked or be
 * interrupted by a signal.
 */
#include "support/UniqueId.h"

#include <cerrno>
#include <sys/random.h>

int RandomBytes(unsigned char* dst, int n)
{
    int filled = 0;
    while (filled < n) {
        const ssize_t got = getrandom(dst + filled, static_cast<size_t>(n - filled), 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return 0;
        }
        filled += static_cast<int>(got);
    }
    return 1;
}
