#pragma once
// CBase64Codec: bytes to Base64 text and back, with the standard alphabet and
// '=' padding, no line breaks.
//
// The decoder is strict: it skips tab, line feed, carriage return and space
// anywhere, and refuses (FALSE, empty output) an invalid character, a text
// that ends inside a group, padding anywhere but at the end of the last group,
// and anything but white space after the padding.

#include "platform/mfc/core/Containers.h"

class CBase64Codec {
public:
    CBase64Codec();
    virtual void BuildDecodeTable();
    virtual ~CBase64Codec() = default;

    virtual BOOL Decode(const CString& text, CByteArray& out);
    virtual BOOL Decode(const CByteArray& text, CByteArray& out);
    // Always TRUE: 4 * ceil(n / 3) characters for n bytes.
    virtual BOOL Encode(const CByteArray& data, CString& out);
    virtual BOOL Encode(const CByteArray& data, CByteArray& out);

private:
    BOOL DecodeBytes(const BYTE* text, int length, CByteArray& out);

    // Per input character: 0-63 its value, 254 white space, 255 invalid.
    // Entry 0 stays 0 until the table is built (NUL is invalid afterwards).
    BYTE m_decodeTable[256];
};
