/*
 * Finds the function that frees a payload kind's record by searching one constant table; a kind
 * without a row there counts as unknown.
 */
#include "engine/PayloadKinds.h"

#include "engine/ListPayloads.h"
#include "engine/ParticleEntity.h"
#include "engine/PlaneEntity.h"
#include "engine/SequencePayload.h"

bool LookupPayloadKind(int nKind, PayloadFreeFn* ppfnFree)
{
    struct KindEntry {
        int nKind;
        PayloadFreeFn pfnFree;
    };
    static const KindEntry kinds[] = {
        { PAYLOAD_NONE, FreePayloadRecord },
        { PAYLOAD_PICTURE, FreePayloadRecord },
        { PAYLOAD_SEQUENCE, FreeSequenceRecord },
        { PAYLOAD_POINT_SET, FreePointSetRecord },
        { PAYLOAD_ITEM_LIST, FreeItemList },
        { PAYLOAD_CLONE, FreePayloadRecord },
        { PAYLOAD_PLANE, FreePlaneRecord },
        { PAYLOAD_PARTICLES, FreeParticleRecord },
    };
    for (const KindEntry& entry : kinds) {
        if (entry.nKind == nKind) {
            *ppfnFree = entry.pfnFree;
            return true;
        }
    }
    // *ppfnFree keeps its old value here, so a caller may use it only after a true result.
    return false;
}
