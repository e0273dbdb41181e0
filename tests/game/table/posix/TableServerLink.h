#pragma once
// The stand-in server's table with one human chair (0, user 1234), as a
// round test talks to it: requests by id and values (made into the bodies
// the wire carries), notifications queued until taken. Kept apart from the
// scene's headers: the rules engine names its card states as the scene does.

#include <cstdint>
#include <memory>
#include <vector>

class CTableServerLink {
public:
    explicit CTableServerLink(uint64_t nSeed);
    ~CTableServerLink();
    CTableServerLink(const CTableServerLink&) = delete;
    CTableServerLink& operator=(const CTableServerLink&) = delete;

    // The reply code of a game request.
    uint32_t Serve(uint32_t nId, int nOwner, int nCard, const int (&anCards)[3], int nMeldType);
    int StartRound();
    int IsRoundRunning() const;
    // The next notification; 0 when none waits.
    int PopNotice(uint32_t& nId, std::vector<uint8_t>& body);
    int HasNotice() const;
    void ClearNotices();
    // The start record of the running round as chair 0 sees it.
    std::vector<uint8_t> StartInfo();

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};
