/*
 * Maps file extensions to resource kinds by walking a fixed table up to its null row, and turns an
 * extension hash back into text by hashing the known image extensions until one matches.
 */
#include "engine/ResourceKinds.h"

#include "engine/EngineHash.h"

#include <cstring>

const ExtensionKind g_arrExtensionKinds[] = {
    { ".pps", ".imge" }, { ".png", ".imge" }, { ".jpg", ".imge" }, { ".gif", ".imge" },
    { ".bmp", ".imge" }, { ".mng", ".imge" }, { ".ico", ".imge" }, { ".tga", ".imge" },
    { ".tif", ".imge" }, { ".pcx", ".imge" }, { ".wbmp", ".imge" }, { ".wmf", ".imge" },
    { ".mp3", ".sound" }, { ".wav", ".sound" }, { ".ogg", ".sound" }, { ".mid", ".sound" },
    { ".txt", ".text" }, { ".doc", ".text" },
    { ".ini", ".ini" }, { ".kzi", ".ini" },
    { ".avi", ".vedio" }, { ".rm", ".vedio" }, { ".rmvb", ".vedio" }, { ".mpeg", ".vedio" },
    { ".kzs", ".script" }, { ".lua", ".script" },
    { ".swf", ".flash" }, { ".flv", ".flash" },
    { ".htm", ".http" }, { ".asp", ".http" }, { ".html", ".http" }, { ".aspx", ".http" },
    { ".jsp", ".http" }, { ".php", ".http" }, { ".cgi", ".http" },
    { nullptr, nullptr },
};

// The result is either static text of the table or the caller's own pointer, so for an extension
// without a row it lives no longer than the argument.
const char* KindTextOfExtension(const char* pszExtension)
{
    for (const ExtensionKind* p = g_arrExtensionKinds; p->pszExtension; ++p)
    {
        if (strcmp(p->pszExtension, pszExtension) == 0)
            return p->pszKind;
    }
    return pszExtension;
}

const char* GetImageExt(uint32_t nExtHash)
{
    static const char* const s_arrImageExts[] = {
        ".pps", ".bmp", ".png", ".gif", ".jpg", ".ico",
        ".tga", ".tif", ".mng", ".pcx", ".wbmp", ".wmf",
    };
    for (const char* pszExt : s_arrImageExts)
    {
        // A hash cannot be turned back into text, so an extension missing from this list gives the
        // empty text.
        if (HashStringRS(pszExt) == nExtHash)
            return pszExt;
    }
    return "";
}
