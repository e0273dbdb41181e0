#pragma once
// The codec's compression stage: zlib deflate with Z_SYNC_FLUSH and never
// Z_FINISH (the output ends with a sync-flush marker, no end-of-stream
// marker), and its inflate. Output blocks are made with `new uint8_t[]`; the
// caller frees them with `delete[]`. An empty result counts as failure.

#include "net/ByteBuffer.h"
#include "net/CodecStage.h"

#include <cstdint>


// Reads from a memory block; the position advances.
class CMemReadStream {
public:
    CMemReadStream(const uint8_t* pData, uint32_t nSize);
    // Copies up to n bytes into pDest; returns the bytes given (0 at the end).
    uint32_t Read(void* pDest, uint32_t n);

private:
    const uint8_t* m_pData;
    uint32_t m_nSize;
    uint32_t m_nPosition;
};

// Appends to a byte buffer, refusing to grow it beyond a limit.
class CArrayWriteStream {
public:
    CArrayWriteStream(CByteBuffer& target, uint32_t nLimit);
    // Appends n bytes; returns n, or 0 (nothing written) past the limit.
    uint32_t Write(const void* pSource, uint32_t n);

private:
    CByteBuffer& m_target;
    uint32_t m_nLimit;
};

// Deflates everything the source gives into the sink. 1 on success.
int DeflateStream(CArrayWriteStream& sink, CMemReadStream& source);
// Inflates everything the source gives into the sink; fails on corrupt
// data and when the sink refuses more. 1 on success.
int InflateStream(CArrayWriteStream& sink, CMemReadStream& source);

int ZlibCompressBuffer(const uint8_t* pIn, uint32_t n, uint8_t*& pOut, uint32_t& nOut);
// Fails when the result would exceed nMaxOut bytes.
int ZlibUncompressBuffer(const uint8_t* pIn, uint32_t n, uint8_t*& pOut, uint32_t& nOut,
                         uint32_t nMaxOut);

class CZlibStage {
public:
    virtual ~CZlibStage();
    // nFlags must contain CODEC_MODE_ZLIB and one of STAGE_FLAG_ENCODE
    // (compress) and STAGE_FLAG_DECODE (decompress, at most nMaxOut bytes).
    int Process(const uint8_t* pIn, uint32_t n, uint8_t*& pOut, uint32_t& nOut, uint32_t nFlags,
                uint32_t nMaxOut);
};
