/*
 * Builds game requests and compares each, byte for byte, with a body laid out by hand at fixed
 * offsets. A table pairs a builder call with its expected bytes and one loop runs the rows, so a
 * further case needs only a row. The bodies that are built start with the same sixteen-byte head,
 * and a refused card count is expected to give an empty body.
 */
#include "game/GameRequests.h"

#include "tests/framework/TestBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

const RequestHead kHead = {101, 5, 6, 1};

// Spells out the numbers of kHead again, four bytes apart; change both together, or the rows with
// a body fail.
std::string Head()
{
    return CBytes(16).Word(0, 101).Word(4, 5).Word(8, 6).Word(12, 1).m_bytes;
}

std::string AsString(const GameRequestBytes& bytes)
{
    // Copying by range keeps the zero bytes inside a body, so its full length is compared.
    return std::string(bytes.begin(), bytes.end());
}

TEST(GameRequestsTest, EveryBodyAsTheServerReadsIt)
{
    // The row of 22 cards passes this one-element array too, so it relies on the count being
    // refused before the cards are read.
    const int anOneCard[] = {57};
    // Cards follow their count from offset 104, four bytes each: three of them make 104 + 3 * 4 =
    // 116 bytes.
    const int anThreeCards[] = {57, 3, 116};
    const int anOthers[3] = {8, 16, 24};
    // The reason has 64 bytes from offset 16; 70 letters are cut to 63, which leaves room for the
    // ending zero.
    const std::string reason70(70, 'r');
    // These 64 bytes are cut to 62, not 63, because byte 63 is the first half of the last
    // character.
    std::string reasonGbk;
    for (int i = 0; i < 32; ++i)
        reasonGbk += "走";  // two bytes each: 31 of them fit the field
    // Game data is cut at 256 bytes, giving a body of 40 + 256 = 296. The length at offset 36 is
    // stored low byte first, so 256 reads as 0, 1.
    const std::string data300(300, 'd');
    const struct Case {
        const char* pszName;
        // Runs only in the loop below; the arrays and strings captured by reference must live
        // until then.
        std::function<GameRequestBytes()> make;
        std::string expected;
    } cases[] = {
        {"discard of one card", [&] { return MakeDiscardRequest(kHead, "MACHINE", anOneCard, 1); },
         CBytes(108).Text(0, Head()).Word(20, 6).Word(24, 1).Word(28, 101).Text(32, "MACHINE").Word(80, 1)
             .Word(100, 1).Word(104, 57).m_bytes},
        {"discard of three cards", [&] { return MakeDiscardRequest(kHead, "MACHINE", anThreeCards, 3); },
         CBytes(116).Text(0, Head()).Word(20, 6).Word(24, 1).Word(28, 101).Text(32, "MACHINE").Word(80, 1)
             .Word(100, 3).Word(104, 57).Word(108, 3).Word(112, 116).m_bytes},
        {"discard of no card", [&] { return MakeDiscardRequest(kHead, "MACHINE", anOneCard, 0); }, ""},
        {"discard of 22 cards", [&] { return MakeDiscardRequest(kHead, "MACHINE", anOneCard, 22); }, ""},
        {"229000", [] { return MakeWindowOverRequest(kHead); },
         CBytes(96).Text(0, Head()).Word(20, 6).Word(24, 1).Word(28, 101).m_bytes},
        {"peng", [] { return MakePengRequest(kHead, 2, 40, 41, 42); },
         CBytes(64).Text(0, Head()).Word(16, 2).Word(20, 40).Word(24, 41).Word(28, 42).Word(32, -1).m_bytes},
        {"pass", [] { return MakePassRequest(kHead, 2, 40); },
         CBytes(40).Text(0, Head()).Word(16, 2).Word(20, 40).m_bytes},
        {"chi", [] { return MakeChiRequest(kHead, 3, 40, 32, 48, 7); },
         CBytes(64).Text(0, Head()).Word(16, 3).Word(20, 40).Word(24, 32).Word(28, 48).Word(36, 7).m_bytes},
        {"gang", [&] { return MakeGangRequest(kHead, 0, 0, anOthers); },
         CBytes(64).Text(0, Head()).Word(16, 0).Word(20, 0).Word(24, 8).Word(28, 16).Word(32, 24).m_bytes},
        {"hu", [] { return MakeHuRequest(kHead, 2, 40); },
         CBytes(48).Text(0, Head()).Word(16, 2).Word(20, 40).m_bytes},
        {"see cards", [] { return MakeSeeCardsRequest(kHead); }, CBytes(32).Text(0, Head()).m_bytes},
        {"answer", [] { return MakeAnswerRequest(kHead, 303, 1); },
         CBytes(40).Text(0, Head()).Word(16, 303).Word(20, 1).m_bytes},
        {"card", [] { return MakeCardRequest(kHead, 40); }, CBytes(24).Text(0, Head()).Word(16, 40).m_bytes},
        {"game data", [] { return MakeGameDataRequest(kHead, 88, 19840331, "abc", 3, 1); },
         CBytes(43).Text(0, Head()).Word(16, 19840331).Word(20, -1).Word(24, 88).Word(32, 1).Text(36, std::string(1, '\3'))
             .Text(38, "abc").m_bytes},
        {"game data of 300 bytes", [&] { return MakeGameDataRequest(kHead, 88, 19840332, data300.data(), 300, 0); },
         CBytes(296).Text(0, Head()).Word(16, 19840332).Word(20, -1).Word(24, 88).Text(36, std::string("\0\1", 2))
             .Text(38, std::string(256, 'd')).m_bytes},
        {"exit", [] { return MakeExitRequest(kHead, "有事先走"); },
         CBytes(80).Text(0, Head()).Text(16, "有事先走").m_bytes},
        {"exit with a long reason", [&] { return MakeExitRequest(kHead, reason70.c_str()); },
         CBytes(80).Text(0, Head()).Text(16, std::string(63, 'r')).m_bytes},
        {"exit with a long Chinese reason", [&] { return MakeExitRequest(kHead, reasonGbk.c_str()); },
         CBytes(80).Text(0, Head()).Text(16, reasonGbk.substr(0, 62)).m_bytes},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, AsString(c.make())) << c.pszName;
}

}  // namespace
