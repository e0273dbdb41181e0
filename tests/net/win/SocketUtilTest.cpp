/*
 * Exercises the socket helpers: host names to addresses, connection-key text, connect times, the
 * connected test and id numbering. The WinsockTest fixture starts WinSock once for the suite,
 * which the lookups and the real socket need before any helper runs.
 */
#include "net/win/SocketUtil.h"
#include "tests/net/win/SocketTestBase.h"

#include <gtest/gtest.h>

namespace {

class SocketUtilTest : public WinsockTest {};

} // namespace

TEST_F(SocketUtilTest, ResolveAddressTakesQuadsNamesAndTheEmptyHost)
{
    const struct { const char* host; u_long address; } cases[] = {
        {"", INADDR_ANY},
        {nullptr, INADDR_ANY},
        {"127.0.0.1", INADDR_LOOPBACK},
        {"10.1.2.3", 0x0A010203},
        {"localhost", INADDR_LOOPBACK},
    };
    for (const auto& c : cases) {
        sockaddr_in address;
        ASSERT_EQ(ResolveAddress(c.host, 21407, &address), 1) << (c.host ? c.host : "(null)");
        EXPECT_EQ(ntohl(address.sin_addr.s_addr), c.address);
        EXPECT_EQ(ntohs(address.sin_port), 21407);
        EXPECT_EQ(address.sin_family, AF_INET);
    }
    sockaddr_in address;
    EXPECT_EQ(ResolveAddress("no-such-host.invalid", 1, &address), 0);
    // Read straight after the failed lookup, because a later WinSock call may overwrite the
    // thread's last error.
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
}

TEST_F(SocketUtilTest, ConnectionKeysAndUnconnectedSockets)
{
    EXPECT_STREQ(MakeConnectionKey(nullptr, 0), ":0");
    EXPECT_STREQ(MakeConnectionKey("game.host", 21407), "game.host:21407");
    EXPECT_EQ(GetConnectSeconds(INVALID_SOCKET), -1);
    EXPECT_EQ(GetConnectSeconds(0), -1);
    SOCKET fresh = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    EXPECT_FALSE(IsSocketConnected(fresh));
    closesocket(fresh);
    // The start of the count is not assumed; only the step of one is checked.
    const LONG first = NextSocketId();
    EXPECT_EQ(NextSocketId(), first + 1);
}
