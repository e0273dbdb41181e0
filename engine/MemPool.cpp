/*
 * Allocates and releases the blocks of a CMemPool and keeps the pool's and the process's byte
 * counts in step with them. The constructor makes and keeps the first block; whoever calls
 * NewBlock later must chain the result behind m_pFirstBlock, or FreeAll will not reach it.
 */
#include "engine/MemPool.h"

#include <cstddef>
#include <new>

static int32_t s_nEnginePoolBytes = 0;

int32_t GetEnginePoolBytes()
{
    return s_nEnginePoolBytes;
}

CMemPool::CMemPool(int nItemSize, int nItemCount)
    : m_nTotalBytes(0), m_nTotalBytesEver(0), m_nBlockSize(nItemCount * (nItemSize + 8)),
      m_nBlockCount(0), m_pFirstBlock(nullptr)
{
    m_pFirstBlock = NewBlock();
}

PoolBlock* CMemPool::NewBlock(int nDataSize)
{
    if (nDataSize == -1)
        nDataSize = m_nBlockSize;
    if (nDataSize < static_cast<int>(sizeof(PoolChunk)))
        return nullptr;
    unsigned char* pRaw = new unsigned char[sizeof(PoolBlock) + static_cast<size_t>(nDataSize)]();
    PoolBlock* pBlock = new (pRaw) PoolBlock{ static_cast<uint32_t>(nDataSize), nullptr, nullptr };
    // The single free chunk spans the data less its own header: 320 data bytes with a 16-byte
    // header give nSize 304.
    pBlock->pFreeList = new (pBlock->Data())
        PoolChunk{ static_cast<uint32_t>(nDataSize) - static_cast<uint32_t>(sizeof(PoolChunk)), nullptr };
    s_nEnginePoolBytes += nDataSize;
    m_nTotalBytes += nDataSize;
    m_nTotalBytesEver += nDataSize;
    ++m_nBlockCount;
    return pBlock;
}

void CMemPool::FreeAll()
{
    while (m_pFirstBlock)
    {
        // The link lies inside the block, so it is read before the delete.
        PoolBlock* pNext = m_pFirstBlock->pNext;
        s_nEnginePoolBytes -= static_cast<int32_t>(m_pFirstBlock->nDataSize);
        m_nTotalBytes -= static_cast<int32_t>(m_pFirstBlock->nDataSize);
        --m_nBlockCount;
        delete[] reinterpret_cast<unsigned char*>(m_pFirstBlock);
        m_pFirstBlock = pNext;
    }
}
