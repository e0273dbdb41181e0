#include "net/RequestRecord.h"

#include "net/Wire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(RequestRecord, PlaintextRoundTripAndDeepCopy)
{
    uint8_t data[5] = {1, 2, 3, 4, 5};
    RequestRecord record;
    record.header.nRequest = 201001;
    record.nDataLen = 5;
    record.pData = data;
    CByteBuffer plain;
    ASSERT_EQ(1, WriteMessagePlaintext(record, plain));
    ASSERT_EQ(33u, plain.GetSize());
    EXPECT_EQ(201001u, ReadU32(plain.GetData(4)));
    EXPECT_EQ(5u, ReadU32(plain.GetData(24)));

    RequestRecord read;
    ASSERT_EQ(1, ReadMessagePlaintext(plain.GetData(), plain.GetSize(), &read));
    EXPECT_EQ(201001u, read.header.nRequest);
    ASSERT_EQ(5, read.nDataLen);
    EXPECT_EQ(0, memcmp(data, read.pData, 5));

    RequestRecord copy;
    EXPECT_EQ(5, CopyRequestRecord(&copy, &read));
    EXPECT_NE(read.pData, copy.pData);
    FreeRequestData(&read);
    EXPECT_EQ(nullptr, read.pData);
    EXPECT_EQ(5, copy.pData[4]);
    FreeRequestData(&copy);
}

TEST(RequestRecord, ReadRefusesLengthsThePlaintextCannotHold)
{
    struct Case {
        uint32_t nSize;
        int32_t nDataLen;
        int nExpected;
    };
    const Case cases[] = {
        {27, 0, 0},    // shorter than header and length
        {28, -1, 0},   // negative
        {32, 5, 0},    // one byte more than present
        {32, 4, 1},    // exact
        {40, 4, 1},    // bytes behind the data are ignored
        {28, 0x7FFFFFFF, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> plain(c.nSize > 28 ? c.nSize : 28, 0xAB);
        WriteU32(plain.data() + 24, static_cast<uint32_t>(c.nDataLen));
        RequestRecord record;
        EXPECT_EQ(c.nExpected, ReadMessagePlaintext(plain.data(), c.nSize, &record)) << c.nSize;
        if (!c.nExpected) {
            EXPECT_EQ(nullptr, record.pData);
        }
        FreeRequestData(&record);
    }
}
