/*
 * Implements a byte string over one std::string, with lengths and positions counted in bytes.
 * Searches, replacement, right trims, case folding and reversal walk the text from its first byte
 * by GBK rules, because a trail byte can equal an ASCII character and only such a walk tells them
 * apart. Extraction goes through Mid and formatting through AppendFormatV. Extraction, insertion
 * and deletion clamp positions that are out of range, while GetAt and SetAt assert.
 */
#include "platform/mfc/core/CString.h"

#include "platform/mfc/core/Gbk.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>

namespace {

// A NUL is ruled out first because strchr also finds the terminator, which would put '\0' in every
// set. set must not be null.
bool InSet(const char* set, char ch) { return ch != '\0' && std::strchr(set, ch) != nullptr; }
// Takes the space and bytes 9 to 13 without std::isspace, which depends on the locale and must not
// be given the negative values GBK bytes can have as char.
bool IsSpace(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

// Clamps a (first, count) byte range to a string of the given length.
void ClampRange(int length, int& first, int& count)
{
    // first is settled before count, whose upper limit depends on it: for length 5, the range (3,
    // 9) becomes (3, 2) and (8, 2) becomes (5, 0).
    first = std::clamp(first, 0, length);
    count = std::clamp(count, 0, length - first);
}

} // namespace

CString::CString(const char* text) : m_str(text ? text : "") {}

CString::CString(const char* text, int length)
{
    // Copies exactly length bytes without stopping at a NUL, so text must have that many readable.
    // Null or a length below 1 gives an empty string.
    if (text && length > 0)
        m_str.assign(text, static_cast<std::size_t>(length));
}

CString::CString(char ch, int repeat)
{
    if (repeat > 0)
        m_str.assign(static_cast<std::size_t>(repeat), ch);
}

char CString::GetAt(int index) const
{
    assert(index >= 0 && index < GetLength() && "CString index out of range");
    return m_str[static_cast<std::size_t>(index)];
}

void CString::SetAt(int index, char ch)
{
    assert(index >= 0 && index < GetLength() && "CString index out of range");
    m_str[static_cast<std::size_t>(index)] = ch;
}

CString& CString::operator=(const char* text)
{
    // Assigning from our own buffer (s = s.GetString() + 1) must not alias.
    m_str = std::string(text ? text : "");
    return *this;
}

CString& CString::operator=(char ch)
{
    m_str.assign(1, ch);
    return *this;
}

CString& CString::operator+=(const char* text)
{
    // The temporary copy lets text point into this string's own buffer; a null text appends
    // nothing.
    if (text)
        m_str += std::string(text);
    return *this;
}

int CString::Compare(const char* text) const
{
    // strcmp compares bytes as unsigned, so GBK lead bytes sort after ASCII, and it stops at the
    // first NUL.
    int r = std::strcmp(m_str.c_str(), text ? text : "");
    return (r > 0) - (r < 0);
}

int CString::CompareNoCase(const char* text) const
{
    CString a(*this), b(text);
    return a.MakeLower().Compare(b.MakeLower());
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const
{
    ClampRange(GetLength(), first, count);
    return CString(m_str.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

CString CString::Right(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return Mid(GetLength() - count, count);
}

CString CString::SpanIncluding(const char* charSet) const
{
    std::size_t n = 0;
    while (n < m_str.size() && InSet(charSet, m_str[n]))
        ++n;
    return Left(static_cast<int>(n));
}

CString CString::SpanExcluding(const char* charSet) const
{
    std::size_t n = 0;
    while (n < m_str.size() && !InSet(charSet, m_str[n]))
        ++n;
    return Left(static_cast<int>(n));
}

bool CString::IsCharStart(std::size_t pos) const
{
    std::size_t i = 0;
    while (i < pos)
        i += gbk::CharLength(m_str.data(), m_str.size(), i);
    return i == pos;
}

int CString::Find(char ch, int start) const
{
    char sub[2] = {ch, '\0'};
    // A '\0' would make sub an empty text, which matches at once, so it is answered with -1 here.
    return ch == '\0' ? -1 : Find(sub, start);
}

int CString::Find(const char* sub, int start) const
{
    if (!sub || start < 0 || start > GetLength())
        return -1;
    const std::size_t subLength = std::strlen(sub);
    // Walk character by character so a match never starts on a trail byte.
    std::size_t i = 0;
    // A start inside a double-byte character moves on to the next character: with a pair at bytes
    // 0 and 1, start 1 gives i == 2.
    while (i < static_cast<std::size_t>(start))
        i += gbk::CharLength(m_str.data(), m_str.size(), i);
    for (; i + subLength <= m_str.size(); i += gbk::CharLength(m_str.data(), m_str.size(), i)) {
        if (m_str.compare(i, subLength, sub) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int CString::ReverseFind(char ch) const
{
    // Scans forward and remembers the last hit, since a backward scan could not tell a trail byte
    // from a single-byte character.
    int found = -1;
    for (std::size_t i = 0; i < m_str.size(); i += gbk::CharLength(m_str.data(), m_str.size(), i))
        if (m_str[i] == ch)
            found = static_cast<int>(i);
    return found;
}

int CString::FindOneOf(const char* charSet) const
{
    // Only single-byte characters are tested, so a double-byte character is passed over even if
    // charSet contains its lead byte.
    for (std::size_t i = 0; i < m_str.size(); i += gbk::CharLength(m_str.data(), m_str.size(), i))
        if (gbk::CharLength(m_str.data(), m_str.size(), i) == 1 && InSet(charSet, m_str[i]))
            return static_cast<int>(i);
    return -1;
}

int CString::Replace(char oldCh, char newCh)
{
    char oldText[2] = {oldCh, '\0'}, newText[2] = {newCh, '\0'};
    // A '\0' as newCh becomes an empty text, so oldCh is then removed rather than replaced.
    return oldCh == '\0' ? 0 : Replace(oldText, newText);
}

int CString::Replace(const char* oldText, const char* newText)
{
    // An empty oldText would match without moving i forward, and the loop would not end.
    if (!oldText || !*oldText)
        return 0;
    const std::string replacement(newText ? newText : "");
    const std::size_t oldLength = std::strlen(oldText);
    std::string result;
    int count = 0;
    std::size_t i = 0;
    while (i < m_str.size()) {
        if (m_str.compare(i, oldLength, oldText) == 0) {
            result += replacement;
            // Goes on after the match, and inserted text is not searched again: replacing "aa" by
            // "b" in "aaa" gives "ba" and a count of 1.
            i += oldLength;
            ++count;
        } else {
            std::size_t n = gbk::CharLength(m_str.data(), m_str.size(), i);
            result.append(m_str, i, n);
            i += n;
        }
    }
    m_str.swap(result);
    return count;
}

int CString::Remove(char ch)
{
    const int before = GetLength();
    Replace(CString(ch), "");
    return before - GetLength();
}

int CString::Insert(int index, char ch) { return Insert(index, CString(ch)); }

int CString::Insert(int index, const char* text)
{
    // A negative index inserts at the front and one past the end appends.
    index = std::clamp(index, 0, GetLength());
    m_str.insert(static_cast<std::size_t>(index), std::string(text ? text : ""));
    return GetLength();
}

int CString::Delete(int index, int count)
{
    ClampRange(GetLength(), index, count);
    m_str.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
    return GetLength();
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char target) { return TrimRight(target).TrimLeft(target); }
CString& CString::Trim(const char* targets) { return TrimRight(targets).TrimLeft(targets); }

CString& CString::TrimLeft()
{
    std::size_t n = 0;
    while (n < m_str.size() && IsSpace(m_str[n]))
        ++n;
    m_str.erase(0, n);
    return *this;
}

CString& CString::TrimLeft(char target)
{
    char targets[2] = {target, '\0'};
    return TrimLeft(targets);
}

CString& CString::TrimLeft(const char* targets)
{
    std::size_t n = 0;
    while (n < m_str.size() && InSet(targets, m_str[n]))
        ++n;
    m_str.erase(0, n);
    return *this;
}

// Trailing trims keep the last whole character: a trail byte that happens to
// equal a target is part of a double-byte character and stays.
CString& CString::TrimRight()
{
    std::size_t keep = 0;
    for (std::size_t i = 0; i < m_str.size();) {
        std::size_t n = gbk::CharLength(m_str.data(), m_str.size(), i);
        // keep is the end of the last character to stay: for "a b " it becomes 1, then 3, and the
        // final space is cut.
        if (n == 2 || !IsSpace(m_str[i]))
            keep = i + n;
        i += n;
    }
    m_str.resize(keep);
    return *this;
}

CString& CString::TrimRight(char target)
{
    char targets[2] = {target, '\0'};
    return TrimRight(targets);
}

CString& CString::TrimRight(const char* targets)
{
    std::size_t keep = 0;
    for (std::size_t i = 0; i < m_str.size();) {
        std::size_t n = gbk::CharLength(m_str.data(), m_str.size(), i);
        if (n == 2 || !InSet(targets, m_str[i]))
            keep = i + n;
        i += n;
    }
    m_str.resize(keep);
    return *this;
}

CString& CString::MakeLower()
{
    gbk::AsciiLowerInPlace(m_str.data(), m_str.size());
    return *this;
}

CString& CString::MakeUpper()
{
    gbk::AsciiUpperInPlace(m_str.data(), m_str.size());
    return *this;
}

CString& CString::MakeReverse()
{
    // Reverse the order of characters, keeping each double-byte pair intact.
    std::string result;
    result.reserve(m_str.size());
    for (std::size_t i = 0; i < m_str.size();) {
        std::size_t n = gbk::CharLength(m_str.data(), m_str.size(), i);
        result.insert(0, m_str, i, n);
        i += n;
    }
    m_str.swap(result);
    return *this;
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args)
{
    // Clearing comes before the arguments are read, so none of them may point into this string.
    m_str.clear();
    AppendFormatV(format, args);
}

void CString::AppendFormatV(const char* format, va_list args)
{
    va_list probe;
    // One pass measures and a second writes. vsnprintf uses up the list it is given, so the first
    // pass works on a copy.
    va_copy(probe, args);
    const int needed = std::vsnprintf(nullptr, 0, format, probe);
    va_end(probe);
    // A formatting error (negative) and an empty result (zero) both append nothing.
    if (needed <= 0)
        return;
    const std::size_t old = m_str.size();
    // The extra byte takes the NUL that vsnprintf writes: with 3 old bytes and 4 new ones the size
    // goes to 8, then back to 7.
    m_str.resize(old + static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(&m_str[old], static_cast<std::size_t>(needed) + 1, format, args);
    m_str.resize(old + static_cast<std::size_t>(needed));
}

char* CString::GetBuffer(int minLength)
{
    // Grows but does not shrink. Added bytes are NUL, so ReleaseBuffer() can find the end of a
    // shorter text.
    if (minLength > GetLength())
        m_str.resize(static_cast<std::size_t>(minLength));
    return m_str.data();
}

char* CString::GetBufferSetLength(int length)
{
    m_str.resize(static_cast<std::size_t>(std::max(length, 0)));
    return m_str.data();
}

void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0)
        newLength = static_cast<int>(std::strlen(m_str.c_str()));
    // The length cannot grow here; to keep more bytes, ask GetBuffer for them first.
    m_str.resize(static_cast<std::size_t>(std::min(newLength, GetLength())));
}

CString operator+(const CString& a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, const char* b) { CString r(a); r += b; return r; }
CString operator+(const char* a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }
CString operator+(char a, const CString& b) { CString r(a); r += b; return r; }
