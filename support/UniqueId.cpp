/*
 * Hex-encodes bytes from a replaceable random source into a buffer that is still empty.
 */
#include "support/UniqueId.h"

#include "support/StringUtil.h"

#include <cstring>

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
    CString digits;
    BytesToHex(random, sizeof random, digits);
    // 15 random bytes give 30 digits; the extra byte copied is the NUL, so buf needs 31 bytes.
    std::memcpy(buf, digits.GetString(), UNIQUE_ID_DIGITS + 1);
    return 1;
}
