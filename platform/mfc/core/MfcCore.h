// The portable MFC classes: scalar types, CString, the collections and the
// geometry records.
#pragma once

#include "platform/mfc/core/CString.h"
#include "platform/mfc/core/Containers.h"
#include "platform/mfc/core/Geometry.h"
#include "platform/mfc/core/Types.h"
