// Chat markup cut into segments and read into formats, as a table.
#include "controls/ChatMarkup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "~text" for a segment in the control's default format, else
// "text|height|colour|face|effects|target|face picture".
std::string Describe(const ChatMarkupSegment& s)
{
    if (!s.bTagged)
        return "~" + std::string(s.strText);
    const ChatMarkupFormat& f = s.format;
    std::string effects = std::string(f.bBold ? "b" : "") + (f.bItalic ? "i" : "") +
                          (f.bUnderline ? "u" : "") + (f.bLink ? "l" : "");
    return std::string(s.strText) + "|" + std::to_string(f.nHeight) + "|" +
           std::to_string(f.crColour) + "|" + std::string(f.strFace) + "|" + effects + "|" +
           std::string(f.strTarget) + "|" + std::to_string(f.nFacePicture);
}

std::vector<std::string> Parse(const char* pszMarkup, int nMaxHeight, BOOL bLinks)
{
    CStringArray segments;
    CChatMarkup::SplitSegments(pszMarkup, segments);
    std::vector<std::string> described;
    for (INT_PTR i = 0; i < segments.GetSize(); ++i)
        described.push_back(Describe(CChatMarkup::ParseSegment(segments[i], nMaxHeight, bLinks)));
    return described;
}

struct MarkupCase {
    const char* markup;
    int maxHeight;
    BOOL links;
    std::vector<std::string> segments;
};

TEST(ChatMarkupTest, SegmentsAndTheirFormats)
{
    const MarkupCase cases[] = {
        {"abc", 2000, TRUE, {"~abc"}},
        {"<>", 2000, TRUE, {"|180|0|宋体|||-1"}},
        {"x<c=255>red<>y", 2000, TRUE, {"~x", "red|180|255|宋体|||-1", "y|180|0|宋体|||-1"}},
        // A given size is capped, the default never.
        {"<s=5000>big", 300, TRUE, {"big|300|0|宋体|||-1"}},
        {"<s=150>t<c=255>t", 100, TRUE, {"t|100|0|宋体|||-1", "t|180|255|宋体|||-1"}},
        // A key counts only after '<', ',' or a space, at its first occurrence.
        {"<as=200>t", 2000, TRUE, {"t|180|0|宋体|||-1"}},
        {"<as=1,s=200>t", 2000, TRUE, {"t|180|0|宋体|||-1"}},
        {"<c=1 s=200>t", 2000, TRUE, {"t|200|1|宋体|||-1"}},
        {"<s=>t", 2000, TRUE, {"t|0|0|宋体|||-1"}},
        {"<s=99999999999>t", 2000, TRUE, {"t|2000|0|宋体|||-1"}},
        // A '<' without a '>' is text.
        {"a<b", 2000, TRUE, {"~a", "~<b"}},
        {"<c=255>a<b", 2000, TRUE, {"a|180|255|宋体|||-1", "~<b"}},
        // Values end at the first ','.
        {"<e=bu,c=255>t", 2000, TRUE, {"t|180|255|宋体|bu||-1"}},
        {"<e=b,u>t", 2000, TRUE, {"t|180|0|宋体|b||-1"}},
        {"<e=xyzi>t", 2000, TRUE, {"t|180|0|宋体|i||-1"}},
        {"<f=黑体,s=300>t", 2000, TRUE, {"t|300|0|黑体|||-1"}},
        {"<f=0123456789012345678901234567890123>t", 2000, TRUE,
         {"t|180|0|0123456789012345678901234567890|||-1"}},
        // Cut to 31 bytes without splitting a double-byte character.
        {"<f=012345678901234567890123456789黑体>t", 2000, TRUE,
         {"t|180|0|012345678901234567890123456789|||-1"}},
        // Links while they are allowed.
        {"<e=l,l=T>go", 2000, TRUE, {"go|180|0|宋体|l|T|-1"}},
        {"<e=l,l=T>go", 2000, FALSE, {"go|180|0|宋体||T|-1"}},
        {"<l=http://a/b?x=1 e=ul>go", 2000, TRUE, {"go|180|0|宋体|ul|http://a/b?x=1 e=ul|-1"}},
        // Face pictures: at most three digits.
        {"<z=7>hi", 2000, TRUE, {"hi|180|0|宋体|||7"}},
        {"<z=1234>", 2000, TRUE, {"|180|0|宋体|||123"}},
        {"<z=-5>x", 2000, TRUE, {"x|180|0|宋体|||-1"}},
        // Keys inside a double-byte character do not count.
        {"<f=\x81s=9>t", 2000, TRUE, {"t|180|0|\x81s=9|||-1"}},
    };
    for (const MarkupCase& c : cases)
        EXPECT_EQ(Parse(c.markup, c.maxHeight, c.links), c.segments) << c.markup;
}

// Whatever the bytes, the segments hold exactly the text, and no value
// outgrows its limit.
TEST(ChatMarkupTest, AnyBytesSplitIntoSegmentsWithBoundedValues)
{
    const char alphabet[] = "<>,= sczflei0123456789-\x81\xfe\x40" "abc";
    unsigned seed = 12345;
    for (int round = 0; round < 500; ++round) {
        std::string markup;
        const int length = static_cast<int>((seed = seed * 1103515245u + 12345u) >> 16) % 400;
        for (int i = 0; i < length; ++i)
            markup += alphabet[((seed = seed * 1103515245u + 12345u) >> 16) % (sizeof(alphabet) - 1)];
        CStringArray segments;
        CChatMarkup::SplitSegments(markup.c_str(), segments);
        std::string joined;
        for (INT_PTR i = 0; i < segments.GetSize(); ++i) {
            joined += segments[i];
            const ChatMarkupSegment s = CChatMarkup::ParseSegment(segments[i], 2000, TRUE);
            EXPECT_LE(s.format.strFace.GetLength(), CChatMarkup::MAX_FACE_NAME);
            EXPECT_LE(s.format.strTarget.GetLength(), CChatMarkup::MAX_TARGET);
            EXPECT_LE(s.format.nHeight, 2000);
            EXPECT_LE(s.format.nFacePicture, 999);
        }
        EXPECT_EQ(joined, markup);
    }
}

} // namespace
