#pragma once
// CVariant: a text with a type tag that says how to read it. Numbers are held
// as their decimal text and read again by every operation. Arithmetic and
// comparison go by the type of the LEFT operand only:
//   integer, boolean, unsigned  -> both texts read as integers, integer result
//   real                        -> both texts read as reals, real result
//   none, text                  -> text operations: + and * concatenate;
//                                  - and / find the right text in the left
// Integer arithmetic wraps in 32 bits and a division by zero gives 0, so no
// script text can crash the program.

#include "platform/mfc/core/CString.h"

#include <cstdint>

class CVariant
{
public:
    enum : uint8_t
    {
        typeNone = 0,
        typeText = 5,
        typeInt = 10,
        typeBool = 20,
        typeReal = 30,
        typeUInt = 40,
    };

    CVariant() : m_nType(typeNone), m_nFlag(0) {}
    explicit CVariant(int n, uint8_t nFlag = 0);
    explicit CVariant(bool b, uint8_t nFlag = 0);
    explicit CVariant(double d, uint8_t nFlag = 0);
    explicit CVariant(unsigned int n, uint8_t nFlag = 0);

    uint8_t GetType() const { return m_nType; }
    uint8_t GetFlag() const { return m_nFlag; }
    void SetType(uint8_t nType, uint8_t nFlag) { m_nType = nType; m_nFlag = nFlag; }
    void ClearType() { m_nType = typeNone; }
    // Integer for "", "12", "-3" or "-"; real when a point is among the digits
    // ("1.5", "1.2.3", "."); text for anything else ("+-1", "1e5", "abc").
    void GuessType();

    CString GetString() const { return m_strText; }
    // Leading blanks, an optional sign, then digits; 0 without digits;
    // saturated to the int range.
    int ToInt() const;
    // Leading blanks, sign, digits, point, exponent; 0 without a number.
    double ToDouble() const;
    // 1 for "TRUE", 0 for "FALSE" (exact), else ToInt.
    int ToBool() const;
    // The byte at nIndex; 0 outside the text.
    char GetAt(int nIndex) const;
    // First cFind at or after nStart outside double quotes; the text's length
    // when there is none.
    int FindUnquoted(char cFind, int nStart) const;

    CVariant& operator=(const CString& strText);  // type text, flag 0
    CVariant& operator=(const char* pszText);     // type text, flag kept
    CVariant& operator+=(const CVariant& other);  // other's type and flag
    CVariant& operator+=(const char* pszText);    // type text
    CVariant& operator+=(int n);                  // type integer
    CVariant& operator+=(double d);               // type real
    CVariant& operator+=(unsigned int n);         // type unsigned

    friend CVariant operator+(const CVariant& a, const CVariant& b);
    friend CVariant operator-(const CVariant& a, const CVariant& b);
    friend CVariant operator*(const CVariant& a, const CVariant& b);
    friend CVariant operator/(const CVariant& a, const CVariant& b);
    friend CVariant operator+(const char* a, const CVariant& b);

    friend bool operator==(const CVariant& a, const CVariant& b);
    friend bool operator!=(const CVariant& a, const CVariant& b) { return !(a == b); }
    friend bool operator==(const CVariant& a, const char* b) { return a.m_strText == b; }
    friend bool operator!=(const CVariant& a, const char* b) { return !(a == b); }
    friend bool operator<(const CVariant& a, const CVariant& b);
    friend bool operator>=(const CVariant& a, const CVariant& b) { return !(a < b); }
    friend bool operator>(const CVariant& a, double b) { return a.ToDouble() > b; }

private:
    // -1, 0 or 1 as a compares with b by a's type.
    static int Compare(const CVariant& a, const CVariant& b);

    CString m_strText;
    uint8_t m_nType;
    uint8_t m_nFlag;  // carried along with the value
};
