// Fixture bases for tests that use WinSock, and the messaging socket's
// hidden window class, once per suite.
#pragma once

#include "net/win/SocketEvent.h"

#include <gtest/gtest.h>
#include <winsock2.h>

class WinsockTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
    static void TearDownTestSuite() { WSACleanup(); }
};

class MsgSocketSuiteTest : public WinsockTest {
protected:
    static void SetUpTestSuite()
    {
        WinsockTest::SetUpTestSuite();
        RegisterSocketWindowClass();
    }
    static void TearDownTestSuite()
    {
        UnregisterSocketWindowClass();
        WinsockTest::TearDownTestSuite();
    }
};
