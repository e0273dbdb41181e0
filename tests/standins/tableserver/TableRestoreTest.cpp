// The stand-in server's state file: a table saved in the middle of a round
// comes back equal in a new server and its round is played to its end with
// every card accounted for; histories read back as written; a missing file
// starts afresh, and a cut, corrupt or foreign one is refused.
#include "HumanSeat.h"
#include "TableTestUtil.h"
#include "TestClient.h"

#include "net/Crc32.h"
#include "standins/tableserver/TableServer.h"
#include "standins/tableserver/TableStateFile.h"
#include "tests/e2e/RecordedRounds.h"
#include "tests/net/NetTestUtil.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

// Both names are relative and shared by the fixture's tests, so two of them running at once in one
// directory would remove each other's files.
const char kRecordFile[] = "tablerestore_test_rounds.txt";
const char kStateFile[] = "tablerestore_test_state.txt";
// In order: user 4321, room 7, table 3, chair 1.
const RequestHead kPlayer = {4321, 7, 3, 1};

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string.
std::string ReadAll(const char* pszPath)
{
    std::ifstream in(pszPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The unnamed stream closes at the end of the statement, so the text is in the file before the
// caller starts a server on it.
void WriteAll(const char* pszPath, const std::string& text)
{
    std::ofstream(pszPath, std::ios::binary | std::ios::trunc) << text;
}

// The text without its check line, and closed by a check of its own.
std::string Unsealed(const std::string& text) { return text.substr(0, text.rfind("check ")); }
// The check covers every byte before its own line. A test can thus alter the body and still pass
// the check, which leaves the refusal to the rules about the contents.
std::string Sealed(const std::string& body)
{
    char szCheck[32];
    std::snprintf(szCheck, sizeof szCheck, "check %08x\n", CCrc32().Compute(body.data(), body.size()));
    return body + szCheck;
}

// One fixture runs several servers in turn. The clock, the log and the files on disk outlast each
// of them, while the record object and the server are made anew by StartServer.
class TableRestoreTest : public ::testing::Test {
protected:
    TableRestoreTest() : m_log("TableRestoreTest") { RemoveFiles(); }
    ~TableRestoreTest() override
    {
        // The server goes first, because one still alive could write the files again after their
        // removal.
        m_pServer.reset();
        RemoveFiles();
    }

    static void RemoveFiles()
    {
        // The list includes the two files named after the state file. A name that does not exist
        // just makes remove fail, which is ignored.
        for (const std::string& path : {std::string(kRecordFile), std::string(kStateFile),
                                        std::string(kStateFile) + ".new", std::string(kStateFile) + ".refused"})
            std::remove(path.c_str());
    }

    // A server started as the program starts one: record, state, restore.
    StateFileResult StartServer()
    {
        // The old server holds a plain pointer to the old record, so it has to go before the next
        // line replaces that record.
        m_pServer.reset();
        m_pRecord = std::make_unique<CRoundRecord>();
        m_pRecord->Open(kRecordFile);
        ServerSettings settings;
        settings.codec = GameCodec();
        // A fixed seed makes the rounds repeatable from run to run.
        settings.table.nSeed = 11;
        // The delay is measured on the manual clock, so a round stays where it is until a test
        // advances the time.
        settings.table.nStepDelayMs = 500;
        settings.pRecord = m_pRecord.get();
        settings.pClock = &m_clock;
        settings.stateFile = kStateFile;
        m_pServer = std::make_unique<CTableServer>(settings);
        // Restoring comes before listening, so no client can enter while the tables are still
        // being brought back. The result is handed to the caller, since each of the three outcomes
        // is expected somewhere.
        const StateFileResult result = m_pServer->Restore();
        EXPECT_EQ(1, m_pServer->Listen(TABLESERVER_ANY_PORT));
        return result;
    }

    // Enters as a player, the zeroed request leaving the other fields at 0. pData receives the
    // reply's data, which during a round is the start info for his chair. The checks are EXPECTs
    // because ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<CTestClient> Enter(std::vector<uint8_t>* pData)
    {
        auto client = std::make_unique<CTestClient>(*m_pServer, GameCodec());
        EXPECT_EQ(1, client->Connect(Greeting()));
        EnterRequest enter{};
        enter.nUserId = kPlayer.nUserId;
        enter.nRoomId = kPlayer.nRoomId;
        enter.nTableNo = kPlayer.nTableNo;
        enter.nChair = kPlayer.nChair;
        uint32_t nCode = 0;
        EXPECT_EQ(1, client->Request(REQ_ENTER_GAME, BodyOf(enter), &nCode, pData));
        EXPECT_EQ(uint32_t(REPLY_ENTERED), nCode);
        return client;
    }

    // Null when the server has no such table. The server owns the table, so the pointer must not
    // be kept across a restart.
    CTableGame* Table() { return m_pServer->FindTable(kPlayer.nRoomId, kPlayer.nTableNo); }

    // The human plays nRoundsBefore whole rounds, then the next one until a
    // few of his decisions and some robot steps are behind him, the round
    // still running; then the server saves (as it does after every change).
    void PlayIntoTheRound(int nRoundsBefore = 0)
    {
        std::vector<uint8_t> none;
        auto client = Enter(&none);
        CHumanSeat seat(*client, m_clock, kPlayer, false, false);
        for (int r = 0; r < nRoundsBefore; ++r) {
            std::vector<uint8_t> result;
            seat.PlayRound(&result);
        }
        // The record also holds the discards of earlier rounds, so progress is counted from here:
        // with 20 lines already present, the loop waits for 26.
        const size_t nDiscards = RecordLinesOf(kRecordFile, "discard").size();
        // Decisions made in the earlier rounds must not count towards the three wanted in this
        // one.
        seat.m_nDecisions = 0;
        seat.PressStart();
        // Runs until both counts are reached, but for no more than 400 passes of 500 ms, or 200
        // seconds of manual time, so a stuck round fails the checks below and does not hang.
        for (int i = 0;
             i < 400 && (seat.m_nDecisions < 3 || RecordLinesOf(kRecordFile, "discard").size() < nDiscards + 6); ++i) {
            m_clock.Advance(500);
            seat.Pump();
            seat.Poll();
        }
        ASSERT_GE(seat.m_nDecisions, 3);
        ASSERT_TRUE(Table()->IsRoundRunning()) << "the round ended before the restart";
        // The save has to follow the last change, because the caller next takes the digest from
        // the live table and expects the file to give the same one.
        m_pServer->RunOnce(0);
    }

    CLogCapture m_log;
    // Shared by the servers before and after a restart, so time goes on and does not begin again.
    CManualRulesClock m_clock;
    std::unique_ptr<CRoundRecord> m_pRecord;
    std::unique_ptr<CTableServer> m_pServer;
};

// Cut in the first round, and in the second (the first one's result,
// scores and next banker then come back too).
TEST_F(TableRestoreTest, ASavedTableComesBackEqualAndItsRoundFinishes)
{
    for (int nRoundsBefore : {0, 1}) {
        SCOPED_TRACE(nRoundsBefore);
        // Without this the second pass would find the first pass's state file, and the start below
        // would not report a missing one.
        RemoveFiles();
        const int nRound = nRoundsBefore + 1;
        ASSERT_EQ(STATE_MISSING, StartServer());
        PlayIntoTheRound(nRoundsBefore);
        // The digest, the four chairs' views and the journal are copied out now, because the table
        // goes with its server.
        const uint32_t nDigest = Table()->GetDigest();
        std::vector<std::vector<uint8_t>> seen;
        for (int c = 0; c < 4; ++c)
            seen.push_back(Table()->StartInfoFor(c, 0));
        const std::vector<TableEntry> history = Table()->GetJournal();
        // The server dies; a line it wrote after its last save is not part of
        // what the saved table saw.
        m_pServer.reset();
        std::ofstream(kRecordFile, std::ios::app) << "draw 0 116\n";

        ASSERT_EQ(STATE_READ, StartServer()) << m_log.Text();
        ASSERT_NE(nullptr, Table());
        EXPECT_EQ(nDigest, Table()->GetDigest());
        EXPECT_TRUE(Table()->GetJournal() == history);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(seen[c], Table()->StartInfoFor(c, 0)) << "chair " << c;
        const std::string record = ReadAll(kRecordFile);
        const std::string restored = "restored " + std::to_string(nRound) + "\n";
        EXPECT_EQ(std::string::npos, record.find("draw 0 116"));
        // The mark must be the very last line: "restored 1" with its newline is 11 bytes, so in a
        // record of 1000 bytes it has to start at 989.
        EXPECT_EQ(record.size() - restored.size(), record.rfind(restored));

        // The player enters again, is given the running round and plays it out.
        std::vector<uint8_t> entered;
        auto client = Enter(&entered);
        EXPECT_EQ(seen[kPlayer.nChair], entered);
        CHumanSeat seat(*client, m_clock, kPlayer, false, false);
        // The seat takes up the running round from the reply's data. Pressing start, as for a new
        // round, would not fit here.
        seat.Restore(entered);
        ASSERT_EQ(1, PlayTogether({&seat}, m_clock));
        const RecordedTable table = ReadRoundRecord(ReadAll(kRecordFile));
        // The restored round must continue the one already in the record: after one earlier round
        // there are two in all, not three.
        ASSERT_EQ(static_cast<size_t>(nRound), table.rounds.size());
        std::array<int, 4> totals{};
        for (const RecordedRound& round : table.rounds) {
            EXPECT_EQ(std::vector<std::string>{}, CheckRound(round, kPlayer.nChair, kPlayer.nUserId));
            for (int c = 0; c < 4; ++c)
                totals[c] += round.deltas[c];
        }
        const std::vector<std::string>& events = table.rounds.back().events;
        // The events hold lines without their newline, so it is cut off before comparing.
        EXPECT_EQ(1, std::count(events.begin(), events.end(), restored.substr(0, restored.size() - 1)));
        // The scores after the result count the rounds before the restart.
        ASSERT_EQ(sizeof(ScoresHead) + 4 * sizeof(ScoreEntry), seat.m_scores.size());
        for (int c = 0; c < 4; ++c) {
            ScoreEntry entry;
            // The scores are raw bytes with no promise of alignment, so each entry is copied out.
            // Chair 2's entry starts two entries past the head.
            std::memcpy(&entry, seat.m_scores.data() + sizeof(ScoresHead) + c * sizeof entry, sizeof entry);
            EXPECT_EQ(totals[c], entry.nScore) << "chair " << c;
        }
    }
}

TEST_F(TableRestoreTest, AMissingOrRefusedFileStartsTheTablesAfresh)
{
    ASSERT_EQ(STATE_MISSING, StartServer());
    EXPECT_NE(std::string::npos, m_log.Text().find("no state file"));
    PlayIntoTheRound();
    const std::string saved = ReadAll(kStateFile);
    SavedServer state;
    std::string why;
    ASSERT_EQ(1, ParseServerState(saved, &state, &why)) << why;
    ASSERT_EQ(1u, state.tables.size());
    // A well-formed file whose history does not give the digest it names.
    ++state.tables[0].nDigest;
    // The first text has lost its check line and fails while being read. The second is formatted
    // anew with a valid check, so it fails only when its history is played back.
    const struct {
        const char* pszName;
        std::string text;
        const char* pszWhy;
    } cases[] = {
        {"cut short", saved.substr(0, saved.size() / 2), "cut short"},
        {"a history that does not play back", FormatServerState(state), "does not play back"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        // From the second case on, the previous server is still up here. The test relies on it
        // writing nothing to this file as it goes.
        WriteAll(kStateFile, c.text);
        // The log keeps growing over the cases, so only what this start adds is searched.
        const size_t nLog = m_log.Text().size();
        EXPECT_EQ(STATE_REFUSED, StartServer());
        const std::string log = m_log.Text().substr(nLog);
        EXPECT_NE(std::string::npos, log.find("is refused")) << log;
        EXPECT_NE(std::string::npos, log.find(c.pszWhy)) << log;
        EXPECT_EQ(nullptr, Table());
        EXPECT_EQ(c.text, ReadAll((std::string(kStateFile) + ".refused").c_str()));
        // The fresh table is saved as soon as it changes.
        std::vector<uint8_t> none;
        auto client = Enter(&none);
        m_pServer->RunOnce(0);
        SavedServer fresh;
        ASSERT_EQ(1, ParseServerState(ReadAll(kStateFile), &fresh, &why)) << why;
        ASSERT_EQ(1u, fresh.tables.size());
        // The one entry comes from the player entering. More would mean that something of the
        // refused history was kept.
        EXPECT_EQ(1u, fresh.tables[0].entries.size());
    }
}

// The values sit at the edges of the format: the largest 64-bit seed, the largest 32-bit tick, a
// negative request word, a deck path with a space, and a second table with neither deck nor
// entries. The malformed cases search for these values in the written text, so a change here needs
// a change there.
SavedServer SmallState()
{
    SavedServer state;
    state.nRecordBytes = 1234;
    SavedTable table;
    table.nRoomId = 7;
    table.nTableNo = 3;
    table.settings.nRobots = 3;
    table.settings.nSeed = 18446744073709551615ull;
    table.settings.nStepDelayMs = 20;
    table.settings.nHumanTimeoutMs = 30000;
    table.settings.deckFile = "/tmp/a deck.ini";
    table.nDigest = 0xfedcba98;
    OperationRequest discard = OperationRequest::Empty();
    discard.nChair = 1;
    discard.nCardCount = 1;
    discard.anCardList[0] = 42;
    discard.anHead[0] = -7;
    table.entries = {TableEntry::Of(ENTRY_SEAT, 1, 4321), TableEntry::Of(ENTRY_DISCARD, 1, 0, discard),
                     TableEntry::Of(ENTRY_EXIT_ANSWER, 2, 4321, 1), TableEntry::Of(ENTRY_TICK)};
    table.entries[1].nTick = 4294967295u;
    state.tables.push_back(table);
    SavedTable other = table;
    other.nTableNo = 4;
    other.settings.deckFile.clear();
    other.entries.clear();
    state.tables.push_back(other);
    return state;
}

TEST(TableStateFileTest, AStateReadsBackAsWritten)
{
    const SavedServer state = SmallState();
    SavedServer read;
    std::string why;
    ASSERT_EQ(1, ParseServerState(FormatServerState(state), &read, &why)) << why;
    EXPECT_EQ(state.nRecordBytes, read.nRecordBytes);
    // The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(state.tables.size(), read.tables.size());
    for (size_t t = 0; t < state.tables.size(); ++t) {
        const SavedTable &a = state.tables[t], &b = read.tables[t];
        EXPECT_EQ(a.nRoomId, b.nRoomId);
        EXPECT_EQ(a.nTableNo, b.nTableNo);
        EXPECT_EQ(a.settings.nRobots, b.settings.nRobots);
        EXPECT_EQ(a.settings.nSeed, b.settings.nSeed);
        EXPECT_EQ(a.settings.nStepDelayMs, b.settings.nStepDelayMs);
        EXPECT_EQ(a.settings.nHumanTimeoutMs, b.settings.nHumanTimeoutMs);
        EXPECT_EQ(a.settings.deckFile, b.settings.deckFile);
        EXPECT_EQ(a.nDigest, b.nDigest);
        EXPECT_TRUE(a.entries == b.entries);
    }
}

TEST(TableStateFileTest, CutCorruptOrMalformedFilesAreRefused)
{
    const std::string good = FormatServerState(SmallState());
    const std::string body = Unsealed(good);
    // Replaces the first match only and seals the result again. The EXPECT catches a pattern that
    // the written state no longer contains.
    const auto with = [&](const std::string& from, const std::string& to) {
        std::string changed = body;
        const size_t n = changed.find(from);
        EXPECT_NE(std::string::npos, n) << from;
        return Sealed(changed.replace(n, from.size(), to));
    };
    std::string flipped = good;
    // Turns over the lowest bit of the middle byte, as from '4' to '5', and leaves the old check
    // in place to expose it.
    flipped[good.size() / 2] ^= 0x01;
    // The cases up to the one with something after the check are left unsealed; the later ones
    // carry a valid check. In " 30000 4 " the numbers are the human timeout and the entry count,
    // so writing 5 promises an entry that is not there. Word 25 of a request is its card count.
    const struct {
        const char* pszName;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"the head alone", good.substr(0, 20)},
        {"cut in an entry", good.substr(0, good.find("discard") + 9)},
        {"cut in the check", good.substr(0, good.size() - 3)},
        {"a byte changed", flipped},
        {"something after the check", good + "x"},
        {"another kind of file", with("tableserver-state 1", "tableserver-state 2")},
        {"no record line", with("record 1234\n", "")},
        {"a table line of seven numbers", with(" 30000 4 ", " 4 ")},
        {"five robots", with("table 7 3 3 ", "table 7 3 5 ")},
        {"a negative room", with("table 7 3", "table -7 3")},
        {"a seed past 64 bits", with("18446744073709551615", "18446744073709551616")},
        {"a step of an hour", with(" 20 30000", " 3600000 30000")},
        {"more entries named than given", with(" 30000 4 ", " 30000 5 ")},
        {"no deck line", with("deck /tmp/a deck.ini\n", "")},
        {"an entry at chair 7", with("seat 0 1 4321", "seat 0 7 4321")},
        {"an entry of no kind", with("seat 0 1 4321", "sit 0 1 4321")},
        {"an entry with a word too many", with("tick 0 0 0 0", "tick 0 0 0 0 9")},
        {"a request word past the request", with(" r ", " r 90=1 ")},
        {"a discard without its request", with(" r ", " ")},
        {"a request of 65 cards", with("25=1", "25=65")},
        {"a tick past 32 bits", with("4294967295", "4294967296")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        SavedServer read;
        // A value no case contains, to show that a refused text leaves the caller's state as it
        // was.
        read.nRecordBytes = -5;
        std::string why;
        EXPECT_EQ(0, ParseServerState(c.text, &read, &why));
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(-5, read.nRecordBytes);
    }
}

}  // namespace
