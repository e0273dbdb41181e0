/*
 * Checks the helpers around message bodies: request timeouts, the cutting of GBK text, and the
 * readers for score lists, server text and fixed layouts. Bodies are built as raw bytes and passed
 * with their exact length, then one byte short, because the readers must refuse a body that cannot
 * hold what it claims.
 */
#include "framework/FrameworkProtocol.h"

#include "tests/framework/TestBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(FrameworkProtocol, TimeoutsOfTheRequests)
{
    EXPECT_EQ(30, FrameworkRequestTimeout(REQ_ENTER_GAME));
    EXPECT_EQ(15, FrameworkRequestTimeout(REQ_CHECK_VERSION));
    EXPECT_EQ(5, FrameworkRequestTimeout(REQ_IS_GAME_RUNNING));
    EXPECT_EQ(10, FrameworkRequestTimeout(REQ_FETCH_GAME_DATA));
}

TEST(FrameworkProtocol, ChatTextIsCutOnACharacterBoundary)
{
    struct Case {
        std::string text;
        size_t nMax;
        std::string expected;
    } cases[] = {
        {std::string(70, 'a'), 61, std::string(61, 'a')},
        {std::string(60, 'a') + "四色", 61, std::string(60, 'a')},  // the lead byte alone is left out
        {std::string(59, 'a') + "四色", 61, std::string(59, 'a') + "四"},
        {"short", 61, "short"},
        {"ab\x81", 61, "ab\x81"},  // a lead byte at the very end stands alone
        {"", 61, ""},
    };
    for (const Case& c : cases) {
        char out[CHAT_TEXT_FIELD];
        // The result counts bytes without the NUL, so the buffer needs room for nMax + 1.
        EXPECT_EQ(c.expected.size(), CutGbkText(c.text.c_str(), out, c.nMax)) << c.text;
        EXPECT_EQ(c.expected, out) << c.text;
    }
}

TEST(FrameworkProtocol, ScoreBodiesMustHoldTheirCount)
{
    std::vector<uint8_t> body = Words({2});
    // A count of 4 bytes is followed by entries of 52 bytes, 108 in all for two. Entry 1 starts at
    // 4 + 52 = 56, with the user id 16, the score 24 and the level 36 bytes into it.
    body.resize(4 + 2 * 52);
    const int32_t nUser = 77, nScore = -5;
    std::memcpy(&body[4 + 52 + 16], &nUser, 4);
    std::memcpy(&body[4 + 52 + 24], &nScore, 4);
    std::memcpy(&body[4 + 52 + 36], "高手", 5);
    ASSERT_EQ(2, CountScoreEntries(body.data(), body.size()));
    // GetScoreEntry is given no length, so the count must have been checked first.
    const ScoreEntry entry = GetScoreEntry(body.data(), 1);
    EXPECT_EQ(77, entry.nUserId);
    EXPECT_EQ(-5, entry.nScore);
    EXPECT_STREQ("高手", entry.szLevel);

    EXPECT_EQ(-1, CountScoreEntries(body.data(), body.size() - 1));
    EXPECT_EQ(-1, CountScoreEntries(body.data(), 3));
    // In signed 32-bit arithmetic 4 + 0x7FFFFFFF * 52 wraps to -48, which would seem to fit into
    // these 8 bytes. The count must be refused all the same.
    const std::vector<uint8_t> huge = Words({0x7FFFFFFF, 0});
    EXPECT_EQ(-1, CountScoreEntries(huge.data(), huge.size()));
    const std::vector<uint8_t> negative = Words({-1});
    EXPECT_EQ(-1, CountScoreEntries(negative.data(), negative.size()));
    const std::vector<uint8_t> none = Words({0});
    EXPECT_EQ(0, CountScoreEntries(none.data(), none.size()));
}

TEST(FrameworkProtocol, ServerTextMustEndInsideTheBody)
{
    std::vector<uint8_t> body = Words({0, 0});
    const char text[] = "本桌结束";
    // The text starts after two words, at byte 8, and sizeof includes its NUL. One byte less loses
    // the NUL, and a length of 8 leaves no text at all; both give null.
    body.insert(body.end(), text, text + sizeof text);
    EXPECT_STREQ("本桌结束", ReadServerText(body.data(), body.size()));
    EXPECT_EQ(nullptr, ReadServerText(body.data(), body.size() - 1));
    EXPECT_EQ(nullptr, ReadServerText(body.data(), 8));
}

TEST(FrameworkProtocol, BodiesShorterThanTheirLayoutAreRefused)
{
    // Four words make 16 bytes, with the user id in the first and the round limit in the last, so
    // 15 bytes are refused.
    const std::vector<uint8_t> body = Words({7, 0, 0, 16});
    UserRoundLimitNotice notice;
    ASSERT_TRUE(ReadBody(body.data(), body.size(), &notice));
    EXPECT_EQ(7, notice.nUserId);
    EXPECT_EQ(16, notice.nRoundLimit);
    EXPECT_FALSE(ReadBody(body.data(), body.size() - 1, &notice));
    EXPECT_FALSE(ReadBody(nullptr, 0, &notice));
}

}  // namespace
