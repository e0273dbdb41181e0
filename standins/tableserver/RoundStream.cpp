/*
 * Plays one round with neither people nor real time: four robots act on a clock moved by hand,
 * while a collector added as a watcher keeps what it is sent.
 */
#include "standins/tableserver/RoundStream.h"

#include "rules/RulesClock.h"

namespace {

class CCollector : public ITableOutput {
public:
    void OnTableNotify(uint32_t nId, const std::vector<uint8_t>& body) override { notes.push_back({nId, body}); }
    std::vector<TableNotification> notes;
};

} // namespace

std::vector<TableNotification> PlayRobotRound(const TableSettings& settings, int nChair, CRoundRecord* pRecord)
{
    TableSettings robots = settings;
    robots.nRobots = kChairCount;
    robots.nStepDelayMs = 0;
    CRoundRecord noRecord;
    CManualRulesClock clock;
    CTableGame table(robots, pRecord ? pRecord : &noRecord, &clock);
    // A watcher allowed to see the chair's cards hears what its player would.
    CCollector collector;
    // Must come before StartRound, which sends the start record.
    table.AddWatcher(&collector, 0, nChair, 1);
    if (table.StartRound()) {
        // Robots never wait for anyone but the engine's claim window.
        for (int i = 0; i < 100 && table.IsRoundRunning(); ++i) {
            clock.Advance(20000);
            table.OnTick();
        }
    }
    return collector.notes;
}

std::string FormatNotification(const TableNotification& notification)
{
    static const char kHex[] = "0123456789abcdef";
    std::string line = std::to_string(notification.nId) + " ";
    for (uint8_t b : notification.body) {
        // The high half comes first: 0xa7 gives "a7".
        line += kHex[b >> 4];
        line += kHex[b & 15];
    }
    return line;
}
