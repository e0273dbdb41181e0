#pragma once
// The machine identifier the client gives the game server: the hexadecimal
// digits of the computer's Ethernet addresses, or, on a computer without
// one, a random identifier made once and remembered in the launcher ini
// ("mpwt.ini" in the system folder, section "SYSTEM", key "UniqueID").
// The platform supplies the adapters and the ini (support/win/MachineId.h).

#include "platform/mfc/core/Types.h"

enum {
    ADAPTER_BUFFER_SIZE = 128,  // Ethernet addresses back to back, zero-filled
    MACHINE_ID_SIZE = 32,       // the identifier's buffer, NUL included
    MACHINE_ID_ADAPTER_DIGITS = 31,
};

class IMachineIdSource {
public:
    virtual ~IMachineIdSource() = default;
    // Copies the Ethernet adapters' addresses into pBuffer (ADAPTER_BUFFER_SIZE
    // bytes, zeroed by the caller); their count, 0 for none, -1 when the
    // adapter list cannot be read.
    virtual int GetEthernetAddresses(BYTE* pBuffer) = 0;
    // The remembered identifier into pszOut (MACHINE_ID_SIZE bytes); empty
    // when there is none or it does not fit.
    virtual void ReadUniqueId(char* pszOut) = 0;
    // 1 when the identifier was remembered.
    virtual int WriteUniqueId(const char* pszId) = 0;
};

// Fills pszOut (MACHINE_ID_SIZE bytes) with the identifier. pszMadeId
// (MACHINE_ID_SIZE bytes, empty at first) keeps an identifier made at random
// for the rest of the process, so a launcher ini that cannot be written does
// not give every call a new identity.
void ComputeMachineID(IMachineIdSource& source, char* pszMadeId, char* pszOut);

// "<system folder>\mpwt.ini" into pszOut (MAX_PATH bytes); 0, with an empty
// pszOut and a log line, when it does not fit.
int MakeLauncherIniPath(const char* pszSystemDir, char* pszOut);
