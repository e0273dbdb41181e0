/*
 * Keeps its bytes in one malloc block, with the size derived from the distance between m_pStorage
 * and m_pEnd. Append and Prepend both get their room from AppendSpace, which relies on Reserve to
 * enlarge the block, while Remove is a Read without a destination. Pointers from GetData or
 * AppendSpace go stale when the block is replaced.
 */
#include "net/ByteBuffer.h"

#include <cstdlib>
#include <cstring>
#include <utility>

static const uint32_t kStep = 1024;

CByteBuffer::CByteBuffer() : m_pStorage(nullptr), m_pEnd(nullptr), m_nCapacity(0) {}

CByteBuffer::~CByteBuffer()
{
    std::free(m_pStorage);
}

uint32_t CByteBuffer::GetSize() const
{
    return static_cast<uint32_t>(m_pEnd - m_pStorage);
}

uint32_t CByteBuffer::GetCapacity() const
{
    return m_nCapacity;
}

uint8_t* CByteBuffer::GetData(uint32_t nOffset) const
{
    return m_pStorage + nOffset;
}

void CByteBuffer::Reserve(uint32_t n)
{
    // The second test stops the rounding below from wrapping past 32 bits. Rounding turns n = 1025
    // into 2048.
    if (m_nCapacity >= n || n > UINT32_MAX - (kStep - 1))
        return;
    uint32_t nCapacity = (n + kStep - 1) / kStep * kStep;
    uint8_t* pStorage = static_cast<uint8_t*>(std::malloc(nCapacity));
    // Failure is silent and leaves the old block intact, so callers must check the capacity, as
    // AppendSpace does.
    if (!pStorage)
        return;
    uint32_t nSize = GetSize();
    if (nSize)
        std::memcpy(pStorage, m_pStorage, nSize);
    std::free(m_pStorage);
    m_pStorage = pStorage;
    m_pEnd = pStorage + nSize;
    m_nCapacity = nCapacity;
}

void CByteBuffer::GrowTo(uint32_t n)
{
    if (n > GetSize() && n > m_nCapacity)
        Reserve(n);
}

uint8_t* CByteBuffer::AppendSpace(uint32_t n)
{
    uint32_t nSize = GetSize();
    if (n > UINT32_MAX - nSize)
        return nullptr;
    Reserve(nSize + n);
    if (m_nCapacity - nSize < n || !m_pStorage)
        return nullptr;
    uint8_t* pSpace = m_pEnd;
    std::memset(pSpace, 0, n);
    m_pEnd += n;
    return pSpace;
}

uint32_t CByteBuffer::Append(const void* pSource, uint32_t n)
{
    uint8_t* pSpace = AppendSpace(n);
    if (!pSpace)
        return 0;
    if (n)
        std::memcpy(pSpace, pSource, n);
    return n;
}

uint32_t CByteBuffer::Prepend(const void* pSource, uint32_t n)
{
    uint32_t nSize = GetSize();
    // AppendSpace may replace the block, so m_pStorage is read only afterwards, while the old size
    // is taken before.
    if (!AppendSpace(n))
        return 0;
    if (n) {
        std::memmove(m_pStorage + n, m_pStorage, nSize);
        std::memcpy(m_pStorage, pSource, n);
    }
    return n;
}

uint32_t CByteBuffer::Read(void* pDest, uint32_t n)
{
    if (n > m_nCapacity)
        return 0;
    uint32_t nSize = GetSize();
    if (n > nSize)
        n = nSize;
    if (n == 0)
        return 0;
    if (pDest)
        std::memcpy(pDest, m_pStorage, n);
    // The ranges can overlap, hence memmove: taking 4 of 10 bytes moves the other 6 down.
    std::memmove(m_pStorage, m_pStorage + n, nSize - n);
    m_pEnd -= n;
    return n;
}

uint32_t CByteBuffer::Remove(uint32_t n)
{
    return Read(nullptr, n);
}

void CByteBuffer::Clear()
{
    m_pEnd = m_pStorage;
    GrowTo(kStep);
}

void CByteBuffer::Swap(CByteBuffer& other)
{
    std::swap(m_pStorage, other.m_pStorage);
    std::swap(m_pEnd, other.m_pEnd);
    std::swap(m_nCapacity, other.m_nCapacity);
}
