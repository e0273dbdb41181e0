#include "engine/Variant.h"

#include "engine/EngineSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// ---------------------------------------------------------------------------
// Texts of the typed values

static CString IntText(long long n)
{
    // The longest value, "-9223372036854775808", takes 20 characters and a terminator.
    char sz[24];
    snprintf(sz, sizeof(sz), "%lld", n);
    return sz;
}

// "%f" of any magnitude: the text is as long as it needs to be.
static CString RealText(double d)
{
    // The first call only measures. 1e300, for example, needs 308 characters: 301 digits, the
    // point and six decimals. One more byte takes the terminator and is cut off again afterwards.
    int nLen = snprintf(nullptr, 0, "%f", d);
    std::string str(static_cast<size_t>(nLen) + 1, '\0');
    snprintf(&str[0], str.size(), "%f", d);
    str.resize(static_cast<size_t>(nLen));
    return str;
}

static CString BoolText(bool b)
{
    return b ? "TRUE" : "FALSE";
}

CVariant::CVariant(int n, uint8_t nFlag) : m_strText(IntText(n)), m_nType(typeInt), m_nFlag(nFlag) {}

CVariant::CVariant(bool b, uint8_t nFlag) : m_strText(BoolText(b)), m_nType(typeBool), m_nFlag(nFlag) {}

CVariant::CVariant(double d, uint8_t nFlag) : m_strText(RealText(d)), m_nType(typeReal), m_nFlag(nFlag) {}

CVariant::CVariant(unsigned int n, uint8_t nFlag)
    : m_strText(IntText(n)), m_nType(typeUInt), m_nFlag(nFlag)
{
}

// ---------------------------------------------------------------------------
// Reading

void CVariant::GuessType()
{
    // The scan stops at the first character that fits no number, whatever came before it: "1.5x"
    // is text despite its point. Empty text never enters the loop and so counts as an integer. The
    // flag stays as it was.
    bool bPoint = false;
    for (int i = 0; i < m_strText.GetLength(); ++i)
    {
        char c = m_strText.GetAt(i);
        if (c == '.')
            bPoint = true;
        else if (!(c >= '0' && c <= '9') && !((c == '+' || c == '-') && i == 0))
        {
            m_nType = typeText;
            return;
        }
    }
    m_nType = bPoint ? typeReal : typeInt;
}

int CVariant::ToInt() const
{
    return StrToInt(m_strText);
}

double CVariant::ToDouble() const
{
    // Only the decimal form: strtod alone would also take hex, inf and nan.
    const char* p = m_strText;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    // Marks the sign, if there is one, as part of the piece handed to strtod.
    const char* pStart = p;
    if (*p == '+' || *p == '-')
        ++p;
    size_t nDigits = strspn(p, "0123456789");
    p += nDigits;
    if (*p == '.')
    {
        size_t nFraction = strspn(p + 1, "0123456789");
        nDigits += nFraction;
        p += 1 + nFraction;
    }
    // Digits on both sides of the point were counted together, so "5." and ".5" are numbers while
    // "." and "-" give 0.
    if (nDigits == 0)
        return 0;
    if (*p == 'e' || *p == 'E')
    {
        // The exponent is taken only when digits follow it: "2e+" leaves p at the 'e' and reads as
        // 2.
        const char* pExp = p + 1;
        if (*pExp == '+' || *pExp == '-')
            ++pExp;
        if (size_t nExpDigits = strspn(pExp, "0123456789"))
            p = pExp + nExpDigits;
    }
    // Only the accepted piece is copied out, so "0x1F" reaches strtod as "0" and not as a hex
    // number.
    return strtod(std::string(pStart, p).c_str(), nullptr);
}

int CVariant::ToBool() const
{
    if (m_strText == "TRUE")
        return 1;
    if (m_strText == "FALSE")
        return 0;
    // Other text is not reduced to 0 or 1: "2" gives 2.
    return ToInt();
}

char CVariant::GetAt(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_strText.GetLength() ? m_strText.GetAt(nIndex) : '\0';
}

int CVariant::FindUnquoted(char cFind, int nStart) const
{
    // The quote state starts as closed at nStart, so a start inside quotes would swap inside and
    // outside. In a,"b,c",d a search for the comma from 2 skips the one at 4 and returns 7. The
    // match is tested before the state flips, so an opening quote can itself be searched for.
    bool bQuoted = false;
    int i = nStart < 0 ? 0 : nStart;
    for (; i < m_strText.GetLength(); ++i)
    {
        char c = m_strText.GetAt(i);
        if (c == cFind && !bQuoted)
            return i;
        if (c == '"')
            bQuoted = !bQuoted;
    }
    return m_strText.GetLength();
}

// ---------------------------------------------------------------------------
// Assignment and appending

CVariant& CVariant::operator=(const CString& strText)
{
    m_strText = strText;
    m_nType = typeText;
    m_nFlag = 0;
    return *this;
}

CVariant& CVariant::operator=(const char* pszText)
{
    m_strText = pszText;
    m_nType = typeText;
    return *this;
}

// The tag and flag come from the appended part, not from the whole: text "abc" plus the integer 5
// becomes "abc5" tagged as integer. GuessType can derive the tag from the whole text again.
CVariant& CVariant::operator+=(const CVariant& other)
{
    m_strText += other.m_strText;
    m_nType = other.m_nType;
    m_nFlag = other.m_nFlag;
    return *this;
}

CVariant& CVariant::operator+=(const char* pszText)
{
    m_strText += pszText;
    m_nType = typeText;
    return *this;
}

CVariant& CVariant::operator+=(int n)
{
    m_strText += IntText(n);
    m_nType = typeInt;
    return *this;
}

CVariant& CVariant::operator+=(double d)
{
    m_strText += RealText(d);
    m_nType = typeReal;
    return *this;
}

CVariant& CVariant::operator+=(unsigned int n)
{
    m_strText += IntText(n);
    m_nType = typeUInt;
    return *this;
}

// ---------------------------------------------------------------------------
// Arithmetic

static bool IsIntegerType(uint8_t nType)
{
    return nType == CVariant::typeInt || nType == CVariant::typeBool || nType == CVariant::typeUInt;
}

enum ArithOp { opAdd, opSub, opMul, opDiv };

// 32-bit wrap-around, as the machine's int arithmetic would give.
static int WrapToInt(long long n)
{
    // Going through unsigned keeps the low 32 bits: 2147483647 + 1 becomes -2147483648.
    return static_cast<int>(static_cast<uint32_t>(static_cast<unsigned long long>(n)));
}

// The operands come from ToInt, so even their product fits in 64 bits and the wrap happens in one
// place. This also covers -2147483648 / -1, whose quotient 2147483648 does not fit an int and
// wraps to -2147483648.
static int IntArith(ArithOp op, long long a, long long b)
{
    switch (op)
    {
    case opAdd: return WrapToInt(a + b);
    case opSub: return WrapToInt(a - b);
    case opMul: return WrapToInt(a * b);
    case opDiv: return b == 0 ? 0 : WrapToInt(a / b);
    }
    return 0;
}

static double RealArith(ArithOp op, double a, double b)
{
    switch (op)
    {
    case opAdd: return a + b;
    case opSub: return a - b;
    case opMul: return a * b;
    case opDiv: return a / b;
    }
    return 0;
}

static CVariant TextVariant(const CString& strText)
{
    // Goes through the CString assignment, which sets type text and flag 0; there is no
    // constructor from text.
    CVariant v;
    v = strText;
    return v;
}

// The order of the operands matters with mixed types: integer 7 + real 2.9 reads the right text as
// 2 and gives 9, while real 2.9 + integer 7 gives 9.900000. Boolean and unsigned operands on the
// left also yield a result tagged as integer.
static CVariant Arith(ArithOp op, const CVariant& a, const CVariant& b)
{
    if (IsIntegerType(a.GetType()))
        return CVariant(IntArith(op, a.ToInt(), b.ToInt()));
    if (a.GetType() == CVariant::typeReal)
        return CVariant(RealArith(op, a.ToDouble(), b.ToDouble()));
    if (op == opAdd || op == opMul)
        return TextVariant(a.GetString() + b.GetString());
    // Text minus and divide: the right text where it first occurs in the left.
    if (a.GetString().Find(b.GetString()) >= 0)
        return TextVariant(b.GetString());
    // Without a match the left operand comes back with its own tag and flag: "abcde" - "cd" gives
    // "cd", "abcde" - "x" gives "abcde".
    return a;
}

CVariant operator+(const CVariant& a, const CVariant& b) { return Arith(opAdd, a, b); }
CVariant operator-(const CVariant& a, const CVariant& b) { return Arith(opSub, a, b); }
CVariant operator*(const CVariant& a, const CVariant& b) { return Arith(opMul, a, b); }
CVariant operator/(const CVariant& a, const CVariant& b) { return Arith(opDiv, a, b); }

CVariant operator+(const char* a, const CVariant& b)
{
    // Concatenates whatever the type of b: "1" + integer 2 gives "12".
    return TextVariant(CString(a) + b.m_strText);
}

// ---------------------------------------------------------------------------
// Comparison

template <typename T>
static int Order(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Since a's type decides, swapping the operands can change the reading. Integer 10 against text
// "9" gives 1, and text "9" against integer 10 also gives 1, because there the texts are compared.
// Values of mixed types therefore have no consistent order to sort by.
int CVariant::Compare(const CVariant& a, const CVariant& b)
{
    if (IsIntegerType(a.m_nType))
        return Order(a.ToInt(), b.ToInt());
    if (a.m_nType == typeReal)
        return Order(a.ToDouble(), b.ToDouble());
    return Order(a.m_strText.str(), b.m_strText.str());
}

bool operator==(const CVariant& a, const CVariant& b)
{
    return CVariant::Compare(a, b) == 0;
}

bool operator<(const CVariant& a, const CVariant& b)
{
    return CVariant::Compare(a, b) < 0;
}
