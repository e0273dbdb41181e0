/*
 * Resolves IPv4 addresses, tells how long a socket has been connected, and makes connection keys
 * and socket ids. The functions are independent of each other, except that IsSocketConnected rests
 * on GetConnectSeconds.
 */
#include "net/win/SocketUtil.h"

#include "support/win/VersionFlags.h"

#include <mswsock.h>

int ResolveAddress(const char* host, int port, sockaddr_in* out)
{
    *out = sockaddr_in{};
    out->sin_family = AF_INET;
    out->sin_port = htons(static_cast<u_short>(port));
    if (!host || !*host) {
        out->sin_addr.s_addr = htonl(INADDR_ANY);
        return 1;
    }
    out->sin_addr.s_addr = inet_addr(host);
    if (out->sin_addr.s_addr != INADDR_NONE)
        return 1;
    // Blocks the calling thread until the lookup ends.
    const hostent* entry = gethostbyname(host);
    if (!entry || entry->h_addrtype != AF_INET || !entry->h_addr_list[0]) {
        WSASetLastError(WSAEINVAL);
        return 0;
    }
    memcpy(&out->sin_addr, entry->h_addr_list[0], sizeof out->sin_addr);
    return 1;
}

int GetConnectSeconds(SOCKET s)
{
    if (s == 0 || s == INVALID_SOCKET)
        return -1;
    DWORD flags = 0;
    if (!GetWindowsVersionFlags(&flags) || flags < VERSION_FLAGS_NT_LINE)
        return 1;
    DWORD seconds = 0;
    int size = sizeof seconds;
    if (getsockopt(s, SOL_SOCKET, SO_CONNECT_TIME, reinterpret_cast<char*>(&seconds), &size) != 0)
        return -1;
    // The system gives 0xFFFFFFFF for a socket that is not connected.
    return seconds == 0xFFFFFFFF ? -1 : static_cast<int>(seconds);
}

int IsSocketConnected(SOCKET s)
{
    // Compared with -1 because a connection less than a second old gives 0.
    return GetConnectSeconds(s) != -1;
}

CString MakeConnectionKey(const char* host, int port)
{
    CString key;
    key.Format("%s:%d", host ? host : "", port);
    return key;
}

LONG NextSocketId()
{
    static volatile LONG s_lastId = 0;
    // The increment is atomic and returns the new value, so threads calling at once get different
    // ids.
    return InterlockedIncrement(&s_lastId);
}
