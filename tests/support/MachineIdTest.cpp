/*
 * Checks how ComputeMachineID picks an identifier, using adapters and an ini held in memory.
 * Adapter addresses win; with none, or when listing fails, the remembered identifier is used, and
 * if that is blank a random one is made and written back. The buffer `made` belongs to the caller
 * and stands for one process: passing it again is a later call in that process, passing an empty
 * one is a new process. The launcher ini path is tested apart from this.
 */
#include "support/MachineId.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Adapters and a launcher ini in memory.
class CFakeSource : public IMachineIdSource {
public:
    std::vector<std::vector<BYTE>> adapters;
    bool bListFails = false;
    std::string strIni;
    bool bWriteFails = false;
    int nReads = 0;
    int nWrites = 0;

    // Lays the addresses end to end and returns the number of adapters, not of bytes; -1 means the
    // listing itself failed.
    int GetEthernetAddresses(BYTE* pBuffer) override
    {
        if (bListFails)
            return -1;
        int used = 0;
        for (const std::vector<BYTE>& address : adapters) {
            std::memcpy(pBuffer + used, address.data(), address.size());
            used += static_cast<int>(address.size());
        }
        return static_cast<int>(adapters.size());
    }
    void ReadUniqueId(char* pszOut) override
    {
        ++nReads;
        std::snprintf(pszOut, MACHINE_ID_SIZE, "%s", strIni.c_str());
    }
    int WriteUniqueId(const char* pszId) override
    {
        ++nWrites;
        if (bWriteFails)
            return 0;
        strIni = pszId;
        return 1;
    }
};

std::string Compute(CFakeSource& source, char* pszMade)
{
    char id[MACHINE_ID_SIZE];
    // The filling of x means that both the text and its terminator must come from the call.
    std::memset(id, 'x', sizeof id);
    ComputeMachineID(source, pszMade, id);
    return id;
}

// An empty text passes too, so the tests check the length as well.
bool IsLowerHex(const std::string& text)
{
    return text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

} // namespace

TEST(MachineIdTest, AdapterDigitsZeroPaddedAndCutTo31)
{
    const std::vector<BYTE> a = {0x00, 0xE0, 0x4C, 0x12, 0x34, 0x56};
    const std::vector<BYTE> b = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    const std::vector<BYTE> c = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB};
    // Six bytes give 12 digits, so one adapter needs 19 zeros to reach 31 and two need 7. Three
    // would give 36 digits, so the cut falls inside the byte 0x67 and keeps just its 6.
    const struct {
        std::vector<std::vector<BYTE>> adapters;
        const char* id;
    } kCases[] = {
        {{a}, "00e04c123456" "0000000000000000000"},
        {{a, b}, "00e04c123456aabbccddeeff" "0000000"},
        {{a, b, c}, "00e04c123456aabbccddeeff0123456"},
    };
    for (const auto& c : kCases) {
        CFakeSource source;
        source.adapters = c.adapters;
        source.strIni = "remembered";
        char made[MACHINE_ID_SIZE] = "";
        EXPECT_EQ(c.id, Compute(source, made));
        EXPECT_EQ(0, source.nReads + source.nWrites) << "the ini stays untouched";
    }
}

TEST(MachineIdTest, RememberedIdentifierIsTrimmedAndKept)
{
    for (bool bListFails : {false, true}) {
        CFakeSource source;
        source.bListFails = bListFails;
        source.strIni = "  abc123  ";
        char made[MACHINE_ID_SIZE] = "";
        EXPECT_EQ("abc123", Compute(source, made));
        EXPECT_EQ(0, source.nWrites);
    }
}

TEST(MachineIdTest, NewIdentifierIsMadeOnceAndReadBack)
{
    for (const char* ini : {"", "    "}) {
        CFakeSource source;
        source.strIni = ini;
        char made[MACHINE_ID_SIZE] = "";
        const std::string first = Compute(source, made);
        EXPECT_EQ(30u, first.size());
        EXPECT_TRUE(IsLowerHex(first)) << first;
        EXPECT_EQ(first, source.strIni);
        // An empty buffer acts as a freshly started process, so the match has to come from the
        // ini.
        char otherProcess[MACHINE_ID_SIZE] = "";
        EXPECT_EQ(first, Compute(source, otherProcess));
        EXPECT_EQ(1, source.nWrites);
    }
}

// Identity holds for the process when the ini cannot be written, and the
// failure is logged.
TEST(MachineIdTest, FailedWriteKeepsTheIdentifierForTheProcess)
{
    CLogCapture log("MachineIdTest");
    CFakeSource source;
    source.bWriteFails = true;
    char made[MACHINE_ID_SIZE] = "";
    const std::string first = Compute(source, made);
    // Nothing reached the ini, so `made` alone carries the identifier into the second call.
    EXPECT_EQ(first, Compute(source, made));
    EXPECT_EQ(30u, first.size());
    const std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find("cannot remember the machine identifier")) << text;
    EXPECT_EQ(std::string::npos, text.find(first)) << "the identifier is not logged";
}

TEST(MachineIdTest, LauncherIniPathMustFitAPathBuffer)
{
    char path[MAX_PATH];
    ASSERT_EQ(1, MakeLauncherIniPath("C:\\WINDOWS\\system32", path));
    EXPECT_STREQ("C:\\WINDOWS\\system32\\mpwt.ini", path);
    // With MAX_PATH at 260 this is 250 characters; the 9 of the name and the terminator fill the
    // buffer exactly, and one more d is refused.
    const std::string longest(MAX_PATH - 1 - 9, 'd');  // "\mpwt.ini" is 9 bytes
    EXPECT_EQ(1, MakeLauncherIniPath(longest.c_str(), path));
    EXPECT_EQ(0, MakeLauncherIniPath((longest + "d").c_str(), path));
    EXPECT_STREQ("", path);
}
