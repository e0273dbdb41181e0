#include "game/table/TableText.h"

CString EscapeMarkup(const char* pszText)
{
    CString strOut;
    // "<" (0x3C) is never the second byte of a GBK character.
    for (const char* p = pszText ? pszText : ""; *p; ++p) {
        if (*p == '<')
            strOut += "＜";
        else
            strOut += *p;
    }
    return strOut;
}
