#include "support/UniqueId.h"

#include <windows.h>
#include <rpc.h>

#include <cstring>

// Each UUID contributes 16 bytes. A UUID that could not be tied to this
// computer (RPC_S_UUID_LOCAL_ONLY) is still random enough; one that failed
// for lack of an address is not used.
int RandomBytes(unsigned char* dst, int n)
{
    for (int filled = 0; filled < n;) {
        UUID uuid;
        if (UuidCreate(&uuid) == RPC_S_UUID_NO_ADDRESS)
            return 0;
        const int take = n - filled < 16 ? n - filled : 16;
        std::memcpy(dst + filled, &uuid, static_cast<size_t>(take));
        filled += take;
    }
    return 1;
}
