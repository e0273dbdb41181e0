// One round of four robots and what a player at one of the chairs would
// receive during it: the notification ids and bodies in order, from the
// start record to the scores. A seeded round (or a prepared deal) gives the
// same stream every time, so tests of the table scene can replay real
// rounds; `tableserver --dump-chair N` prints one, a line per notification.
#pragma once

#include "standins/tableserver/TableGame.h"

#include <cstdint>
#include <string>
#include <vector>

struct TableNotification {
    uint32_t nId;
    std::vector<uint8_t> body;
};

// Plays the round of settings (seed, deck file; its robots and delay are
// overridden) and returns the notifications for nChair. The record, when
// given, receives the round as the server writes it.
std::vector<TableNotification> PlayRobotRound(const TableSettings& settings, int nChair,
                                              CRoundRecord* pRecord = nullptr);

// "<id> <body as hex>", the line --dump-chair prints.
std::string FormatNotification(const TableNotification& notification);
