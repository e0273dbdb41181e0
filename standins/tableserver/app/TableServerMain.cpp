// tableserver [port] [--robots N] [--step-ms N] [--record FILE] [--key FILE]
//             [--seed N] [--deck FILE] [--state FILE] [--dump-chair C]
//
// The stand-in game server: listens on 127.0.0.1 (the given port, or 21407
// and the ports after it while busy), reads the game connection key from the
// key file (default: vmbq.key beside the program) and appends the record of
// every round to FILE (default: tableserver-rounds.txt beside the program).
// Robots fill N chairs of every table (default 3; the others wait for
// humans); each robot step waits the step delay (default 600 ms). --deck
// names a prepared deal (the rules engine's test deck file). --state keeps
// the tables in FILE whenever they change and, when FILE holds them at the
// start, brings them back as they were (a file that does not read is
// refused, and the tables start afresh). Runs until SIGINT or SIGTERM.
//
// --dump-chair C plays one round of four robots instead and prints what a
// player at chair C receives, a line "<id> <body as hex>" per notification.
#include "net/CodecStage.h"
#include "rules/RandomSource.h"
#include "standins/tableserver/RoundStream.h"
#include "standins/tableserver/TableServer.h"
#include "support/FileUtil.h"
#include "support/KeyFile.h"
#include "support/Log.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

volatile std::sig_atomic_t g_bStop = 0;

void OnSignal(int) { g_bStop = 1; }

struct Options {
    int nPort = 0;
    std::string record;
    std::string key;
    std::string deck;
    std::string state;
    uint64_t nSeed = 0;
    bool bSeed = false;
    uint32_t nStepMs = 600;
    int nRobots = 3;
    int nDumpChair = -1;
};

bool ReadNumber(const char* pszText, unsigned long long nMax, unsigned long long* pOut)
{
    char* pEnd = nullptr;
    errno = 0;
    const unsigned long long n = std::strtoull(pszText, &pEnd, 10);
    if (errno != 0 || pEnd == pszText || *pEnd != '\0' || n > nMax)
        return false;
    *pOut = n;
    return true;
}

bool ParseOptions(int argc, char** argv, Options* pOptions)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        unsigned long long n = 0;
        const bool bHasValue = i + 1 < argc;
        if (arg == "--record" && bHasValue) {
            pOptions->record = argv[++i];
        } else if (arg == "--key" && bHasValue) {
            pOptions->key = argv[++i];
        } else if (arg == "--deck" && bHasValue) {
            pOptions->deck = argv[++i];
        } else if (arg == "--state" && bHasValue) {
            pOptions->state = argv[++i];
        } else if (arg == "--robots" && bHasValue && ReadNumber(argv[++i], 3, &n)) {
            pOptions->nRobots = static_cast<int>(n);
        } else if (arg == "--dump-chair" && bHasValue && ReadNumber(argv[++i], 3, &n)) {
            pOptions->nDumpChair = static_cast<int>(n);
        } else if (arg == "--seed" && bHasValue && ReadNumber(argv[++i], ~0ull, &n)) {
            pOptions->nSeed = n;
            pOptions->bSeed = true;
        } else if (arg == "--step-ms" && bHasValue && ReadNumber(argv[++i], 60000, &n)) {
            pOptions->nStepMs = static_cast<uint32_t>(n);
        } else if (arg[0] != '-' && ReadNumber(argv[i], 65535, &n) && n > 0) {
            pOptions->nPort = static_cast<int>(n);
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr, "usage: tableserver [port] [--robots N] [--step-ms N] [--record FILE] [--key FILE]\n"
                             "                   [--seed N] [--deck FILE] [--state FILE] [--dump-chair C]\n");
        return 2;
    }
    ZkmLogInit("TableServer", 0);
    CSteadyRulesClock clock;
    TableSettings table;
    table.nSeed = options.nSeed;
    if (!options.bSeed && !ReadSystemRandom(&table.nSeed, sizeof table.nSeed))
        table.nSeed = clock.GetTickCount();
    table.nStepDelayMs = options.nStepMs;
    table.nRobots = options.nRobots;
    table.deckFile = options.deck;
    if (options.nDumpChair >= 0) {
        CRoundRecord record;
        if (!options.record.empty())
            record.Open(options.record.c_str());
        for (const TableNotification& note : PlayRobotRound(table, options.nDumpChair, &record))
            std::printf("%s\n", FormatNotification(note).c_str());
        ZkmLogTerm();
        return 0;
    }
    static DeploymentKeys keys;
    if (options.key.empty() ? !LoadDeploymentKeys(&keys) : !ReadKeyFile(options.key.c_str(), &keys)) {
        std::fprintf(stderr, "tableserver: cannot read the key file\n");
        return 1;
    }
    if (options.record.empty()) {
        char szDir[4096];
        options.record = std::string(GetExeDir(szDir) ? szDir : "") + "tableserver-rounds.txt";
    }
    CRoundRecord record;
    record.Open(options.record.c_str());
    ServerSettings settings;
    settings.codec.pKey = keys.abGameKey;
    settings.codec.nCipherMode = CODEC_MODE_AES;
    settings.table = table;
    settings.pRecord = &record;
    settings.pClock = &clock;
    settings.stateFile = options.state;
    CTableServer server(settings);
    const StateFileResult restored = server.Restore();
    if (!server.Listen(options.nPort)) {
        std::fprintf(stderr, "tableserver: cannot listen\n");
        return 1;
    }
    std::printf("tableserver listening on 127.0.0.1:%d, round record %s\n", server.GetPort(),
                options.record.c_str());
    if (!options.state.empty())
        std::printf("tableserver state %s: %s\n", options.state.c_str(),
                    restored == STATE_READ ? "tables restored" : restored == STATE_REFUSED ? "refused, fresh tables"
                                                                                        : "fresh tables");
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_bStop)
        server.RunOnce(100);
    ZkmLogTerm();
    return 0;
}
