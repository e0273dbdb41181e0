#pragma once
// The deployment key file beside the program ("vmbq.key"): the game
// connection's 128-byte key block, then the hall copy-data's. The blocks are
// made at install and never compiled in, logged or shown.

#include <cstdint>

enum { KEY_BLOCK_SIZE = 128 };

struct DeploymentKeys {
    uint8_t abGameKey[KEY_BLOCK_SIZE];  // game connection: its first 16 bytes are the AES key
    uint8_t abHallKey[KEY_BLOCK_SIZE];  // hall copy-data: likewise
};

// Reads both blocks from the file at pszPath (bytes past them are ignored).
// 1, or 0 with a log line (and pKeys zeroed) when the file is missing or
// shorter than the two blocks.
int ReadKeyFile(const char* pszPath, DeploymentKeys* pKeys);

// ReadKeyFile of "vmbq.key" in the program's folder.
int LoadDeploymentKeys(DeploymentKeys* pKeys);
