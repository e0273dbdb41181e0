// Random sources of the rules engine.
//
//   IRandomSource   the interface every deal, die and random choice draws from
//   CSystemRandom   the operating system's generator (default for real play)
//   CSeededRandom   a deterministic generator for tests and replays
#pragma once

#include <cstdint>

class IRandomSource
{
public:
    virtual ~IRandomSource() = default;
    virtual uint32_t NextWord() = 0;

    // Uniform in 0..nBound-1 without modulo bias; 0 when nBound < 2.
    int Below(int nBound);
};

// Fills pOut with nSize bytes from the operating system; 1 on success, 0 on failure.
// One implementation per platform (posix/, win/).
int ReadSystemRandom(void* pOut, unsigned nSize);

class CSystemRandom : public IRandomSource
{
public:
    uint32_t NextWord() override;

private:
    // Bytes are fetched in blocks so a shuffle does not make one system call per card.
    uint32_t m_aBlock[64] = {};
    int m_nNext = 64;
};

class CSeededRandom : public IRandomSource
{
public:
    explicit CSeededRandom(uint64_t nSeed) : m_nState(nSeed) {}
    uint32_t NextWord() override;

private:
    uint64_t m_nState;
};

// The process-wide system source, used where no source is injected.
IRandomSource& DefaultRandomSource();
