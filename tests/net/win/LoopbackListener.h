#pragma once
// The listening side shared by the test peers: a socket on 127.0.0.1 and
// an accept that gives up after a few seconds.

#include <winsock2.h>

const DWORD kPeerWaitMs = 5000;

// A listening socket on a free loopback port, stored in *pPort (0 on failure).
inline SOCKET ListenOnLoopback(int* pPort)
{
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    *pPort = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(s, 1) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        *pPort = ntohs(address.sin_port);
    return s;
}

// The next connection within kPeerWaitMs, its receives limited to as long;
// INVALID_SOCKET when none came.
inline SOCKET AcceptWithin(SOCKET listener)
{
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(listener, &readable);
    timeval limit = {static_cast<long>(kPeerWaitMs / 1000), 0};
    if (select(0, &readable, nullptr, nullptr, &limit) != 1)
        return INVALID_SOCKET;
    const SOCKET s = accept(listener, nullptr, nullptr);
    if (s != INVALID_SOCKET) {
        const DWORD ms = kPeerWaitMs;
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
    }
    return s;
}
