/*
 * Tests the Windows side of the machine identifier: packing the addresses of an adapter list, the
 * identifier of this computer, and the platform paths read from the launcher ini. The packing
 * tests build their own adapter lists, while the others use the real system calls and the ini of
 * the test prefix. SetExePath changes that shared ini, so the test using it removes the value at
 * the end.
 */
#include "support/win/MachineId.h"

#include "platform/mfc/win/TextConv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

IP_ADAPTER_INFO Adapter(UINT nType, std::vector<BYTE> address)
{
    IP_ADAPTER_INFO info{};
    info.Type = nType;
    info.AddressLength = static_cast<UINT>(address.size());
    // At most the size of the Address array is copied, while AddressLength above keeps the full
    // length given.
    std::memcpy(info.Address, address.data(), address.size() < sizeof info.Address ? address.size() : sizeof info.Address);
    return info;
}

int Pack(std::vector<IP_ADAPTER_INFO>& list, BYTE* pBuffer)
{
    // Links are set here, once the vector has stopped growing, because growth would move the
    // entries and leave the pointers dangling. The last entry keeps its null Next, and writing i +
    // 1 < size avoids a wrapped subtraction on an empty list.
    for (size_t i = 0; i + 1 < list.size(); ++i)
        list[i].Next = &list[i + 1];
    return PackEthernetAddresses(list.empty() ? nullptr : list.data(), pBuffer);
}

// Writes ExePath of the launcher ini in the test prefix; null removes it.
void SetExePath(const char* pszPath)
{
    char iniPath[MAX_PATH];
    // A failed assertion leaves just this helper, and the calling test goes on.
    ASSERT_EQ(1, GetLauncherIniPath(iniPath));
    const std::wstring value = pszPath ? GbkToWide(pszPath) : std::wstring();
    // Passing null as the value deletes the key, whereas an empty string would store an empty
    // value.
    ASSERT_TRUE(WritePrivateProfileStringW(L"SYSTEM", L"ExePath", pszPath ? value.c_str() : nullptr,
                                           GbkToWide(iniPath).c_str()));
}

} // namespace

TEST(MachineIdWinTest, OnlyEthernetAddressesThatFitAreCopied)
{
    const std::vector<BYTE> a = {0x00, 0xE0, 0x4C, 0x12, 0x34, 0x56};
    std::vector<IP_ADAPTER_INFO> list = {
        Adapter(MIB_IF_TYPE_LOOPBACK, {1, 2, 3, 4, 5, 6}), Adapter(MIB_IF_TYPE_ETHERNET, a),
        Adapter(MIB_IF_TYPE_PPP, {7, 7, 7, 7, 7, 7}), Adapter(MIB_IF_TYPE_ETHERNET, {9, 8, 7, 6, 5, 4})};
    BYTE buffer[ADAPTER_BUFFER_SIZE] = {};
    EXPECT_EQ(2, Pack(list, buffer));
    const BYTE expected[12] = {0x00, 0xE0, 0x4C, 0x12, 0x34, 0x56, 9, 8, 7, 6, 5, 4};
    EXPECT_EQ(0, std::memcmp(buffer, expected, sizeof expected));
    EXPECT_EQ(0, buffer[12]);

    // 21 addresses fill 126 bytes; the 22nd would not fit, an 8-byte one after it still does not.
    std::vector<IP_ADAPTER_INFO> many(22, Adapter(MIB_IF_TYPE_ETHERNET, {0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB}));
    many.push_back(Adapter(MIB_IF_TYPE_ETHERNET, {1, 1, 1, 1, 1, 1, 1, 1}));
    // The 8 extra bytes catch a copy that runs past the end: the 8-byte address placed at 126
    // would reach byte 133.
    BYTE full[ADAPTER_BUFFER_SIZE + 8] = {};
    EXPECT_EQ(21, Pack(many, full));
    EXPECT_EQ(0xAB, full[125]);
    for (size_t i = 126; i < sizeof full; ++i)
        EXPECT_EQ(0, full[i]) << i;

    std::vector<IP_ADAPTER_INFO> none;
    EXPECT_EQ(0, Pack(none, buffer));
}

// Whatever this computer has: adapter digits (31) or a remembered random
// identifier (30), the same on every call.
TEST(MachineIdWinTest, IdentifierHasItsFormAndStaysTheSame)
{
    char first[MACHINE_ID_SIZE];
    char second[MACHINE_ID_SIZE];
    GetMachineID(first);
    GetMachineID(second);
    const std::string id = first;
    EXPECT_TRUE(id.size() == 30 || id.size() == 31) << id;
    EXPECT_EQ(std::string::npos, id.find_first_not_of("0123456789abcdef")) << id;
    EXPECT_STREQ(first, second);
}

TEST(MachineIdWinTest, PlatformPathsFromTheLauncherIni)
{
    char iniPath[MAX_PATH];
    ASSERT_EQ(1, GetLauncherIniPath(iniPath));
    // The last 9 characters are the backslash and the name; case is ignored, as Windows does for
    // file names.
    EXPECT_EQ(0, _stricmp(iniPath + std::strlen(iniPath) - 9, "\\mpwt.ini")) << iniPath;

    const struct {
        const char* exePath;
        const char* dir;
    } kCases[] = {
        {"C:\\Hall\\Hall.exe", "C:\\Hall\\"},
        {"D:\\Games\\Hall\\Hall.exe", "D:\\Games\\Hall\\"},
        {nullptr, ""},
    };
    // The ini changes between rounds within one process, so both getters must follow the new value
    // and not return an earlier one.
    for (const auto& c : kCases) {
        SetExePath(c.exePath);
        EXPECT_STREQ(c.exePath ? c.exePath : "", GetPlatformExePath());
        EXPECT_STREQ(c.dir, GetPlatformDir());
    }
    // A path that does not fit a path buffer is refused, not cut.
    const std::string longest = "C:\\" + std::string(MAX_PATH - 1 - 3 - 9, 'h') + "\\Hall.exe";
    // 3 + 247 + 9 characters make 259, which with the terminator fills a 260-byte buffer.
    SetExePath(longest.c_str());
    EXPECT_STREQ(longest.c_str(), GetPlatformExePath());
    // One more h makes 260 characters, so the path no longer fits and the folder is empty as well.
    SetExePath(("C:\\h" + longest.substr(3)).c_str());
    EXPECT_STREQ("", GetPlatformExePath());
    EXPECT_STREQ("", GetPlatformDir());
    SetExePath(nullptr);
}
