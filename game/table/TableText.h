#pragma once
// Player-supplied text drawn through the engine's markup drawer.

#include "platform/mfc/core/CString.h"

// The text with every "<" that could open a tag replaced by the full-width
// "＜", so that it is drawn as it stands.
CString EscapeMarkup(const char* pszText);
