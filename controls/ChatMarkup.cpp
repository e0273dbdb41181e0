/*
 * Turns chat text with inline tags into pieces of text with a format. SplitSegments cuts the text,
 * and each piece then goes to ParseSegment, which separates a leading tag from its text and hands
 * the tag to ParseTag. ParseTag looks up each key on its own through FindKey, so keys may stand in
 * any order, and reads the value as a number or a string. No state is kept between calls.
 */
#include "controls/ChatMarkup.h"

#include "platform/mfc/core/Gbk.h"

#include <climits>

namespace {

// Where the key's value starts in tag, or -1 when the key is absent: only its
// first occurrence on a character boundary is examined.
int FindKey(const CString& tag, const char* pszKey)
{
    const char* p = tag;
    const std::size_t nLength = static_cast<std::size_t>(tag.GetLength());
    // Steps by whole characters, since the second byte of a double-byte character can equal a key
    // letter. Stopping one byte early keeps p[i + 1] inside the tag.
    for (std::size_t i = 0; i + 1 < nLength; i += gbk::CharLength(p, nLength, i)) {
        if (p[i] != pszKey[0] || p[i + 1] != pszKey[1])
            continue;
        if (i == 0)
            return -1;
        // This may be the second byte of a double-byte character, but those start at 0x40 and so
        // cannot equal any of the three separators.
        const char chBefore = p[i - 1];
        // The result points past the two key bytes: in "<s=240>" the key is at 1 and the value at
        // 3.
        return chBefore == '<' || chBefore == ',' || chBefore == ' ' ? static_cast<int>(i) + 2 : -1;
    }
    return -1;
}

// The decimal number at the start of text as atoi reads it (spaces, a sign,
// digits), looking at no more than nMaxChars and saturating instead of
// overflowing.
int ReadNumber(const char* text, int nMaxChars)
{
    int i = 0;
    // With nMaxChars at INT_MAX the string's closing zero ends the scan, as it is neither space,
    // sign nor digit.
    while (i < nMaxChars && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool bNegative = false;
    if (i < nMaxChars && (text[i] == '-' || text[i] == '+'))
        bNegative = text[i++] == '-';
    long long nValue = 0;
    for (; i < nMaxChars && text[i] >= '0' && text[i] <= '9'; ++i)
        if (nValue <= INT_MAX)
            nValue = nValue * 10 + (text[i] - '0');
    if (bNegative)
        nValue = -nValue;
    return nValue > INT_MAX ? INT_MAX : nValue < INT_MIN ? INT_MIN : static_cast<int>(nValue);
}

// The value from nStart to the first ',' after it, else to the tag's '>'.
CString ReadValue(const CString& tag, int nStart)
{
    int nEnd = tag.Find(',', nStart);
    if (nEnd < 0)
        nEnd = tag.Find('>', nStart);
    if (nEnd < 0)
        nEnd = tag.GetLength();
    return tag.Mid(nStart, nEnd - nStart);
}

// The longest head of text of at most nMaxBytes that ends on a character boundary.
CString CutToBytes(const CString& text, int nMaxBytes)
{
    const char* p = text;
    const std::size_t nLength = static_cast<std::size_t>(text.GetLength());
    std::size_t nKeep = 0;
    while (nKeep < nLength) {
        const std::size_t nChar = gbk::CharLength(p, nLength, nKeep);
        // A character that would cross the limit is dropped whole: sixteen double-byte characters
        // cut to 31 bytes keep 30.
        if (nKeep + nChar > static_cast<std::size_t>(nMaxBytes))
            break;
        nKeep += nChar;
    }
    return text.Left(static_cast<int>(nKeep));
}

} // namespace

void CChatMarkup::SplitSegments(const char* pszMarkup, CStringArray& segments)
{
    const CString markup(pszMarkup);
    int nStart = 0;
    for (int nNext = markup.Find('<'); nNext >= 0; nNext = markup.Find('<', nNext + 1)) {
        // Skips the empty piece before a leading '<'; "a<>b" gives "a" and "<>b".
        if (nNext > nStart)
            segments.Add(markup.Mid(nStart, nNext - nStart));
        nStart = nNext;
    }
    if (nStart < markup.GetLength())
        segments.Add(markup.Mid(nStart));
}

ChatMarkupSegment CChatMarkup::ParseSegment(const CString& segment, int nMaxHeight,
                                            BOOL bLinksAllowed)
{
    ChatMarkupSegment result;
    const int nClose = segment.Find('>');
    if (segment.GetLength() > 0 && segment[0] == '<' && nClose > 0) {
        result.bTagged = TRUE;
        result.format = ParseTag(segment.Left(nClose + 1), nMaxHeight, bLinksAllowed);
        result.strText = segment.Mid(nClose + 1);
    } else {
        result.strText = segment;
    }
    return result;
}

ChatMarkupFormat CChatMarkup::ParseTag(const CString& tag, int nMaxHeight, BOOL bLinksAllowed)
{
    ChatMarkupFormat format;
    const char* p = tag;
    int nAt = FindKey(tag, "s=");
    if (nAt >= 0) {
        format.nHeight = ReadNumber(p + nAt, INT_MAX);
        if (format.nHeight > nMaxHeight)
            format.nHeight = nMaxHeight;
    }
    if ((nAt = FindKey(tag, "c=")) >= 0)
        format.crColour = static_cast<COLORREF>(ReadNumber(p + nAt, INT_MAX));
    if ((nAt = FindKey(tag, "f=")) >= 0)
        format.strFace = CutToBytes(ReadValue(tag, nAt), MAX_FACE_NAME);
    if ((nAt = FindKey(tag, "l=")) >= 0)
        format.strTarget = CutToBytes(ReadValue(tag, nAt), MAX_TARGET);
    if ((nAt = FindKey(tag, "e=")) >= 0) {
        const CString effects = ReadValue(tag, nAt);
        // Letters count wherever they stand in the value, so "ub" and "bu" mean the same.
        format.bUnderline = effects.Find('u') >= 0;
        format.bBold = effects.Find('b') >= 0;
        format.bItalic = effects.Find('i') >= 0;
        format.bLink = bLinksAllowed && effects.Find('l') >= 0;
    }
    if ((nAt = FindKey(tag, "z=")) >= 0) {
        // The limit of three counts characters, including a sign or spaces: "1234" reads as 123. A
        // negative number means no picture.
        const int nFace = ReadNumber(p + nAt, 3);
        format.nFacePicture = nFace >= 0 ? nFace : -1;
    }
    return format;
}
