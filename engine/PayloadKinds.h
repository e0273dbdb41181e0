#pragma once
// The payload kinds an entity can be created with, and the free function of
// each kind's record.

#include "engine/Entity.h"

// True for a known kind, with its free function in *ppfnFree.
bool LookupPayloadKind(int nKind, PayloadFreeFn* ppfnFree);
