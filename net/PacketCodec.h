#pragma once
// CPacketCodec: turns a message plaintext into its encoded form and back, in
// two stages, each writing a CodecStageHeader (net/CodecStage.h) in front of
// its payload:
//
//   encode: compression stage, then cipher stage
//   decode: cipher stage, then compression stage
//
// A stage of mode 0 stores its input behind the header. With the game
// connection's settings (compression 0, cipher AES-128) a plaintext of p bytes
// becomes
//   [0x100][20 + p][0][0][q][AES-ECB of ([0][p][0][0][p][plaintext] + zeros)]
// with q = ((20 + p) & ~15) + 16.
//
// Decoding follows each header's mode, with these guards: a stored cipher
// stage is refused while a cipher is configured (SetAllowStoredCipher lets
// tests speak cleartext); payload lengths must equal the bytes present;
// original lengths must not exceed the payload (cipher) and CODEC_MAX_LENGTH;
// inflating stops at the stage's original length; only modes 0 and the
// stage's own mode are known.

#include "net/AesStage.h"
#include "net/ByteBuffer.h"
#include "net/CodecStage.h"
#include "net/ZlibStage.h"

const int CODEC_ENCODE = 1;
const int CODEC_DECODE = 2;

class CPacketCodec {
public:
    // The key is not owned and must outlive the codec.
    CPacketCodec(const uint8_t* pKey, int nKeyBits, uint32_t nCipherMode, uint32_t nCompressMode);
    virtual ~CPacketCodec();

    // Encodes (CODEC_ENCODE) or decodes (CODEC_DECODE) the whole buffer in
    // place. 1 on success; 0 on failure (the buffer's contents are then
    // undefined) or for another direction.
    virtual int Process(CByteBuffer& buffer, int nDirection);
    virtual int Init(const uint8_t* pKey, int nKeyBits, uint32_t nCipherMode, uint32_t nCompressMode);
    virtual int CompressStage(CByteBuffer& buffer, int nDirection);
    virtual int CipherStage(CByteBuffer& buffer, int nDirection);

    // Accept a stored cipher stage although a cipher is configured (tests).
    void SetAllowStoredCipher(int bAllow);

private:
    const uint8_t* m_pKey;
    int m_nKeyBits;
    uint32_t m_nCipherMode;
    uint32_t m_nCompressMode;
    int m_bAllowStoredCipher;
    CZlibStage m_zlib;
    CAesStage m_aes;
};
