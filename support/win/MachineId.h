#pragma once
// The machine identifier and the platform's paths from the launcher ini,
// on Windows: adapters through IP Helper, the ini through the profile
// functions, random identifiers from RPC UUIDs (support/UniqueId.h).

#include "platform/mfc/core/CString.h"
#include "support/MachineId.h"

#include <winsock2.h>
#include <iphlpapi.h>

// Fills pszOut (MACHINE_ID_SIZE bytes) with the machine identifier.
void GetMachineID(char* pszOut);

// The hardware addresses of the Ethernet adapters, back to back, into
// pBuffer (ADAPTER_BUFFER_SIZE bytes); their count, 0 for none, -1 when the
// adapter list cannot be read.
int GetEthernetAddresses(BYTE* pBuffer);
// The same walk over a list the system gave: addresses that no longer fit
// are left out and not counted.
int PackEthernetAddresses(const IP_ADAPTER_INFO* pList, BYTE* pBuffer);

// "<system folder>\mpwt.ini" into pszOut (MAX_PATH bytes); 0 when unknown or too long.
int GetLauncherIniPath(char* pszOut);
// "ExePath" of section "SYSTEM": the hall's executable (at most 259 bytes;
// empty when missing or longer).
CString GetPlatformExePath();
// Its drive and folder with the trailing backslash; empty for an empty path.
CString GetPlatformDir();
