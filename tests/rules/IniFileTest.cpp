/*
 * Exercises CIniFile against a real file on disk: each test writes raw bytes, opens an ini object
 * on that path, and checks lookups or the rewritten text. Both tests share the path in the
 * fixture, which deletes the file before and after each test, so no content carries over from one
 * to the next.
 */
#include "rules/IniFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class IniFileTest : public ::testing::Test
{
protected:
    void SetUp() override { std::remove(m_path.c_str()); }
    void TearDown() override { std::remove(m_path.c_str()); }
    std::string Contents() const
    {
        std::ifstream in(m_path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string m_path = "rules_ini_file_test.ini";
};

TEST_F(IniFileTest, ReadsSectionsAndKeysWithoutRegardToCase)
{
    // Binary mode keeps the mixed line endings exactly as typed. Made=7 sits under an earlier
    // section, so a lookup that ignored sections would return 7 instead of 3.
    std::ofstream(m_path, std::ios::binary) << "[Other]\nMade=7\n[card]\r\n made = 3 \r\nTotal=1|2|\r\n";
    const CIniFile ini(m_path);
    EXPECT_EQ(ini.ReadInt("Card", "Made", 0), 3);
    EXPECT_EQ(ini.ReadString("CARD", "total", ""), "1|2|");
    EXPECT_EQ(ini.ReadInt("Card", "Missing", 42), 42);
    EXPECT_EQ(ini.ReadInt("Nowhere", "Made", -1), -1);
    EXPECT_EQ(CIniFile("no_such_dir/none.ini").ReadInt("Card", "Made", 5), 5);
}

TEST_F(IniFileTest, WritingKeepsEveryOtherLine)
{
    std::ofstream(m_path, std::ios::binary) << "; comment\n[Card]\nMade=0\n\n[Next]\nKey=v\n";
    const CIniFile ini(m_path);
    ASSERT_EQ(ini.WriteString("Card", "Made", "1"), 1);
    ASSERT_EQ(ini.WriteString("Card", "Total", "5|"), 1);
    ASSERT_EQ(ini.WriteString("New", "Banker", "2"), 1);
    // Total goes in directly after Made, ahead of the blank line, while the unknown section New is
    // appended at the end. The input had bare newlines, and the rewritten file ends its lines with
    // CRLF.
    EXPECT_EQ(Contents(), "; comment\r\n[Card]\r\nMade=1\r\nTotal=5|\r\n\r\n[Next]\r\nKey=v\r\n[New]\r\nBanker=2\r\n");
    EXPECT_EQ(ini.ReadInt("Card", "Made", 0), 1);
    EXPECT_EQ(ini.ReadString("Next", "Key", ""), "v");
}

}  // namespace
