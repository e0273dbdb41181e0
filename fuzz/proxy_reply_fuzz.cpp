// A proxy's answers to the handshake: the first byte picks the proxy type
// and whether credentials are set, the second the sizes of the pieces the
// answer arrives in; the rest is what the proxy sends.
#include "net/ProxyHandshake.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 2)
        return 0;
    const uint8_t settings = pData[0];
    const uint8_t pieceSeed = pData[1];
    pData += 2;
    nSize -= 2;

    ProxyConfig config;
    config.nType = PROXY_SOCKS4 + settings % 4;
    config.strHost = "127.0.0.1";
    config.nPort = 1080;
    config.bHasCredentials = (settings & 4) ? 1 : 0;
    config.strUser = "user";
    config.strPassword = "secret";
    ProxyTarget target;
    target.strName = "game.example";
    if (settings & 8) {
        target.abAddress[0] = 10;
        target.abAddress[3] = 7;
    }
    target.nPort = 21407;

    CProxyHandshake handshake;
    if (!handshake.Start(config, target))
        return 0;
    while (nSize > 0 && handshake.GetStatus() == PROXY_STEP_WAIT) {
        int nWanted = handshake.GetWanted();
        if (nWanted <= 0)
            break;
        size_t nPiece = 1 + (pieceSeed + nSize) % 13;
        if (nPiece > nSize)
            nPiece = nSize;
        handshake.Feed(pData, int(nPiece));
        const size_t nTaken = nPiece < size_t(nWanted) ? nPiece : size_t(nWanted);
        pData += nTaken;
        nSize -= nTaken;
    }
    if (handshake.GetStatus() == PROXY_STEP_WAIT)
        handshake.OnClosed();
    return 0;
}
