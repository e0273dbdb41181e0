/*
 * Reads both key blocks into a local buffer first, so the caller's struct gets key bytes only
 * after the whole pair has been read.
 */
#include "support/KeyFile.h"

#include "support/FileUtil.h"
#include "support/Log.h"

#include <cstring>
#include <string>

int ReadKeyFile(const char* pszPath, DeploymentKeys* pKeys)
{
    std::memset(pKeys, 0, sizeof *pKeys);
    std::FILE* pFile = OpenFile(pszPath, "rb");
    if (!pFile) {
        ZkmLog("key file %s cannot be opened", pszPath);
        return 0;
    }
    uint8_t abBlocks[2 * KEY_BLOCK_SIZE];
    const size_t nRead = std::fread(abBlocks, 1, sizeof abBlocks, pFile);
    std::fclose(pFile);
    // fread returns less than asked at the end of the file and on a read error alike. Both end
    // here, with pKeys still zero from the memset at the top.
    if (nRead != sizeof abBlocks) {
        ZkmLog("key file %s is short: %u of %u bytes", pszPath, unsigned(nRead),
               unsigned(sizeof abBlocks));
        std::memset(abBlocks, 0, sizeof abBlocks);
        return 0;
    }
    std::memcpy(pKeys->abGameKey, abBlocks, KEY_BLOCK_SIZE);
    std::memcpy(pKeys->abHallKey, abBlocks + KEY_BLOCK_SIZE, KEY_BLOCK_SIZE);
    std::memset(abBlocks, 0, sizeof abBlocks);
    return 1;
}

int LoadDeploymentKeys(DeploymentKeys* pKeys)
{
    char szDir[260];
    if (!GetExeDir(szDir)) {
        // ReadKeyFile is not reached on this path, so pKeys has to be zeroed here to keep the same
        // result on failure.
        std::memset(pKeys, 0, sizeof *pKeys);
        ZkmLog("key file: the program's folder is unknown");
        return 0;
    }
    return ReadKeyFile((std::string(szDir) + "vmbq.key").c_str(), pKeys);
}
