/*
 * Turns bytes into Base64 text three at a time and text back into bytes four characters at a time.
 * Both Encode forms share EncodeTo and differ only in how they store the result. Both Decode forms
 * end in DecodeBytes, which pulls characters through NextValue, and that function hides white
 * space and reports padding, the end and bad characters as negative values. The lookup table
 * behind it belongs to the object and is filled on the first decode.
 */
#include "net/Base64Codec.h"

#include <cstring>
#include <string>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const BYTE BASE64_SKIP = 254;
const BYTE BASE64_INVALID = 255;
const int BASE64_END = -1;  // the text ended
const int BASE64_PAD = -2;  // '='
const int BASE64_BAD = -3;  // a character outside the alphabet

// The value of the next significant character behind *pos, BASE64_PAD,
// BASE64_END or BASE64_BAD.
int NextValue(const BYTE* text, int length, const BYTE* table, int* pos)
{
    while (*pos < length) {
        const BYTE ch = text[(*pos)++];
        // Tested before the table, which marks '=' as invalid because it is not one of the 64
        // alphabet characters.
        if (ch == '=')
            return BASE64_PAD;
        if (table[ch] == BASE64_INVALID)
            return BASE64_BAD;
        if (table[ch] != BASE64_SKIP)
            return table[ch];
    }
    return BASE64_END;
}

void EncodeTo(const CByteArray& data, std::string& text)
{
    const BYTE* p = data.GetData();
    const INT_PTR n = data.GetSize();
    text.clear();
    text.reserve(static_cast<size_t>((n + 2) / 3 * 4));
    for (INT_PTR i = 0; i < n; i += 3) {
        const INT_PTR left = n - i;
        // Missing bytes count as zero. The single byte 0x4D gives the group 0x4D0000, whose first
        // two six-bit values are 19 and 16, so the text is "TQ==".
        const unsigned group = unsigned(p[i]) << 16 | (left > 1 ? unsigned(p[i + 1]) << 8 : 0) |
                               (left > 2 ? p[i + 2] : 0);
        text += kAlphabet[group >> 18];
        text += kAlphabet[group >> 12 & 63];
        text += left > 1 ? kAlphabet[group >> 6 & 63] : '=';
        text += left > 2 ? kAlphabet[group & 63] : '=';
    }
}

} // namespace

CBase64Codec::CBase64Codec()
{
    // Only entry 0 is set, as the mark for a table not yet built; the other entries must not be
    // read before BuildDecodeTable.
    m_decodeTable[0] = 0;
}

void CBase64Codec::BuildDecodeTable()
{
    // This also turns entry 0 into 255, which tells DecodeBytes that the table is ready.
    std::memset(m_decodeTable, BASE64_INVALID, sizeof m_decodeTable);
    for (int i = 0; i < 64; ++i)
        m_decodeTable[static_cast<BYTE>(kAlphabet[i])] = static_cast<BYTE>(i);
    for (BYTE ch : {'\t', '\n', '\r', ' '})
        m_decodeTable[ch] = BASE64_SKIP;
}

BOOL CBase64Codec::Decode(const CString& text, CByteArray& out)
{
    return DecodeBytes(reinterpret_cast<const BYTE*>(text.GetString()), text.GetLength(), out);
}

BOOL CBase64Codec::Decode(const CByteArray& text, CByteArray& out)
{
    return DecodeBytes(text.GetData(), static_cast<int>(text.GetSize()), out);
}

BOOL CBase64Codec::DecodeBytes(const BYTE* text, int length, CByteArray& out)
{
    if (m_decodeTable[0] == 0)
        BuildDecodeTable();
    // An upper bound: a group takes at least four characters and yields at most three bytes. 8
    // characters reserve 9 bytes, and the final SetSize cuts the rest.
    out.SetSize(length / 4 * 3 + 3);
    int written = 0;
    int pos = 0;
    for (;;) {
        int v[4];
        v[0] = NextValue(text, length, m_decodeTable, &pos);
        // The text may end only here, between groups. An end met in a later place of the group
        // fails the check below.
        if (v[0] == BASE64_END)
            break;
        v[1] = NextValue(text, length, m_decodeTable, &pos);
        v[2] = NextValue(text, length, m_decodeTable, &pos);
        v[3] = NextValue(text, length, m_decodeTable, &pos);
        // Padding may fill only the last one or two places of a group.
        const bool valid = v[0] >= 0 && v[1] >= 0 && (v[2] >= 0 || v[2] == BASE64_PAD) &&
                           (v[3] >= 0 || v[3] == BASE64_PAD) && !(v[2] == BASE64_PAD && v[3] >= 0);
        if (!valid) {
            out.RemoveAll();
            return FALSE;
        }
        BYTE* dst = out.GetData() + written;
        // For "TQ==" the values 19 and 16 give 76 | 1 = 0x4D, and the two pads leave it at one
        // byte.
        dst[0] = static_cast<BYTE>(v[0] << 2 | v[1] >> 4);
        ++written;
        if (v[2] >= 0) {
            dst[1] = static_cast<BYTE>(v[1] << 4 | v[2] >> 2);
            ++written;
        }
        if (v[3] >= 0) {
            dst[2] = static_cast<BYTE>(v[2] << 6 | v[3]);
            ++written;
            continue;
        }
        // A padded group ends the text: only white space may follow.
        if (NextValue(text, length, m_decodeTable, &pos) != BASE64_END) {
            out.RemoveAll();
            return FALSE;
        }
        break;
    }
    out.SetSize(written);
    return TRUE;
}

BOOL CBase64Codec::Encode(const CByteArray& data, CString& out)
{
    std::string text;
    EncodeTo(data, text);
    out = CString(text);
    return TRUE;
}

BOOL CBase64Codec::Encode(const CByteArray& data, CByteArray& out)
{
    std::string text;
    EncodeTo(data, text);
    out.SetSize(static_cast<INT_PTR>(text.size()));
    // An empty result skips the copy, so memcpy never gets the pointer of an empty array.
    if (!text.empty())
        std::memcpy(out.GetData(), text.data(), text.size());
    return TRUE;
}
