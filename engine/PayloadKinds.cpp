#include "engine/PayloadKinds.h"

bool LookupPayloadKind(int nKind, PayloadFreeFn* ppfnFree)
{
    struct KindEntry {
        int nKind;
        PayloadFreeFn pfnFree;
    };
    static const KindEntry kinds[] = {
        { PAYLOAD_NONE, FreePayloadRecord },
        { PAYLOAD_PICTURE, FreePayloadRecord },
        { PAYLOAD_CLONE, FreePayloadRecord },
    };
    for (const KindEntry& entry : kinds) {
        if (entry.nKind == nKind) {
            *ppfnFree = entry.pfnFree;
            return true;
        }
    }
    return false;
}
