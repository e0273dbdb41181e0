// Base64 decoding of arbitrary text; what decodes must encode back to text
// that decodes to the same bytes.
#include "net/Base64Codec.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    CBase64Codec codec;
    CByteArray text;
    text.SetSize(int(nSize));
    if (nSize)
        std::memcpy(text.GetData(), pData, nSize);
    CByteArray decoded;
    if (!codec.Decode(text, decoded))
        return 0;
    CByteArray encoded, again;
    if (!codec.Encode(decoded, encoded) || !codec.Decode(encoded, again))
        __builtin_trap();
    if (again.GetSize() != decoded.GetSize() ||
        (decoded.GetSize() && std::memcmp(again.GetData(), decoded.GetData(), size_t(decoded.GetSize())) != 0))
        __builtin_trap();
    return 0;
}
