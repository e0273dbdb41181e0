/*
 * Checks how Windows version numbers and product types turn into flag bits. Two tests feed fixed
 * inputs to the mapping functions, so their results do not depend on the host; the last queries
 * the running system and checks only what holds across NT hosts.
 */
#include "support/win/VersionFlags.h"

#include <gtest/gtest.h>

TEST(VersionFlags, VersionBitsTable)
{
    // Zero rows pin version pairs that must not borrow a neighbour's bit: NT 5.2 gives 0, although
    // 5.1 and 6.0 have bits.
    const struct { DWORD platform, major, minor, bits; } cases[] = {
        {VER_PLATFORM_WIN32s, 3, 10, VERSION_WIN32S},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 0, VERSION_WIN95},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 10, VERSION_WIN98},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 90, VERSION_WINME},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 3, 0},
        {VER_PLATFORM_WIN32_NT, 3, 51, VERSION_NT4_OR_LOWER},
        {VER_PLATFORM_WIN32_NT, 4, 0, VERSION_NT4_OR_LOWER},
        {VER_PLATFORM_WIN32_NT, 5, 0, VERSION_NT50},
        {VER_PLATFORM_WIN32_NT, 5, 1, VERSION_NT51},
        {VER_PLATFORM_WIN32_NT, 5, 2, 0},
        {VER_PLATFORM_WIN32_NT, 6, 0, VERSION_NT60},
        {VER_PLATFORM_WIN32_NT, 6, 1, VERSION_NT61},
        {VER_PLATFORM_WIN32_NT, 6, 2, 0},
        {VER_PLATFORM_WIN32_NT, 10, 0, VERSION_NT_ABOVE_6},
        {7, 1, 0, 0},
    };
    // The streamed values identify the failing row, since all rows share one EXPECT_EQ.
    for (const auto& c : cases)
        EXPECT_EQ(VersionBits(c.platform, c.major, c.minor), c.bits)
            << c.platform << ' ' << c.major << '.' << c.minor;
}

TEST(VersionFlags, ProductTypes)
{
    EXPECT_EQ(ProductTypeBits(VER_NT_WORKSTATION), VERSION_PRODUCT_WORKSTATION);
    EXPECT_EQ(ProductTypeBits(VER_NT_SERVER), VERSION_PRODUCT_SERVER);
    EXPECT_EQ(ProductTypeBits(VER_NT_DOMAIN_CONTROLLER), VERSION_PRODUCT_DOMAIN_CONTROLLER);
    EXPECT_EQ(ProductTypeBits(0), 0u);
    EXPECT_EQ(RegistryProductBits(L"winnt"), VERSION_PRODUCT_WINNT);
    EXPECT_EQ(RegistryProductBits(L"ServerNT"), VERSION_PRODUCT_SERVER);
    // No bit here, even though ProductTypeBits has one for domain controllers.
    EXPECT_EQ(RegistryProductBits(L"LanmanNT"), 0u);
    EXPECT_EQ(RegistryProductBits(L""), 0u);
}

TEST(VersionFlags, RunningSystemIsOfTheNtLine)
{
    DWORD flags = 0xFFFFFFFF;
    // Fatal on failure, because the checks below need filled-in flags.
    ASSERT_EQ(GetWindowsVersionFlags(&flags), 1);
    EXPECT_GE(flags, static_cast<DWORD>(VERSION_FLAGS_NT_LINE));
    // Any one product bit suffices, so workstations and servers both pass.
    EXPECT_NE(flags & (VERSION_PRODUCT_WORKSTATION | VERSION_PRODUCT_SERVER | VERSION_PRODUCT_DOMAIN_CONTROLLER),
              0u);
}
