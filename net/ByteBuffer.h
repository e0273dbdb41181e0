#pragma once
// CByteBuffer: a growable byte queue, read at the front and written at the
// back. The bytes held always start at the beginning of the block (taking
// bytes from the front moves the rest down); the capacity grows in steps of
// 1024 bytes and never shrinks. Not copyable.

#include <cstdint>

class CByteBuffer {
public:
    CByteBuffer();
    virtual ~CByteBuffer();
    CByteBuffer(const CByteBuffer&) = delete;
    CByteBuffer& operator=(const CByteBuffer&) = delete;

    uint32_t GetSize() const;
    uint32_t GetCapacity() const;
    // The byte at nOffset from the front (not checked).
    uint8_t* GetData(uint32_t nOffset = 0) const;

    // Adds n bytes at the back; returns n, or 0 when the buffer cannot grow.
    uint32_t Append(const void* pSource, uint32_t n);
    // Adds n zero bytes at the back and returns where they start (null when
    // the buffer cannot grow).
    uint8_t* AppendSpace(uint32_t n);
    // Inserts n bytes at the front; returns n, or 0 when the buffer cannot grow.
    uint32_t Prepend(const void* pSource, uint32_t n);
    // Copies up to n bytes from the front into pDest and removes them; returns
    // the bytes taken. More than the capacity takes nothing and returns 0.
    uint32_t Read(void* pDest, uint32_t n);
    // Drops up to n bytes from the front, with the rule of Read.
    uint32_t Remove(uint32_t n);
    // Empties the buffer, leaving at least 1024 bytes allocated.
    void Clear();
    // Makes the capacity at least n.
    void Reserve(uint32_t n);
    // Grows only when n exceeds both the size and the capacity.
    void GrowTo(uint32_t n);
    // Exchanges the contents of two buffers.
    void Swap(CByteBuffer& other);

private:
    uint8_t* m_pStorage;
    uint8_t* m_pEnd;
    uint32_t m_nCapacity;
};
