/*
 * Feeds byte streams to the packet receiver and checks what comes out through its event interface
 * and its reply slot. Bytes pass through the greeting, packet framing, reassembly of fragments and
 * decoding; messages then go to OnMessage, while replies are kept in the slot until TakeReply. A
 * Feed result of 0 means the stream is broken, whereas a message that is merely dropped still
 * gives 1. The wire data comes from the library's own send path. Where a table of cases is run,
 * each case gets a new receiver, so no state leaks between them.
 */
#include "net/PacketReceiver.h"

#include "net/Wire.h"
#include "NetTestUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Records every event; owns what it is handed.
struct RecordingEvents : IPacketEvents {
    std::vector<uint32_t> messages;  // nRequest of each message, in order
    std::vector<uint32_t> messageSizes;
    std::vector<uint32_t> replies;   // sequences stored
    int nGreetings = 0;

    // The context and the record belong to the handler, which frees both once their values are
    // noted. The socket values are checked for every message, so a receiver that is to deliver one
    // needs SetSocket(11, 3) first.
    void OnMessage(MsgContext* pContext, RequestRecord* pRecord) override
    {
        messages.push_back(pRecord->header.nRequest);
        messageSizes.push_back(uint32_t(pRecord->nDataLen));
        EXPECT_EQ(11u, pContext->hSocket);
        EXPECT_EQ(3u, pContext->nSocketId);
        delete pContext;
        DeleteRequestRecord(pRecord);
    }
    void OnReplyStored(uint32_t nSequence) override { replies.push_back(nSequence); }
    void OnGreeting() override { ++nGreetings; }
};

// Gives each test a receiver that is ready for packets. A new receiver awaits a greeting and would
// swallow the first read, so the constructor turns that off; tests of the greeting turn it on
// again or build their own receiver.
class PacketReceiverTest : public ::testing::Test {
protected:
    explicit PacketReceiverTest(uint32_t nMessageMax = MESSAGE_MAX)
        : receiver(&events, CHUNK_MAX, nMessageMax)
    {
        receiver.SetCodec(GameCodec());
        receiver.SetSocket(11, 3);
        receiver.ExpectGreeting(0);
    }

    int Feed(const std::vector<uint8_t>& bytes)
    {
        return receiver.Feed(bytes.data(), uint32_t(bytes.size()));
    }

    // Declared before the receiver, which holds a pointer to it, so that it is built first and
    // destroyed last.
    RecordingEvents events;
    CPacketReceiver receiver;
};

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The packets of one message, each as its own byte vector.
std::vector<std::vector<uint8_t>> PacketsOf(const std::vector<uint8_t>& wire)
{
    std::vector<std::vector<uint8_t>> packets;
    for (size_t i = 0; i < wire.size();) {
        // The first word counts the bytes after itself, so a packet takes 4 more than it says.
        // Input must be whole packets, as no bounds are checked here.
        size_t n = 4 + ReadU32(&wire[i]);
        packets.emplace_back(wire.begin() + i, wire.begin() + i + n);
        i += n;
    }
    return packets;
}

} // namespace

TEST_F(PacketReceiverTest, GreetingIsDiscardedAndWhatFollowsInTheSameReadIsKept)
{
    // Undoes the fixture's setting. The greeting has 25 bytes: a length word of 21 and 21 bytes of
    // text. The first 10 bytes therefore hold the length but not the whole block, and the event
    // must wait for the second read.
    receiver.ExpectGreeting(1);
    std::vector<uint8_t> bytes = Concat(Greeting(), MessageWire(PACKET_TYPE_MESSAGE, 1, 211030, 4));
    // The greeting itself arrives in two pieces, the packet with its tail.
    ASSERT_EQ(1, receiver.Feed(bytes.data(), 10));
    EXPECT_EQ(0, events.nGreetings);
    ASSERT_EQ(1, receiver.Feed(bytes.data() + 10, uint32_t(bytes.size() - 10)));
    EXPECT_EQ(1, events.nGreetings);
    EXPECT_EQ(std::vector<uint32_t>{211030}, events.messages);
}

// A greeting that is not a block of at most 56 bytes has no length to go by:
// the whole first read is the greeting, whatever it holds, and packets start
// with the next read.
TEST_F(PacketReceiverTest, GreetingThatIsNoShortBlockTakesTheWholeFirstRead)
{
    // The length word says 60, just above the limit of 56, though the block is otherwise complete.
    // In the text cases the first four letters read as a length far above the limit.
    std::vector<uint8_t> longBlock(4 + 60, 'g');
    WriteU32(longBlock.data(), 60);
    const std::string text = "Welcome to the table server\r\n";
    const struct {
        const char* pszName;
        std::vector<uint8_t> first;
    } cases[] = {
        {"unframed text", std::vector<uint8_t>(text.begin(), text.end())},
        {"block of 60 bytes", longBlock},
        {"unframed text and a packet", Concat(std::vector<uint8_t>(text.begin(), text.end()),
                                              MessageWire(PACKET_TYPE_MESSAGE, 1, 211000, 0))},
        {"a packet first", MessageWire(PACKET_TYPE_MESSAGE, 1, 211000, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        RecordingEvents local;
        // ExpectGreeting is not called, which shows that a new receiver awaits a greeting by
        // default.
        CPacketReceiver fresh(&local);
        fresh.SetCodec(GameCodec());
        fresh.SetSocket(11, 3);
        ASSERT_EQ(1, fresh.Feed(c.first.data(), uint32_t(c.first.size())));
        EXPECT_EQ(1, local.nGreetings);
        // Even a valid packet in the first read is lost with the greeting; its own length word is
        // above 56, so it does not pass for a short block.
        EXPECT_TRUE(local.messages.empty());
        const std::vector<uint8_t> next = MessageWire(PACKET_TYPE_MESSAGE, 2, 211030, 4);
        ASSERT_EQ(1, fresh.Feed(next.data(), uint32_t(next.size())));
        EXPECT_EQ(std::vector<uint32_t>{211030}, local.messages);
        EXPECT_EQ(1, local.nGreetings);
    }
}

TEST_F(PacketReceiverTest, OnePacketSplitAtEveryPositionIsDeliveredOnce)
{
    std::vector<uint8_t> wire = MessageWire(PACKET_TYPE_MESSAGE, 5, 211020, 30);
    // The cuts at 1 to 3 fall inside the length word itself, where the receiver cannot yet know
    // how much to wait for.
    for (size_t cut = 1; cut < wire.size(); ++cut) {
        RecordingEvents local;
        CPacketReceiver split(&local);
        split.SetCodec(GameCodec());
        split.SetSocket(11, 3);
        split.ExpectGreeting(0);
        ASSERT_EQ(1, split.Feed(wire.data(), uint32_t(cut)));
        ASSERT_TRUE(local.messages.empty()) << cut;
        ASSERT_EQ(1, split.Feed(wire.data() + cut, uint32_t(wire.size() - cut)));
        ASSERT_EQ(std::vector<uint32_t>{211020}, local.messages) << cut;
    }
}

TEST_F(PacketReceiverTest, TwoMessagesInOneReadArriveInOrder)
{
    // The second message needs three packets, since 9000 bytes and the headers fall between two
    // and three chunks of 4000. One read thus holds four packets and still gives two events.
    ASSERT_EQ(1, Feed(Concat(MessageWire(PACKET_TYPE_MESSAGE, 1, 211110, 8),
                             MessageWire(PACKET_TYPE_MESSAGE, 2, 211130, 9000))));
    EXPECT_EQ((std::vector<uint32_t>{211110, 211130}), events.messages);
    EXPECT_EQ((std::vector<uint32_t>{8, 9000}), events.messageSizes);
}

TEST_F(PacketReceiverTest, BadPacketsAreStreamErrors)
{
    const std::vector<uint8_t> good = MessageWire(PACKET_TYPE_MESSAGE, 1, 211000, 0);
    struct Case {
        const char* name;
        uint32_t nOffset;
        uint32_t nValue;
    };
    // The length L covers 56 bytes of header and chunk length word plus the chunk, so it runs from
    // 57 to 4056: 56 would leave an empty chunk and 4057 one of 4001 bytes. The chunk length word
    // at 56 must equal L - 56.
    const Case cases[] = {
        {"L = 0", 0, 0},
        {"L negative", 0, 0x80000000u},
        {"L = 56", 0, 56},
        {"L = 4057", 0, 4057},
        {"chunk length word off by one", 56, ReadU32(&good[56]) - 1},
        {"CRC wrong", 16, ReadU32(&good[16]) ^ 1},
        {"type 3", 4, 3},
        {"sequence 0", 28, 0},
        {"fragment 0", 32, 0},
        {"fragment negative", 32, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        WriteU32(&bad[c.nOffset], c.nValue);
        RecordingEvents local;
        CPacketReceiver fresh(&local);
        // No socket is set here, as none of these packets may get as far as OnMessage.
        fresh.SetCodec(GameCodec());
        fresh.ExpectGreeting(0);
        // A length out of range fails on its first word, without waiting.
        uint32_t nFed = c.nOffset == 0 ? 8 : uint32_t(bad.size());
        EXPECT_EQ(0, fresh.Feed(bad.data(), nFed)) << c.name;
        EXPECT_TRUE(local.messages.empty()) << c.name;
    }
}

TEST_F(PacketReceiverTest, ReassemblyTakesOnlyConsecutiveFragments)
{
    // 8001 data bytes encode to three packets: fragments 1, 2, 3.
    const std::vector<std::vector<uint8_t>> p = PacketsOf(MessageWire(PACKET_TYPE_MESSAGE, 7, 211134, 8001));
    ASSERT_EQ(3u, p.size());
    const std::vector<std::vector<uint8_t>> other = PacketsOf(MessageWire(PACKET_TYPE_MESSAGE, 8, 211136, 8001));
    struct Case {
        const char* name;
        std::vector<std::vector<uint8_t>> packets;
        std::vector<uint32_t> delivered;
    };
    // Any fragment other than the next one of the same message abandons what was collected, and
    // later fragments cannot revive it. In 1 2 2 3 the repeated 2 ends the message, so the 3 finds
    // nothing to join. A new fragment 1 starts afresh, which is why message 8 is whole in the last
    // case.
    const Case cases[] = {
        {"1 2 3", {p[0], p[1], p[2]}, {211134}},
        {"1 2 2 3", {p[0], p[1], p[1], p[2]}, {}},
        {"2 3 alone", {p[1], p[2]}, {}},
        {"1 3", {p[0], p[2]}, {}},
        {"other message's fragment in between", {p[0], other[1], p[1], p[2]}, {}},
        {"abandoned, then whole again", {p[0], p[2], other[0], other[1], other[2]}, {211136}},
    };
    for (const Case& c : cases) {
        RecordingEvents local;
        CPacketReceiver fresh(&local);
        fresh.SetCodec(GameCodec());
        fresh.SetSocket(11, 3);
        fresh.ExpectGreeting(0);
        // A lost or repeated message fragment is no stream error: Feed gives 1 for each packet,
        // also where nothing is delivered.
        for (const std::vector<uint8_t>& packet : c.packets)
            ASSERT_EQ(1, fresh.Feed(packet.data(), uint32_t(packet.size()))) << c.name;
        EXPECT_EQ(c.delivered, local.messages) << c.name;
    }
}

TEST_F(PacketReceiverTest, UndecodableMessageIsDroppedQuietly)
{
    // Data length word larger than the bytes present: the decoder refuses it
    // and the stream goes on.
    CodecSettings codec = GameCodec();
    std::vector<uint8_t> data(4, 1);
    CByteBuffer plain, chunks, packet;
    RequestRecord record;
    record.nDataLen = 4;
    record.pData = data.data();
    WriteMessagePlaintext(record, plain);
    // The word at 24 of the plaintext is the data length; it claims 5 bytes where 4 are present.
    // It is changed before encoding, so the packet checks and the cipher stage pass and only the
    // reading of the finished message can refuse it.
    WriteU32(plain.GetData(24), 5);
    CPacketCodec(codec.pKey, 128, CODEC_MODE_AES, 0).Process(plain, CODEC_ENCODE);
    SplitChunks(plain, chunks, CHUNK_MAX);
    CPacketSplitter(chunks, 1, 0).Next(1, 1, packet);
    ASSERT_EQ(1, Feed(Bytes(packet)));
    // The next message must still arrive, which proves that the refusal cost one message and not
    // the stream.
    ASSERT_EQ(1, Feed(MessageWire(PACKET_TYPE_MESSAGE, 2, 211000, 0)));
    EXPECT_EQ(std::vector<uint32_t>{211000}, events.messages);
}

class SmallMessagesTest : public PacketReceiverTest {
protected:
    // Lowers the message limit to 5000, so that 8001 bytes of data exceed it while each single
    // packet stays valid.
    SmallMessagesTest() : PacketReceiverTest(5000) {}
};

TEST_F(SmallMessagesTest, MessageOverTheCapIsDropped)
{
    ASSERT_EQ(1, Feed(MessageWire(PACKET_TYPE_MESSAGE, 1, 211000, 8001)));
    ASSERT_EQ(1, Feed(MessageWire(PACKET_TYPE_MESSAGE, 2, 211020, 100)));
    EXPECT_EQ(std::vector<uint32_t>{211020}, events.messages);
}

TEST_F(PacketReceiverTest, ReplySlotRules)
{
    struct Case {
        const char* name;
        uint32_t nArmed;        // 0: no reply awaited
        uint32_t nSequence;     // of the reply sent
        int nResult;            // of Feed
        uint32_t nExpectedAfter;
        bool bStored;
    };
    // With the slot armed for 5, reply 4 is a leftover and is ignored, with the slot still
    // waiting. Reply 6 cannot have been asked for yet, so it is a stream error and ends the wait.
    // The awaited reply also ends the wait, but is stored.
    const Case cases[] = {
        {"none awaited", 0, 4, 0, 0, false},
        {"older reply dropped", 5, 4, 1, 5, false},
        {"newer reply disarms", 5, 6, 0, 0, false},
        {"its own reply", 5, 5, 1, 0, true},
    };
    for (const Case& c : cases) {
        RecordingEvents local;
        CPacketReceiver fresh(&local);
        fresh.SetCodec(GameCodec());
        fresh.ExpectGreeting(0);
        if (c.nArmed)
            fresh.GetReplySlot().Arm(c.nArmed);
        std::vector<uint8_t> wire = MessageWire(PACKET_TYPE_REPLY, c.nSequence, 10, 28);
        EXPECT_EQ(c.nResult, fresh.Feed(wire.data(), uint32_t(wire.size()))) << c.name;
        // 99 is none of the expected values, so the check on nExpected fails if GetState does not
        // write it.
        uint32_t nExpected = 99, nTaken = 99;
        fresh.GetReplySlot().GetState(&nExpected, &nTaken);
        EXPECT_EQ(c.nExpectedAfter, nExpected) << c.name;
        RequestRecord reply;
        EXPECT_EQ(c.bStored ? 1 : 0, fresh.GetReplySlot().TakeReply(c.nSequence, &reply)) << c.name;
        EXPECT_EQ(c.bStored ? std::vector<uint32_t>{c.nSequence} : std::vector<uint32_t>{}, local.replies);
        if (c.bStored) {
            EXPECT_EQ(10u, reply.header.nRequest);
            EXPECT_EQ(28, reply.nDataLen);
        }
        // Runs for the refused takes too, so a record that received no reply must be fit to pass
        // here.
        FreeRequestData(&reply);
        EXPECT_TRUE(local.messages.empty());
    }
}

TEST_F(PacketReceiverTest, ReplyFragmentsRepeatedOrSkipped)
{
    const std::vector<std::vector<uint8_t>> p = PacketsOf(MessageWire(PACKET_TYPE_REPLY, 9, 10, 8001));
    ASSERT_EQ(3u, p.size());
    CReplySlot& slot = receiver.GetReplySlot();

    slot.Arm(9);
    ASSERT_EQ(1, Feed(p[0]));
    // Unlike a message, a reply survives a repeated fragment: it is ignored and the next one is
    // still accepted.
    ASSERT_EQ(1, Feed(p[0]));  // a repeat: dropped
    ASSERT_EQ(1, Feed(p[1]));
    ASSERT_EQ(1, Feed(p[2]));
    RequestRecord reply;
    ASSERT_EQ(1, slot.TakeReply(9, &reply));
    EXPECT_EQ(8001, reply.nDataLen);
    EXPECT_EQ(0, slot.TakeReply(9, &reply));  // handed out once
    FreeRequestData(&reply);

    // Arming the same sequence again starts from fragment 1, whatever the slot took before.
    slot.Arm(9);
    ASSERT_EQ(1, Feed(p[0]));
    // A gap can never be filled, so the skipped fragment breaks the stream and disarms the slot;
    // GetState then reports 0 for both values.
    EXPECT_EQ(0, Feed(p[2]));  // fragment 2 skipped
    uint32_t nExpected = 1, nTaken = 1;
    slot.GetState(&nExpected, &nTaken);
    EXPECT_EQ(0u, nExpected);
    EXPECT_EQ(0u, nTaken);
}

TEST_F(PacketReceiverTest, LateReplyIsNeverTakenAsTheNextRequestsAnswer)
{
    CReplySlot& slot = receiver.GetReplySlot();
    RequestRecord reply;

    // Request 1 timed out; its reply arrives after request 2 armed the slot.
    slot.Arm(1);
    slot.Arm(2);
    ASSERT_EQ(1, Feed(MessageWire(PACKET_TYPE_REPLY, 1, 10, 4)));
    EXPECT_EQ(0, slot.TakeReply(2, &reply));

    // Request 2 timed out and its reply was stored late, just before
    // request 3 armed the slot: request 3 does not take it.
    ASSERT_EQ(1, Feed(MessageWire(PACKET_TYPE_REPLY, 2, 10, 4)));
    // Arm discards a stored reply as well as changing the awaited sequence: afterwards reply 2
    // cannot be had even by asking for 2.
    slot.Arm(3);
    EXPECT_EQ(0, slot.TakeReply(3, &reply));
    EXPECT_EQ(0, slot.TakeReply(2, &reply));

    // Request 3's own reply is taken.
    ASSERT_EQ(1, Feed(MessageWire(PACKET_TYPE_REPLY, 3, 210050, 4)));
    ASSERT_EQ(1, slot.TakeReply(3, &reply));
    EXPECT_EQ(210050u, reply.header.nRequest);
    FreeRequestData(&reply);
}

TEST_F(SmallMessagesTest, ReplyOverTheCapIsDroppedAndDisarms)
{
    const std::vector<uint8_t> wire = MessageWire(PACKET_TYPE_REPLY, 4, 10, 8001);
    receiver.GetReplySlot().Arm(4);
    // Going over the limit is not a stream error, in contrast to a skipped fragment, but the wait
    // is over all the same: nothing is stored, no event is raised and the awaited sequence returns
    // to 0.
    ASSERT_EQ(1, Feed(wire));
    RequestRecord reply;
    EXPECT_EQ(0, receiver.GetReplySlot().TakeReply(4, &reply));
    EXPECT_TRUE(events.replies.empty());
    uint32_t nExpected = 1, nTaken = 1;
    receiver.GetReplySlot().GetState(&nExpected, &nTaken);
    EXPECT_EQ(0u, nExpected);
}
