/*
 * Converts a whole text in one iconv call and changes the result only on success.
 */
#include "assets/TextCodec.h"

#include <iconv.h>

#include <vector>

bool Utf8ToGbk(const std::string& strUtf8, std::string& strGbk)
{
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == iconv_t(-1))
        return false;
    std::string in = strUtf8;
    // GBK needs at most two bytes a character; the extra byte keeps the buffer non-empty.
    std::vector<char> out(in.size() * 2 + 1);
    char* pIn = in.data();
    char* pOut = out.data();
    size_t nIn = in.size(), nOut = out.size();
    const bool bDone = iconv(cd, &pIn, &nIn, &pOut, &nOut) != size_t(-1) && nIn == 0;
    iconv_close(cd);
    if (bDone)
        strGbk.assign(out.data(), pOut);
    return bDone;
}
