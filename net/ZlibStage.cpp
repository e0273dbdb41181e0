/*
 * Compresses and decompresses whole memory blocks by streaming them through zlib in pieces.
 * Process picks the direction from its flags; the buffer functions wrap the input in a
 * CMemReadStream and a growing CByteBuffer in a CArrayWriteStream. Drain moves each piece through
 * zlib into that sink, and TakeResult hands the caller a block of the exact size.
 */
#include "net/ZlibStage.h"

#include <zlib.h>

#include <cstring>

static const uint32_t kDeflateInput = 32768;
static const uint32_t kDeflateOutput = 4096;
static const uint32_t kInflateInput = 4096;
static const uint32_t kInflateOutput = 32768;

CMemReadStream::CMemReadStream(const uint8_t* pData, uint32_t nSize)
    : m_pData(pData), m_nSize(nSize), m_nPosition(0)
{
}

uint32_t CMemReadStream::Read(void* pDest, uint32_t n)
{
    uint32_t nLeft = m_nSize - m_nPosition;
    if (n > nLeft)
        n = nLeft;
    if (n)
        std::memcpy(pDest, m_pData + m_nPosition, n);
    m_nPosition += n;
    return n;
}

CArrayWriteStream::CArrayWriteStream(CByteBuffer& target, uint32_t nLimit)
    : m_target(target), m_nLimit(nLimit)
{
}

uint32_t CArrayWriteStream::Write(const void* pSource, uint32_t n)
{
    // Comparing with the room left avoids the overflow that adding n to the size could cause. It
    // relies on the buffer not being over the limit already, which holds for the empty buffers
    // used below.
    if (n > m_nLimit - m_target.GetSize())
        return 0;
    return m_target.Append(pSource, n);
}

// Runs one zlib call over the input piece until the output area comes back
// with room to spare, writing every filled part to the sink. 1 while going on.
template <typename Step>
static int Drain(z_stream& zs, uint8_t* pArea, uint32_t nArea, CArrayWriteStream& sink, Step step)
{
    do {
        zs.next_out = pArea;
        zs.avail_out = nArea;
        int rc = step();
        // Z_BUF_ERROR just means no progress was possible. It comes up when the previous round
        // filled the area exactly and nothing was left to deliver.
        if (rc != Z_OK && rc != Z_BUF_ERROR && rc != Z_STREAM_END)
            return 0;
        uint32_t nFilled = nArea - zs.avail_out;
        if (nFilled && sink.Write(pArea, nFilled) != nFilled)
            return 0;
        if (rc == Z_STREAM_END)
            return 1;
    } while (zs.avail_out == 0);
    // Room left in the area means zlib has used up the input piece, so the caller may refill the
    // input buffer.
    return 1;
}

int DeflateStream(CArrayWriteStream& sink, CMemReadStream& source)
{
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    // zlib compares just the first character of this version text with its own, along with the
    // structure size.
    if (deflateInit_(&zs, Z_DEFAULT_COMPRESSION, "1.2.1", sizeof zs) != Z_OK)
        return 0;
    // Static storage keeps 32 KB off the stack, and one copy per thread lets threads compress at
    // the same time.
    static thread_local uint8_t input[kDeflateInput];
    uint8_t output[kDeflateOutput];
    int bOk = 1;
    // Each piece ends with a sync flush, so all its output is out before the next read. Empty
    // input never enters the loop and yields an empty result, which TakeResult turns into failure.
    for (uint32_t n; bOk && (n = source.Read(input, kDeflateInput)) > 0;) {
        zs.next_in = input;
        zs.avail_in = n;
        bOk = Drain(zs, output, kDeflateOutput, sink, [&] { return deflate(&zs, Z_SYNC_FLUSH); });
    }
    deflateEnd(&zs);
    return bOk;
}

int InflateStream(CArrayWriteStream& sink, CMemReadStream& source)
{
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit_(&zs, "1.2.1", sizeof zs) != Z_OK)
        return 0;
    uint8_t input[kInflateInput];
    static thread_local uint8_t output[kInflateOutput];
    int bOk = 1;
    for (uint32_t n; bOk && (n = source.Read(input, kInflateInput)) > 0;) {
        zs.next_in = input;
        zs.avail_in = n;
        bOk = Drain(zs, output, kInflateOutput, sink, [&] { return inflate(&zs, Z_SYNC_FLUSH); });
    }
    inflateEnd(&zs);
    return bOk;
}

// Moves the buffer's bytes into a new block of their size; an empty result fails.
static int TakeResult(int bOk, CByteBuffer& result, uint8_t*& pOut, uint32_t& nOut)
{
    // Set first, so after a failure the caller holds null and 0 and has nothing to free.
    pOut = nullptr;
    nOut = 0;
    if (!bOk || result.GetSize() == 0)
        return 0;
    nOut = result.GetSize();
    pOut = new uint8_t[nOut];
    std::memcpy(pOut, result.GetData(), nOut);
    return 1;
}

int ZlibCompressBuffer(const uint8_t* pIn, uint32_t n, uint8_t*& pOut, uint32_t& nOut)
{
    CByteBuffer result;
    // No practical limit when compressing; nMaxOut applies to decompression alone.
    CArrayWriteStream sink(result, UINT32_MAX);
    CMemReadStream source(pIn, n);
    return TakeResult(DeflateStream(sink, source), result, pOut, nOut);
}

int ZlibUncompressBuffer(const uint8_t* pIn, uint32_t n, uint8_t*& pOut, uint32_t& nOut,
                         uint32_t nMaxOut)
{
    CByteBuffer result;
    CArrayWriteStream sink(result, nMaxOut);
    CMemReadStream source(pIn, n);
    return TakeResult(InflateStream(sink, source), result, pOut, nOut);
}

CZlibStage::~CZlibStage() = default;

int CZlibStage::Process(const uint8_t* pIn, uint32_t n, uint8_t*& pOut, uint32_t& nOut,
                        uint32_t nFlags, uint32_t nMaxOut)
{
    pOut = nullptr;
    nOut = 0;
    if (!(nFlags & CODEC_MODE_ZLIB))
        return 0;
    // Encoding wins if both direction flags are set.
    if (nFlags & STAGE_FLAG_ENCODE)
        return ZlibCompressBuffer(pIn, n, pOut, nOut);
    if (nFlags & STAGE_FLAG_DECODE)
        return ZlibUncompressBuffer(pIn, n, pOut, nOut, nMaxOut);
    return 0;
}
