/*
 * Cuts script blocks out of a text, strips their comments and reads statements piece by piece. The
 * readers keep no state of their own: the caller holds the text and nPos, and each success moves
 * nPos so that the next reader goes on from there. Results are assigned last, so a failed read
 * leaves strOut untouched too. Character scans step with NextCharPos, so a position handed in must
 * lie on a character boundary.
 */
#include "script/ScriptText.h"

#include <cstring>

namespace {

// Byte at nPos, '\0' outside the text.
char At(const CString& s, int nPos)
{
    // The range check lets callers look one byte ahead or behind without testing the ends, as
    // HasAssignment does.
    return nPos >= 0 && nPos < s.GetLength() ? s.GetString()[nPos] : '\0';
}

CString Trimmed(const CString& s, int nStart, int nEnd)
{
    // Going backwards by single bytes works here because second bytes of GBK start at 0x40, above
    // all four blanks.
    while (nEnd > nStart && IsScriptBlank(At(s, nEnd - 1)))
        --nEnd;
    return s.Mid(nStart, nEnd - nStart);
}

CString ErrorText(const char* pszFormat, const CString& strText)
{
    CString str;
    str.Format(pszFormat, strText.GetString());
    return str;
}

}  // namespace

// ---------------------------------------------------------------------------
// [Blocks]

int NextScriptBlock(const CString& strText, int& nPos, CString& strBlock)
{
    int nStart = FindText(strText, "脚本开始", nPos);
    if (nStart < 0)
        return 0;
    // The search begins at the start word, so a 脚本结束 standing before it is passed over.
    int nEnd = FindText(strText, "脚本结束", nStart);
    if (nEnd < 0)
        return 0;
    int nSemi = FindText(strText, ";", nEnd);
    if (nSemi < 0)
        return 0;
    strBlock = strText.Mid(nStart, nSemi + 1 - nStart);
    nPos = nSemi + 1;
    return 1;
}

CString StripLineComments(const CString& strBlock)
{
    CString strOut;
    int nLen = strBlock.GetLength();
    int nCopied = 0;
    for (int i = 0; i < nLen;)
    {
        if (At(strBlock, i) == '/' && At(strBlock, i + 1) == '/')
        {
            // Text is copied in runs: in "a//x\nb" the "a" goes out at i = 1, the line feed is at
            // 4, so nCopied becomes 5 and the tail adds "b", giving "ab".
            strOut += strBlock.Mid(nCopied, i - nCopied);
            int nFeed = strBlock.Find('\n', i);
            i = nFeed < 0 ? nLen : nFeed + 1;
            nCopied = i;
        }
        else
            i = NextCharPos(strBlock, i);
    }
    strOut += strBlock.Mid(nCopied);
    return strOut;
}

// ---------------------------------------------------------------------------
// [Readers]

CString ReadKeyword(const CString& strText, int& nPos)
{
    int i = SkipBlanks(strText, nPos);
    char c = At(strText, i);
    int nEnd = i;
    if (c == '{' || c == '}')
        nEnd = i + 1;
    else
        while (nEnd < strText.GetLength() && !strchr(" \t\r\n(;{", At(strText, nEnd)))
            nEnd = NextCharPos(strText, nEnd);
    // An empty result has two meanings: a word over the limit leaves nPos alone, while a lone ";"
    // gives an empty word and moves nPos behind it.
    if (nEnd - i > SCRIPT_MAX_KEYWORD)
        return CString();
    CString strWord = strText.Mid(i, nEnd - i);
    // One byte at most is taken: "跳出;" has a 4-byte word, so nPos becomes 5. A tab, line break,
    // "(" or "{" stays for the next reader.
    if (At(strText, nEnd) == ' ' || At(strText, nEnd) == ';')
        ++nEnd;
    nPos = nEnd;
    return strWord;
}

int ReadPrefix(const CString& strText, int& nPos, CString& strOut, CString& strError, char* pcEnd)
{
    int i = SkipBlanks(strText, nPos);
    int nEnd = i;
    // Quotes play no part here, unlike in ReadSuffix. For "a = 5;" the prefix is "a", *pcEnd is
    // '=' and nPos becomes 3.
    while (nEnd < strText.GetLength() && At(strText, nEnd) != '=' && At(strText, nEnd) != ';')
        nEnd = NextCharPos(strText, nEnd);
    CString str = Trimmed(strText, i, nEnd);
    if (str.GetLength() > SCRIPT_MAX_PREFIX)
    {
        strError = ErrorText("前缀超长:%s", str);
        return 0;
    }
    if (pcEnd)
        *pcEnd = At(strText, nEnd);
    strOut = str;
    nPos = nEnd < strText.GetLength() ? nEnd + 1 : nEnd;
    return 1;
}

int ReadSuffix(const CString& strText, int& nPos, CString& strOut, CString& strError)
{
    int i = SkipBlanks(strText, nPos);
    int nSemi = FindUnquoted(strText, ';', i);
    CString str = Trimmed(strText, i, nSemi < 0 ? strText.GetLength() : nSemi);
    // The length is tested before the missing ";", so an overlong statement without one reports
    // its length.
    if (str.GetLength() > SCRIPT_MAX_SUFFIX)
    {
        strError = ErrorText("后缀超长:%s", str);
        return 0;
    }
    if (nSemi < 0)
    {
        strError = ErrorText("语句缺少分号:%s", str);
        return 0;
    }
    strOut = str;
    nPos = nSemi + 1;
    return 1;
}

int ReadCondition(const CString& strText, int& nPos, CString& strOut, CString& strError)
{
    // Text before the first unquoted "(" is skipped. From "(a(b)c) x" the condition is "a(b)c",
    // untrimmed, and nPos becomes 7.
    int nOpen = FindUnquoted(strText, '(', nPos);
    int nClose = nOpen < 0 ? -1 : FindMatchingParen(strText, nOpen);
    if (nClose < 0)
    {
        strError = ErrorText("条件括号不匹配:%s", strText.Mid(nPos < 0 ? 0 : nPos));
        return 0;
    }
    CString str = strText.Mid(nOpen + 1, nClose - nOpen - 1);
    if (str.GetLength() > SCRIPT_MAX_CONDITION)
    {
        strError = ErrorText("条件超长:%s", str);
        return 0;
    }
    strOut = str;
    nPos = nClose + 1;
    return 1;
}

int ReadScriptName(const CString& strText, int& nPos, CString& strOut, CString& strError)
{
    int i = SkipBlanks(strText, nPos);
    int nEnd = i;
    while (nEnd < strText.GetLength() && !strchr(" \t\r\n(),;=", At(strText, nEnd)))
        nEnd = NextCharPos(strText, nEnd);
    CString str = strText.Mid(i, nEnd - i);
    if (str.GetLength() > SCRIPT_MAX_NAME)
    {
        strError = ErrorText("函数名超长:%s", str);
        return 0;
    }
    strOut = str;
    nPos = nEnd;
    return 1;
}

// ---------------------------------------------------------------------------
// [Scans]

int FindText(const CString& strText, const char* pszWord, int nPos)
{
    int nWord = static_cast<int>(strlen(pszWord));
    for (int i = nPos < 0 ? 0 : nPos; i + nWord <= strText.GetLength(); i = NextCharPos(strText, i))
        if (memcmp(strText.GetString() + i, pszWord, nWord) == 0)
            return i;
    return -1;
}

bool IsScriptBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

int SkipBlanks(const CString& strText, int nPos)
{
    while (nPos < strText.GetLength() && IsScriptBlank(At(strText, nPos)))
        ++nPos;
    return nPos;
}

int NextCharPos(const CString& strText, int nPos)
{
    // Where char is signed, a lead byte is negative and would fail the comparison without the
    // cast. A lead byte at the very end counts as one byte, so the step stays within the length.
    bool bDouble = static_cast<unsigned char>(At(strText, nPos)) >= 0x81 && nPos + 1 < strText.GetLength();
    return nPos + (bDouble ? 2 : 1);
}

int FindUnquoted(const CString& strText, char cFind, int nPos)
{
    // The quote state starts closed, so nPos must lie outside a literal.
    bool bQuoted = false;
    for (int i = nPos < 0 ? 0 : nPos; i < strText.GetLength(); i = NextCharPos(strText, i))
    {
        char c = At(strText, i);
        if (c == cFind && !bQuoted)
            return i;
        if (c == '"')
            bQuoted = !bQuoted;
    }
    return -1;
}

int FindMatchingParen(const CString& strText, int nOpen)
{
    // The "(" at nOpen itself raises the depth to 1, so the ")" that brings it back to 0 is its
    // partner.
    int nDepth = 0;
    bool bQuoted = false;
    for (int i = nOpen; i < strText.GetLength(); i = NextCharPos(strText, i))
    {
        char c = At(strText, i);
        if (c == '"')
            bQuoted = !bQuoted;
        else if (bQuoted)
            continue;
        else if (c == '(')
            ++nDepth;
        else if (c == ')' && --nDepth == 0)
            return i;
    }
    return -1;
}

int CountArgs(const CString& strText)
{
    int nCommas = 0;
    int nDepth = 0;
    int nLastStart = 0;
    bool bQuoted = false;
    for (int i = 0; i < strText.GetLength(); i = NextCharPos(strText, i))
    {
        char c = At(strText, i);
        if (c == '"')
            bQuoted = !bQuoted;
        else if (bQuoted)
            continue;
        else if (c == '(')
            ++nDepth;
        else if (c == ')')
            --nDepth;
        else if (c == ',' && nDepth == 0)
        {
            ++nCommas;
            nLastStart = i + 1;
        }
    }
    // The last item counts only if it holds more than blanks: "a,f(b,c)" has one top-level comma
    // and a tail, giving 2, while "a," gives 1.
    bool bTail = SkipBlanks(strText, nLastStart) < strText.GetLength();
    return nCommas + (bTail ? 1 : 0);
}

bool HasAssignment(const CString& strText)
{
    bool bQuoted = false;
    for (int i = 0; i < strText.GetLength(); i = NextCharPos(strText, i))
    {
        char c = At(strText, i);
        if (c == '"')
            bQuoted = !bQuoted;
        if (bQuoted || c != '=')
            continue;
        if (At(strText, i + 1) == '=')
        {
            ++i;  // "==": the loop steps over its second byte
            continue;
        }
        // strchr also finds the terminating '\0', which At returns in front of the text; the
        // second test therefore lets a leading "=" count as an assignment.
        if (!strchr("<>!", At(strText, i - 1)) || At(strText, i - 1) == '\0')
            return true;
    }
    return false;
}

bool IsUnaryPosition(const CString& strText, int nPos)
{
    // Forward, so that a second byte of a character is never read as an operator.
    char cLast = '\0';
    for (int i = 0; i < nPos && i < strText.GetLength(); i = NextCharPos(strText, i))
        if (!IsScriptBlank(At(strText, i)))
            cLast = NextCharPos(strText, i) - i == 1 ? At(strText, i) : 'A';
    // With nothing, an operator, "(" or "," in front, an operand is due: the "-" in "a*-b" is
    // unary, the one in "a-b" is not. The 'A' recorded for a double-byte character makes it count
    // as operand text.
    return cLast == '\0' || strchr("!%&*+-/<=>|(,", cLast) != nullptr;
}

// ---------------------------------------------------------------------------
// [Words]

bool IsOneOf(const CString& strWord, std::initializer_list<const char*> names)
{
    for (const char* psz : names)
        if (strWord == psz)
            return true;
    return false;
}

bool IsBlockKeyword(const CString& strWord)
{
    return IsOneOf(strWord, {"并行", "整数", "小数", "字符", "句柄", "默认类型", "匹配完毕", "{", "}", "跳出"});
}

bool IsOperatorToken(const CString& strWord)
{
    return IsOneOf(strWord, {"+", "-", "*", "/", "%", "==", "!=", "<", ">", "<=", ">=", "&", "|", "&&", "||"});
}

CString FlatLine(const char* pszKeyword, const CString& strOperand)
{
    CString str("       ");
    str += pszKeyword;
    if (!strOperand.IsEmpty())
    {
        str += ' ';
        str += strOperand;
    }
    str += ";\r\n";
    return str;
}
