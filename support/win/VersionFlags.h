#pragma once
// The Windows version as a word of flag bits. Callers ask only whether the
// word is below VERSION_FLAGS_NT_LINE: a system of the Windows 95 line.

#include <windows.h>

enum {
    VERSION_WIN32S = 0x1,
    VERSION_WIN95 = 0x2,
    VERSION_WIN98 = 0x4,
    VERSION_WINME = 0x8,
    VERSION_NT4_OR_LOWER = 0x10,
    VERSION_NT50 = 0x20,
    VERSION_NT51 = 0x40,
    VERSION_NT60 = 0x80,
    VERSION_NT61 = 0x100,
    VERSION_NT_ABOVE_6 = 0x10000000,
    VERSION_PRODUCT_WINNT = 0x10000,
    VERSION_PRODUCT_WORKSTATION = 0x20000,
    VERSION_PRODUCT_SERVER = 0x40000,
    VERSION_PRODUCT_DOMAIN_CONTROLLER = 0x80000,
    VERSION_FLAGS_NT_LINE = 0x10,
};

// Sets *out to the flag word of the running system; 0 (with *out 0) when the
// version cannot be read.
int GetWindowsVersionFlags(DWORD* out);

// The parts of the word, from the version record's fields.
DWORD VersionBits(DWORD platformId, DWORD major, DWORD minor);
DWORD ProductTypeBits(BYTE productType);           // extended record's product type
DWORD RegistryProductBits(const wchar_t* productType); // "ProductType" value of the registry
