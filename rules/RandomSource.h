// Random sources of the rules engine.
//
//   IRandomSource   the interface a shuffle draws from
//   CWordRandom     a source built on a generator of 32-bit words
//   CSystemRandom   the operating system's generator (default for real play)
//   CSeededRandom   a deterministic generator for tests and replays
#pragma once

#include <cstdint>

class IRandomSource
{
public:
    virtual ~IRandomSource() = default;
    // Uniform in 0..nBound-1; 0 when nBound < 2.
    virtual int Below(int nBound) = 0;
};

class CWordRandom : public IRandomSource
{
public:
    int Below(int nBound) override;     // without modulo bias

protected:
    virtual uint32_t NextWord() = 0;
};

// Fills pOut with nSize bytes from the operating system; 1 on success, 0 on failure.
// One implementation per platform (posix/, win/).
int ReadSystemRandom(void* pOut, unsigned nSize);

class CSystemRandom : public CWordRandom
{
protected:
    uint32_t NextWord() override;

private:
    // Bytes are fetched in blocks so a shuffle does not make one system call per card.
    uint32_t m_aBlock[64] = {};
    int m_nNext = 64;
};

class CSeededRandom : public CWordRandom
{
public:
    explicit CSeededRandom(uint64_t nSeed) : m_nState(nSeed) {}

protected:
    uint32_t NextWord() override;

private:
    uint64_t m_nState;
};

// The process-wide system source, used where no source is injected.
IRandomSource& DefaultRandomSource();
