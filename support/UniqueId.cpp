#include "support/UniqueId.h"

#include <cstdio>

int MakeUniqueId(char* buf)
{
    return MakeUniqueIdFrom(buf, RandomBytes);
}

int MakeUniqueIdFrom(char* buf, RandomSource source)
{
    if (buf[0] != '\0')
        return 0;
    unsigned char random[UNIQUE_ID_DIGITS / 2];
    if (!source(random, sizeof random))
        return 0;
    for (unsigned i = 0; i < sizeof random; ++i)
        std::snprintf(buf + 2 * i, 3, "%02x", random[i]);
    return 1;
}
