#include "engine/PayloadKinds.h"

#include "engine/PlaneEntity.h"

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
        { PAYLOAD_PLANE, FreePlaneRecord },
    };
    for (const KindEntry& entry : kinds) {
        if (entry.nKind == nKind) {
            *ppfnFree = entry.pfnFree;
            return true;
        }
    }
    return false;
}
