#pragma once
// CMemPool: a chain of zero-filled blocks, each starting as one free chunk.
// Every block's data size is counted in the pool's totals and in the engine's
// process-wide pool byte counter.

#include <cstdint>

struct PoolChunk
{
    uint32_t nSize;     // bytes of the chunk after this header
    PoolChunk* pNext;   // next free chunk, null for the last
};

struct PoolBlock
{
    uint32_t nDataSize;
    PoolChunk* pFreeList;  // first free chunk; initially the start of the data
    PoolBlock* pNext;      // null for the last block
    // nDataSize bytes of data follow this header.
    unsigned char* Data() { return reinterpret_cast<unsigned char*>(this + 1); }
};

// Bytes held in all pool blocks of the process.
int32_t GetEnginePoolBytes();

class CMemPool
{
public:
    // Block size = nItemCount * (nItemSize + 8); the first block is created here.
    CMemPool(int nItemSize, int nItemCount);
    ~CMemPool() { FreeAll(); }
    CMemPool(const CMemPool&) = delete;
    CMemPool& operator=(const CMemPool&) = delete;

    // A new unlinked block of nDataSize bytes (-1: the pool's block size).
    // Returns null when the size cannot hold one chunk header.
    PoolBlock* NewBlock(int nDataSize = -1);
    // Frees the first block and every block linked after it.
    void FreeAll();

    int32_t m_nTotalBytes;     // data bytes of the blocks this pool created
    int32_t m_nTotalBytesEver; // the same, never decreased
    int32_t m_nBlockSize;
    int32_t m_nBlockCount;
    PoolBlock* m_pFirstBlock;
};
