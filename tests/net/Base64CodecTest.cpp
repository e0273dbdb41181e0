#include "net/Base64Codec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

CByteArray ToArray(const std::string& bytes)
{
    CByteArray array;
    for (char ch : bytes)
        array.Add(static_cast<BYTE>(ch));
    return array;
}

std::string ToString(const CByteArray& array)
{
    return std::string(reinterpret_cast<const char*>(array.GetData()), static_cast<size_t>(array.GetSize()));
}

struct KnownAnswer {
    const char* plain;
    const char* encoded;
};

// RFC 4648, section 10.
const KnownAnswer kVectors[] = {
    {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
};

} // namespace

TEST(Base64CodecTest, KnownAnswersBothWaysAndBothForms)
{
    CBase64Codec codec;
    for (const KnownAnswer& v : kVectors) {
        CString text;
        CByteArray textBytes, decoded;
        EXPECT_TRUE(codec.Encode(ToArray(v.plain), text));
        EXPECT_STREQ(v.encoded, text) << v.plain;
        EXPECT_TRUE(codec.Encode(ToArray(v.plain), textBytes));
        EXPECT_EQ(v.encoded, ToString(textBytes));
        EXPECT_TRUE(codec.Decode(CString(v.encoded), decoded)) << v.encoded;
        EXPECT_EQ(v.plain, ToString(decoded));
        EXPECT_TRUE(codec.Decode(ToArray(v.encoded), decoded));
        EXPECT_EQ(v.plain, ToString(decoded));
    }
}

// Every byte value, every padding case (n % 3 of 0, 1, 2), one line of text.
TEST(Base64CodecTest, RoundTripsAllLengthsWithoutLineBreaks)
{
    CBase64Codec codec;
    for (int n = 0; n <= 300; ++n) {
        std::string plain;
        for (int i = 0; i < n; ++i)
            plain += static_cast<char>((i * 89 + n) & 0xFF);
        CString text;
        codec.Encode(ToArray(plain), text);
        ASSERT_EQ((n + 2) / 3 * 4, text.GetLength()) << n;
        ASSERT_EQ(-1, text.FindOneOf("\r\n"));
        CByteArray decoded;
        ASSERT_TRUE(codec.Decode(text, decoded)) << n;
        ASSERT_EQ(plain, ToString(decoded)) << n;
    }
}

TEST(Base64CodecTest, WhiteSpaceAnywhereIsSkipped)
{
    CBase64Codec codec;
    CByteArray decoded;
    for (const char* text : {"YW Jj", "YW\r\nJj", " \tY W J j\n", "YQ =\r\n= ", "Zm9v\r\nYmFy\r\n"}) {
        EXPECT_TRUE(codec.Decode(CString(text), decoded)) << text;
        EXPECT_FALSE(decoded.IsEmpty()) << text;
    }
    codec.Decode(CString("Zm9v\r\nYmFy\r\n"), decoded);
    EXPECT_EQ("foobar", ToString(decoded));
}

// Each refusal leaves the output empty, also when it held bytes before.
TEST(Base64CodecTest, MalformedTextIsRefusedWithEmptyOutput)
{
    const char* const kRefused[] = {
        "YQ",       // ends inside a group
        "YWJ",      // ends inside a group
        "YW*j",     // invalid character
        "YWJj\x01", // control character
        "Y===",     // padding in the second place
        "====",     // padding in the first place
        "YQ=",      // one '=' where two are needed
        "YQ=j",     // data after padding in the third place
        "YQ==YWJj", // a group after the padded one
        "YWI=x",    // anything but white space after the padding
    };
    CBase64Codec codec;
    for (const char* text : kRefused) {
        CByteArray out = ToArray("stale");
        EXPECT_FALSE(codec.Decode(CString(text), out)) << text;
        EXPECT_TRUE(out.IsEmpty()) << text;
    }
    CByteArray out = ToArray("stale");
    EXPECT_FALSE(codec.Decode(ToArray(std::string("YW\0j", 4)), out)) << "NUL inside";
    EXPECT_TRUE(out.IsEmpty());
}
