// A robots' round and the notifications one chair receives: the same seed
// gives the same stream, from the chair's own start record to the scores,
// and the record of the same round agrees with it.
#include "TableTestUtil.h"

#include "game/GameProtocol.h"
#include "rules/RoundRecords.h"
#include "standins/tableserver/RoundStream.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const char kRecordFile[] = "roundstream_test_rounds.txt";

TEST(RoundStream, ASeededRoundGivesTheChairTheSameStreamEveryTime)
{
    CLogCapture log("RoundStreamTest");
    // Rounds add up in this file across the four chairs, and the line counts below hold only if it
    // starts out empty.
    std::remove(kRecordFile);
    TableSettings settings;
    settings.nSeed = 21;
    for (int nChair = 0; nChair < 4; ++nChair) {
        SCOPED_TRACE(nChair);
        CRoundRecord record;
        ASSERT_EQ(1, record.Open(kRecordFile));
        const std::vector<TableNotification> stream = PlayRobotRound(settings, nChair, &record);
        // Played without a record, so the file gains one round per chair. It also shows that
        // recording doesn't change the stream.
        const std::vector<TableNotification> again = PlayRobotRound(settings, nChair);
        // Must hold before the loop, which uses the same index for both streams.
        ASSERT_EQ(stream.size(), again.size());
        for (size_t i = 0; i < stream.size(); ++i) {
            EXPECT_EQ(stream[i].nId, again[i].nId) << i;
            const auto diff = std::mismatch(stream[i].body.begin(), stream[i].body.end(), again[i].body.begin(),
                                            again[i].body.end());
            EXPECT_EQ(stream[i].body.end(), diff.first)
                << "notification " << i << " differs at byte " << (diff.first - stream[i].body.begin());
        }
        // Guards the index size() - 2 below and leaves room for start, result and scores as
        // separate entries.
        ASSERT_GE(stream.size(), 3u);
        EXPECT_EQ(GAME_NOTIFY_START, stream.front().nId);
        EXPECT_EQ(GAME_NOTIFY_RESULT, stream[stream.size() - 2].nId);
        EXPECT_EQ(NOTIFY_SCORES, stream.back().nId);

        // The start record shows the chair's own hand, as the record dealt it.
        StartInfo info;
        ASSERT_EQ(1, ReadStartInfo(stream.front().body.data(), stream.front().body.size(), info));
        const int nHeld = info.blocks.anHeldCount[nChair];
        std::vector<int> hand(info.blocks.anHand, info.blocks.anHand + nHeld);
        const std::vector<std::string> dealt = RecordLinesOf(kRecordFile, "hand");
        // Each round adds four hand lines, so for chair 2 there are 12 by now.
        ASSERT_EQ(size_t(4 * (nChair + 1)), dealt.size());
        std::vector<int> recorded = NumbersAfter(dealt[4 * nChair + nChair], "hand");
        // The first number is not one of the cards and must not match one in the search.
        recorded.erase(recorded.begin());
        for (int nCard : hand)
            EXPECT_NE(recorded.end(), std::find(recorded.begin(), recorded.end(), nCard)) << nCard;
        // With an empty hand the loop above would pass without checking anything.
        EXPECT_GT(nHeld, 0);
        // Hand updates are the chair's own.
        for (const TableNotification& note : stream) {
            if (note.nId == GAME_NOTIFY_OWN_HAND) {
                // The chair is read from the byte at offset 4, which is enough for 0 to 3.
                EXPECT_EQ(nChair, static_cast<int>(note.body[4]));
            }
        }
    }
    std::remove(kRecordFile);
}

TEST(RoundStream, ANotificationPrintsAsItsIdAndHexBody)
{
    // The id is decimal, then comes a space, then two lower-case hex digits per byte in body
    // order, so 0x0c keeps its zero. An empty body still leaves the space.
    const struct {
        TableNotification note;
        const char* pszLine;
    } cases[] = {
        {{GAME_NOTIFY_PASS, {}}, "229165 "},
        {{GAME_NOTIFY_CARD_GIVEN, {0x0c, 0x00, 0xff, 0x7a}}, "400008 0c00ff7a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.pszLine, FormatNotification(c.note));
}

} // namespace
