// The codec's decoder fed arbitrary bytes, and the encoder's output checked
// to decode back to its input. The first byte picks the key length, whether
// cleartext is allowed, and the encoder's modes.

#include "net/PacketCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

const uint8_t kKey[32] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6,
                          7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 1 || nSize > (1u << 20))
        return 0;
    uint8_t settings = pData[0];
    pData += 1;
    nSize -= 1;
    const int keyBits[] = {128, 192, 256, 128};
    int nBits = keyBits[settings & 3];
    uint32_t nCipher = (settings & 4) ? CODEC_MODE_AES : CODEC_MODE_STORED;
    uint32_t nCompress = (settings & 8) ? CODEC_MODE_ZLIB : CODEC_MODE_STORED;

    CPacketCodec decoder(kKey, nBits, CODEC_MODE_AES, 0);
    decoder.SetAllowStoredCipher((settings & 16) ? 1 : 0);
    CByteBuffer buffer;
    buffer.Append(pData, uint32_t(nSize));
    decoder.Process(buffer, CODEC_DECODE);

    CPacketCodec codec(kKey, nBits, nCipher, nCompress);
    buffer.Clear();
    buffer.Append(pData, uint32_t(nSize));
    if (!codec.Process(buffer, CODEC_ENCODE) || !codec.Process(buffer, CODEC_DECODE) ||
        buffer.GetSize() != nSize || (nSize && std::memcmp(buffer.GetData(), pData, nSize) != 0))
        std::abort();
    return 0;
}
