/*
 * Tries the sources of an identifier in turn: the adapter addresses, the remembered text, then the
 * random one in pszMadeId, which is made only while that buffer is empty.
 */
#include "support/MachineId.h"

#include "support/Log.h"
#include "support/StringUtil.h"
#include "support/UniqueId.h"

#include <cstdio>
#include <cstring>

void ComputeMachineID(IMachineIdSource& source, char* pszMadeId, char* pszOut)
{
    BYTE addresses[ADAPTER_BUFFER_SIZE] = {};
    if (source.GetEthernetAddresses(addresses) >= 1) {
        CString digits;
        BytesToHex(addresses, sizeof addresses, digits);
        // The whole zero-filled buffer was converted, so there are always enough digits to copy. A
        // single 6-byte address gives its 12 digits followed by 19 zeros.
        std::memcpy(pszOut, digits.GetString(), MACHINE_ID_ADAPTER_DIGITS);
        pszOut[MACHINE_ID_ADAPTER_DIGITS] = '\0';
        return;
    }
    pszOut[0] = '\0';
    source.ReadUniqueId(pszOut);
    if (*TrimSpaces(pszOut))
        return;
    if (!pszMadeId[0] && !MakeUniqueId(pszMadeId)) {
        ZkmLog("no machine identifier: the system's random source failed");
        // TrimSpaces has left pszOut empty by now, so the caller gets an empty identifier.
        return;
    }
    CopyStringN(pszOut, pszMadeId, -1);
    if (!source.WriteUniqueId(pszOut))
        ZkmLog("the launcher ini cannot remember the machine identifier; it holds for this run only");
}

int MakeLauncherIniPath(const char* pszSystemDir, char* pszOut)
{
    const int n = std::snprintf(pszOut, MAX_PATH, "%s\\mpwt.ini", pszSystemDir);
    if (n > 0 && n < MAX_PATH)
        return 1;
    pszOut[0] = '\0';
    ZkmLog("the launcher ini's path does not fit a path buffer");
    return 0;
}
