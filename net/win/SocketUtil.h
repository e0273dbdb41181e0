#pragma once
// Small socket helpers of the messaging socket.

#include "platform/mfc/core/CString.h"

#include <winsock2.h>

// host (a dotted quad or a name; empty means any address) and port into an
// IPv4 address. 0, with WSAEINVAL as the last error, for a name without address.
int ResolveAddress(const char* host, int port, sockaddr_in* out);

// Seconds the socket has been connected, or -1 when it is not connected.
// Systems of the Windows 95 line cannot tell and always give 1.
int GetConnectSeconds(SOCKET s);
int IsSocketConnected(SOCKET s);

// The connection table's key: "host:port", an empty host for a null one.
CString MakeConnectionKey(const char* host, int port);

// A process-wide socket id: 1, 2, 3 ...
LONG NextSocketId();
