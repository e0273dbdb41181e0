// CString: a GBK byte string with the MFC interface. Lengths and positions are
// in bytes; searching, case folding and trimming step over double-byte
// characters whole, as MFC does for multi-byte text.
#pragma once

#include "platform/mfc/core/Types.h"

#include <cstdarg>
#include <string>

// Converts from and to const char* without a cast, so it can be passed where plain C text is
// expected. Positions are plain byte offsets, and SetAt, Insert and Delete do not check for
// double-byte pairs, so a caller changing GBK text has to pass character boundaries.
class CString {
public:
    CString() = default;
    CString(const char* text);
    CString(const char* text, int length);
    CString(char ch, int repeat = 1);
    CString(const std::string& text) : m_str(text) {}

    int GetLength() const { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    // The pointer goes into this object's own buffer and lasts only until the string is changed or
    // destroyed; do not keep one taken from a temporary.
    operator const char*() const { return m_str.c_str(); }
    const char* GetString() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }

    char GetAt(int index) const;
    void SetAt(int index, char ch);
    char operator[](int index) const { return GetAt(index); }

    CString& operator=(const char* text);
    CString& operator=(char ch);
    // Appends by stored length, so bytes after an embedded NUL are kept, whereas the const char*
    // version stops at the first NUL.
    CString& operator+=(const CString& text) { m_str += text.m_str; return *this; }
    CString& operator+=(const char* text);
    CString& operator+=(char ch) { m_str += ch; return *this; }

    int Compare(const char* text) const;
    int CompareNoCase(const char* text) const;

    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;
    CString SpanIncluding(const char* charSet) const;
    CString SpanExcluding(const char* charSet) const;

    // Searches return the byte position of a match that starts a character,
    // or -1.
    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* charSet) const;

    int Replace(char oldCh, char newCh);
    int Replace(const char* oldText, const char* newText);
    int Remove(char ch);
    int Insert(int index, char ch);
    int Insert(int index, const char* text);
    int Delete(int index, int count = 1);

    CString& Trim();
    CString& Trim(char target);
    CString& Trim(const char* targets);
    CString& TrimLeft();
    CString& TrimLeft(char target);
    CString& TrimLeft(const char* targets);
    CString& TrimRight();
    CString& TrimRight(char target);
    CString& TrimRight(const char* targets);

    CString& MakeLower();
    CString& MakeUpper();
    CString& MakeReverse();

    // In the attribute the format is argument 2 because the implicit this counts as argument 1.
    void Format(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    void AppendFormat(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    void FormatV(const char* format, va_list args);
    void AppendFormatV(const char* format, va_list args);

    // Direct access to at least minLength bytes (plus a NUL). ReleaseBuffer
    // takes the new length, or the length up to the first NUL when -1.
    char* GetBuffer(int minLength = 0);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

private:
    bool IsCharStart(std::size_t pos) const;
    // May hold NUL bytes: GetLength counts them, while Compare and ReleaseBuffer(-1) stop at the
    // first one.
    std::string m_str;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);

// The const char* overloads are needed because CString converts both from and to const char*: with
// this one alone, comparing a CString with a literal would be ambiguous between it and the
// built-in pointer comparison.
inline bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
inline bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
inline bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return !(a == b); }
inline bool operator!=(const CString& a, const char* b) { return !(a == b); }
inline bool operator!=(const char* a, const CString& b) { return !(a == b); }
// Order is by unsigned byte value, so "Z" comes before "a" and double-byte characters come after
// ASCII ones; it is not dictionary order.
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
