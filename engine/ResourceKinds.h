#pragma once
// The kinds of resources and the extensions that map to them. A kind is a
// short text (".imge"); an extension without a kind is its own kind, so the
// palette "pal.quad" has the kind ".quad". Kinds and extensions are compared
// by their HashStringRS values.

#include <cstdint>

struct ExtensionKind
{
    const char* pszExtension;  // lower case, with its dot
    const char* pszKind;
};

// The standard extension table, in the order the resource manager fills its
// kind table; ends with a {nullptr, nullptr} row.
extern const ExtensionKind g_arrExtensionKinds[];

// Kind text of a lower-case extension: its row's kind, or the extension itself.
const char* KindTextOfExtension(const char* pszExtension);

// The image extension text whose HashStringRS is nExtHash, "" when none is.
const char* GetImageExt(uint32_t nExtHash);
