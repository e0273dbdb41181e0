/*
 * Encodes and decodes message buffers in place through two stages, each adding or stripping a
 * five-word header with the mode, the original length and the payload length. The same buffer
 * passes from stage to stage, compression first when encoding and cipher first when decoding. A
 * stage that transforms data builds its output in separate memory and touches the buffer only
 * after the transform has succeeded. When decoding, the received header selects the mode, so mode
 * and lengths are checked before anything is transformed.
 */
#include "net/PacketCodec.h"

#include "net/Aes.h"
#include "net/Wire.h"

#include <algorithm>

namespace {

struct StageHeader {
    uint32_t nMode;
    uint32_t nOriginal;
    uint32_t nPayload;
};

void WriteStageHeader(uint8_t* p, const StageHeader& h)
{
    // The two middle words go out as 0 and ReadStageHeader skips them, which is why it finds the
    // payload length at offset 16.
    const uint32_t words[5] = {h.nMode, h.nOriginal, 0, 0, h.nPayload};
    for (int i = 0; i < 5; ++i)
        WriteU32(p + 4 * i, words[i]);
}

// Reads the header at the front. 1 when there is one.
int ReadStageHeader(const CByteBuffer& buffer, StageHeader& h)
{
    if (buffer.GetSize() < CODEC_STAGE_HEADER_SIZE)
        return 0;
    const uint8_t* p = buffer.GetData();
    h = {ReadU32(p), ReadU32(p + 4), ReadU32(p + 16)};
    return 1;
}

// The payload that follows the header must be exactly what is present.
bool PayloadPresent(const CByteBuffer& buffer, const StageHeader& h)
{
    // Needs a buffer that ReadStageHeader has accepted; on a shorter one the unsigned subtraction
    // would wrap.
    return buffer.GetSize() - CODEC_STAGE_HEADER_SIZE == h.nPayload;
}

int StoreStage(CByteBuffer& buffer)
{
    uint8_t header[CODEC_STAGE_HEADER_SIZE];
    uint32_t n = buffer.GetSize();
    // Nothing is transformed, so original and payload length are the same n, taken before Prepend
    // makes the buffer longer.
    WriteStageHeader(header, {CODEC_MODE_STORED, n, n});
    return buffer.Prepend(header, sizeof header) == sizeof header ? 1 : 0;
}

// Replaces the buffer by a header and the payload.
int ReplaceStage(CByteBuffer& buffer, const StageHeader& h, const uint8_t* pPayload)
{
    CByteBuffer result;
    uint8_t* p = result.AppendSpace(CODEC_STAGE_HEADER_SIZE + h.nPayload);
    if (!p)
        return 0;
    WriteStageHeader(p, h);
    std::copy(pPayload, pPayload + h.nPayload, p + CODEC_STAGE_HEADER_SIZE);
    // The swap comes last, so a failed allocation leaves the caller's buffer as it was.
    buffer.Swap(result);
    return 1;
}

} // namespace

CPacketCodec::CPacketCodec(const uint8_t* pKey, int nKeyBits, uint32_t nCipherMode,
                           uint32_t nCompressMode)
    : m_bAllowStoredCipher(0)
{
    // A virtual call from a constructor runs this class's own Init, even when a derived class
    // overrides it.
    Init(pKey, nKeyBits, nCipherMode, nCompressMode);
}

CPacketCodec::~CPacketCodec() = default;

// Only the key pointer is kept and the key is read again by each cipher pass. The stored-cipher
// permission is not touched, so it survives a second Init.
int CPacketCodec::Init(const uint8_t* pKey, int nKeyBits, uint32_t nCipherMode,
                       uint32_t nCompressMode)
{
    m_pKey = pKey;
    m_nKeyBits = nKeyBits;
    m_nCipherMode = nCipherMode;
    m_nCompressMode = nCompressMode;
    return 1;
}

void CPacketCodec::SetAllowStoredCipher(int bAllow)
{
    m_bAllowStoredCipher = bAllow;
}

int CPacketCodec::Process(CByteBuffer& buffer, int nDirection)
{
    if (nDirection == CODEC_ENCODE)
        return CompressStage(buffer, nDirection) && CipherStage(buffer, nDirection);
    if (nDirection == CODEC_DECODE)
        return CipherStage(buffer, nDirection) && CompressStage(buffer, nDirection);
    return 0;
}

int CPacketCodec::CompressStage(CByteBuffer& buffer, int nDirection)
{
    if (nDirection == CODEC_ENCODE) {
        uint8_t* pOut = nullptr;
        uint32_t nOut = 0;
        uint32_t n = buffer.GetSize();
        // A failed compression is not an error: the data goes out stored, and the decoder learns
        // that from mode 0 in the header.
        if (m_nCompressMode == CODEC_MODE_STORED ||
            !m_zlib.Process(buffer.GetData(), n, pOut, nOut, m_nCompressMode | STAGE_FLAG_ENCODE, 0))
            return StoreStage(buffer);
        int bOk = ReplaceStage(buffer, {m_nCompressMode, n, nOut}, pOut);
        // The compressed block is ours to free, whether or not ReplaceStage could copy it.
        delete[] pOut;
        return bOk;
    }

    StageHeader h;
    if (!ReadStageHeader(buffer, h))
        return 0;
    if (h.nMode == CODEC_MODE_STORED)
        return buffer.Remove(CODEC_STAGE_HEADER_SIZE) == CODEC_STAGE_HEADER_SIZE;
    // The original length is bounded here because it becomes the output limit of the inflate call
    // below.
    if (h.nMode != CODEC_MODE_ZLIB || !PayloadPresent(buffer, h) || h.nOriginal > CODEC_MAX_LENGTH)
        return 0;
    uint8_t* pOut = nullptr;
    uint32_t nOut = 0;
    if (!m_zlib.Process(buffer.GetData(CODEC_STAGE_HEADER_SIZE), h.nPayload, pOut, nOut,
                        h.nMode | STAGE_FLAG_DECODE, h.nOriginal))
        return 0;
    // The compressed input lies in this buffer, so it can be cleared only after inflating is done.
    buffer.Clear();
    int bOk = buffer.Append(pOut, nOut) == nOut;
    delete[] pOut;
    return bOk;
}

int CPacketCodec::CipherStage(CByteBuffer& buffer, int nDirection)
{
    if (nDirection == CODEC_ENCODE) {
        if (m_nCipherMode == CODEC_MODE_STORED)
            return StoreStage(buffer);
        uint32_t n = buffer.GetSize();
        CByteBuffer result;
        // For n = 50 the cipher text takes 64 bytes, 84 with the header; n = 32 takes 48, since a
        // full last block still gets another one.
        uint8_t* p = result.AppendSpace(CODEC_STAGE_HEADER_SIZE + CAes::EcbLength(n));
        uint32_t q = 0;
        if (!p || !m_aes.Process(m_pKey, m_nKeyBits, buffer.GetData(), n, p + CODEC_STAGE_HEADER_SIZE,
                                 q, m_nCipherMode | STAGE_FLAG_ENCODE))
            return 0;
        // The header is written after encrypting because q is known only then.
        WriteStageHeader(p, {m_nCipherMode, n, q});
        buffer.Swap(result);
        return 1;
    }

    StageHeader h;
    if (!ReadStageHeader(buffer, h))
        return 0;
    if (h.nMode == CODEC_MODE_STORED) {
        // The mode comes from the received bytes; without this test the sender could turn
        // encryption off by writing mode 0.
        if (m_nCipherMode != CODEC_MODE_STORED && !m_bAllowStoredCipher)
            return 0;
        return buffer.Remove(CODEC_STAGE_HEADER_SIZE) == CODEC_STAGE_HEADER_SIZE;
    }
    if (h.nMode != CODEC_MODE_AES || !PayloadPresent(buffer, h) || h.nOriginal > h.nPayload ||
        h.nPayload > CODEC_MAX_LENGTH)
        return 0;
    CByteBuffer plain;
    uint8_t* p = plain.AppendSpace(CAes::EcbLength(h.nPayload));
    uint32_t nOut = 0;
    if (!p || !m_aes.Process(m_pKey, m_nKeyBits, buffer.GetData(CODEC_STAGE_HEADER_SIZE), h.nPayload,
                             p, nOut, h.nMode | STAGE_FLAG_DECODE))
        return 0;
    buffer.Clear();
    // Only the original length is kept, which cuts the padding: payload 64 with original 50 drops
    // the last 14 bytes.
    return buffer.Append(p, h.nOriginal) == h.nOriginal;
}
