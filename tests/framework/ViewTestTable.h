/*
 * Fills CHallRecords through the same SetEnterGameData that takes the hall's block, so the test
 * table has to satisfy its checks.
 */
#pragma once
// A table for the chat and player list tests: room "四色牌"/"一号房" table 4,
// players 101 "甲" (nickname "阿甲"), 102 "乙" (highlighted), 103 "丙",
// watcher 201 "丁" watching chair 1.

#include "framework/HallRecords.h"

#include <cstring>
#include <vector>

inline UserRecord TestUser(int nUserId, const char* pszName, int nChair, int bLookOn)
{
    UserRecord user = {};
    user.nUserId = nUserId;
    std::strcpy(user.szName, pszName);
    user.nChair = nChair;
    user.bLookOn = bLookOn;
    // Derived from the id, so a test can work out the expected cell: user 101 has score 1010 and
    // silver 10100.
    user.nScore = nUserId * 10;
    user.nSilver = nUserId * 100;
    std::strcpy(user.szLevel, "新手");
    return user;
}

inline void LoadTestTable(CHallRecords& records, uint32_t dwRoomFlags = 0)
{
    RoomInfo room = {};
    room.dwFlags = dwRoomFlags;
    std::strcpy(room.szGameName, "四色牌");
    std::strcpy(room.szRoomName, "一号房");
    TableInfo table = {};
    table.nPlayerCount = 3;
    table.nWatcherCount = 1;
    // Players come first, each at the index of his chair, and watchers follow; the counts above
    // must match this array.
    UserRecord users[] = {TestUser(101, "甲", 0, 0), TestUser(102, "乙", 1, 0), TestUser(103, "丙", 2, 0),
                          TestUser(201, "丁", 1, 1)};
    std::strcpy(users[0].szNickName, "阿甲");
    users[1].dwFlags = USER_FLAG_HIGHLIGHTED;
    std::vector<uint8_t> block(sizeof room + sizeof table + sizeof users);
    std::memcpy(block.data(), &room, sizeof room);
    std::memcpy(block.data() + sizeof room, &table, sizeof table);
    std::memcpy(block.data() + sizeof room + sizeof table, users, sizeof users);
    // Own user 101, chair 0 and no watching have to agree with the first record, or the block is
    // refused and the records stay unfilled.
    records.SetEnterGameData(block.data(), block.size(), 101, 0, 0);
}
