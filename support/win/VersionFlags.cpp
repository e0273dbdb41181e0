/*
 * Condenses the Windows version into a word with at most one version bit and one product bit.
 * GetWindowsVersionFlags tries the extended version record first and falls back to the plain one,
 * taking the product type from the registry in that case. The mapping functions depend on their
 * arguments alone. A combination they do not know adds no bit and is not treated as an error.
 */
#include "support/win/VersionFlags.h"

#include <cwchar>

namespace {

// The product type as the registry names it, for systems whose version query
// has no extended record. Empty when it cannot be read.
void ReadRegistryProductType(wchar_t* value, DWORD capacity)
{
    value[0] = L'\0';
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\ProductOptions", 0,
                      KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return;
    DWORD type = 0;
    // One character is held back for the terminator, since a registry string may be stored without
    // one. With a capacity of 32 at most 62 bytes are read, so the terminator goes to index 31 at
    // the latest.
    DWORD bytes = (capacity - 1) * sizeof(wchar_t);
    if (RegQueryValueExW(key, L"ProductType", nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes) ==
            ERROR_SUCCESS &&
        type == REG_SZ)
        value[bytes / sizeof(wchar_t)] = L'\0';
    else
        value[0] = L'\0';
    RegCloseKey(key);
}

} // namespace

DWORD VersionBits(DWORD platformId, DWORD major, DWORD minor)
{
    switch (platformId) {
    case VER_PLATFORM_WIN32s:
        return VERSION_WIN32S;
    case VER_PLATFORM_WIN32_WINDOWS:
        if (major == 4 && minor == 0)
            return VERSION_WIN95;
        if (minor == 10)
            return VERSION_WIN98;
        if (minor == 90)
            return VERSION_WINME;
        return 0;
    case VER_PLATFORM_WIN32_NT:
        if (major <= 4)
            return VERSION_NT4_OR_LOWER;
        // The order of the tests matters: after 4 and lower, above 6, and 5, the last line is left
        // with major 6 alone. There 6.1 gives VERSION_NT61 and 6.2 gives no version bit.
        if (major > 6)
            return VERSION_NT_ABOVE_6;
        if (major == 5)
            return minor == 0 ? VERSION_NT50 : minor == 1 ? VERSION_NT51 : 0;
        return minor == 0 ? VERSION_NT60 : minor == 1 ? VERSION_NT61 : 0;
    default:
        return 0;
    }
}

DWORD ProductTypeBits(BYTE productType)
{
    switch (productType) {
    case VER_NT_WORKSTATION:
        return VERSION_PRODUCT_WORKSTATION;
    case VER_NT_SERVER:
        return VERSION_PRODUCT_SERVER;
    case VER_NT_DOMAIN_CONTROLLER:
        return VERSION_PRODUCT_DOMAIN_CONTROLLER;
    default:
        return 0;
    }
}

DWORD RegistryProductBits(const wchar_t* productType)
{
    // The comparison ignores case; an empty string, left by a failed registry read, matches
    // neither name and gives 0.
    if (_wcsicmp(productType, L"WINNT") == 0)
        return VERSION_PRODUCT_WINNT;
    if (_wcsicmp(productType, L"SERVERNT") == 0)
        return VERSION_PRODUCT_SERVER;
    return 0;
}

int GetWindowsVersionFlags(DWORD* out)
{
    *out = 0;
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof info;
    // The size field tells GetVersionExW which record it was given. A system that does not know
    // the extended one fails this call, and the next attempt offers the shorter size.
    const bool extended = GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)) != FALSE;
    if (!extended) {
        info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
        if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)))
            return 0;
    }
    DWORD flags = VersionBits(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion);
    if (extended) {
        flags |= ProductTypeBits(info.wProductType);
    } else {
        wchar_t productType[32];
        ReadRegistryProductType(productType, sizeof productType / sizeof productType[0]);
        flags |= RegistryProductBits(productType);
    }
    *out = flags;
    return 1;
}
