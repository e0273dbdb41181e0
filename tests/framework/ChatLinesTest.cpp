/*
 * Checks both directions of chat: the markup lines built for display from the hall's records, and
 * the cutting, spacing and link rules for what the user sends or clicks. The display tests get
 * freshly loaded records from SetUp, while the others need none. Lines are compared in full, so
 * colours, spaces and line ends all count.
 */
#include "framework/ChatLines.h"

#include "tests/framework/ViewTestTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class ChatLines : public ::testing::Test {
protected:
    void SetUp() override { LoadTestTable(m_records); }

    // strncpy fills the rest of the field with zeros but adds no NUL to a text that fills it, so a
    // text passed here must be shorter than szText to end properly.
    ChatRequest Chat(int nSender, const char* pszText)
    {
        ChatRequest chat = {};
        chat.head.nUserId = nSender;
        std::strncpy(chat.szText, pszText, sizeof chat.szText);
        return chat;
    }

    CHallRecords m_records;
};

TEST_F(ChatLines, EachKindOfLineInMarkup)
{
    CallRequest call = {};
    call.head.nUserId = 101;
    call.nCalledUserId = 102;
    // User 102 is the highlighted one: colour 255 with e=b,s=300 instead of 8421440, and no line
    // at all when entering as a watcher. An own line closes its markup with <> and ends in \r\n;
    // another user's line leaves it open and ends in \n. A nickname goes in brackets after the
    // name, and an unknown sender leaves the name empty. The welcome line counts tables from 1, so
    // table 4 reads as the fifth.
    const struct {
        const char* pszKind;
        CString strLine;
        const char* pszExpected;
    } cases[] = {
        {"own line", CChatLines::OwnLine(m_records, 101, "你好<z=3>"), " 我说: <c=8421440>你好<z=3><>\r\n"},
        {"own line, highlighted", CChatLines::OwnLine(m_records, 102, "hi"), " 我说: <c=255,e=b,s=300>hi<>\r\n"},
        {"own face, full-width colon", CChatLines::OwnFaceLine(12), " 我说：<><z=12>\n"},
        {"other user", CChatLines::UserLine(m_records, Chat(101, "<><z=5>")), " 甲[阿甲]说: <c=8421440><><z=5>\n"},
        {"highlighted user", CChatLines::UserLine(m_records, Chat(102, "快")), " 乙说: <c=255,e=b,s=300>快\n"},
        {"unknown sender", CChatLines::UserLine(m_records, Chat(999, "x")), " 说: <c=8421440>x\n"},
        {"call", CChatLines::CallLine(m_records, call), " 甲[阿甲]呼叫 <c=32768>乙\n"},
        {"watcher enters", CChatLines::WatcherLine(m_records, 201, TRUE), " <c=2906200>丁进入旁观 \n"},
        {"watcher leaves", CChatLines::WatcherLine(m_records, 201, FALSE), " <c=2906200>丁退出旁观 \n"},
        {"highlighted watcher", CChatLines::WatcherLine(m_records, 102, TRUE), ""},
        {"welcome", CChatLines::WelcomeLine(m_records.GetRoom(), 4),
         " 欢迎来到<s=180,c=10715996,e=b>四色牌\n<> 您的位置： 一号房 第5桌\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.pszExpected, (const char*)c.strLine) << c.pszKind;
}

TEST_F(ChatLines, AnotherUsersTextIsReadOnlyWithinItsField)
{
    ChatRequest chat = Chat(103, "");
    std::memset(chat.szText, 'a', sizeof chat.szText);  // no NUL in the field
    std::memset(chat.abZero, 'b', sizeof chat.abZero);
    // The line must hold exactly the field's a's: a missing NUL ends the text at the field's size,
    // and a b here would mean the read ran on.
    EXPECT_EQ(" 丙说: <c=8421440>" + std::string(sizeof chat.szText, 'a') + "\n",
              (const char*)CChatLines::UserLine(m_records, chat));
}

TEST(ChatSend, TextIsCutAt61BytesOnACharacterBoundary)
{
    std::string strChinese;
    for (int i = 0; i < 40; ++i)
        strChinese += "牌";
    // A Chinese character takes two bytes, so 61 bytes hold 30 of them and one byte of the next,
    // which is dropped to give 60. With 'a' in front, 1 + 60 fills the limit exactly.
    const struct {
        std::string strInput;
        size_t nExpected;
    } cases[] = {
        {std::string(80, 'x'), 61},
        {strChinese, 60},                // 30 characters, the 31st would be split
        {"a" + strChinese, 61},          // 'a' and 30 characters
        {"", 0},
    };
    for (const auto& c : cases) {
        const CString strSent = CChatLines::CutForSending(c.strInput.c_str());
        EXPECT_EQ(c.strInput.substr(0, c.nExpected), (const char*)strSent) << c.strInput.size();
    }
}

TEST(ChatSend, OneGapForLinesAndFaces)
{
    CChatSendGate gate;
    EXPECT_TRUE(gate.MaySend(0));  // the first send needs no gap, whatever the clock
    gate.NoteSent(0xFFFFF000);
    // The gap is 2000 ticks from the noted send: 1999 is still refused, 2000 is allowed.
    EXPECT_FALSE(gate.MaySend(0xFFFFF000 + 1999));
    EXPECT_TRUE(gate.MaySend(0xFFFFF000 + 2000));  // across the tick counter's wrap
}

TEST(ChatLinks, OnlyWebAddressesOpen)
{
    // A target that is not empty decides alone, so the file link stays shut although its text is a
    // web address. Without a target the text is used, with its outer spaces removed. The scheme
    // matches in either case, and an empty result means nothing is opened.
    const struct {
        const char* pszTarget;
        const char* pszText;
        const char* pszOpened;
    } cases[] = {
        {"", "  http://example.test/a  ", "http://example.test/a"},
        {"HTTPS://example.test/", "看这里", "HTTPS://example.test/"},
        {"file:///c:/windows/system32/calc.exe", "http://x.test/", ""},
        {"", "c:\\windows\\notepad.exe", ""},
        {"", "\\\\server\\share", ""},
        {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.pszOpened, (const char*)CChatLines::ResolveLink(c.pszTarget, c.pszText)) << c.pszText;
}

} // namespace
