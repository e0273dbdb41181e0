/*
 * Collects the hardware addresses and launcher ini values behind the machine identifier, and the
 * platform's paths. GetMachineID passes ComputeMachineID a source object whose methods lead back
 * to the functions here. Each access to the ini first asks GetLauncherIniPath for the file and
 * gives up without one. Values are read through ReadLauncherValue, which checks their length.
 */
#include "support/win/MachineId.h"

#include "platform/mfc/win/TextConv.h"
#include "support/Log.h"
#include "support/StringUtil.h"

#include <cstring>
#include <vector>

namespace {

const wchar_t kSection[] = L"SYSTEM";

// A value of the launcher ini into out, refused (empty, with a log line)
// when it is longer than nMaxBytes: a cut value would name something else.
CString ReadLauncherValue(const wchar_t* pszKey, int nMaxBytes)
{
    char iniPath[MAX_PATH];
    if (!GetLauncherIniPath(iniPath))
        return CString();
    wchar_t value[1024];
    const DWORD n = GetPrivateProfileStringW(kSection, pszKey, L"", value, sizeof value / sizeof value[0],
                                             GbkToWide(iniPath).c_str());
    const CString text = WideToGbk(value, static_cast<int>(n));
    // A value cut to this buffer comes back as 1023 units, and the test accepts at most 1021. The
    // byte length is checked as well, because one UTF-16 unit can take two bytes in GBK.
    if (n + 2 < sizeof value / sizeof value[0] && text.GetLength() <= nMaxBytes)
        return text;
    ZkmLog("a value of the launcher ini is longer than %d bytes and is ignored", nMaxBytes);
    return CString();
}

class CLauncherIniSource : public IMachineIdSource {
public:
    // The leading :: selects the free function; without it the method would call itself.
    int GetEthernetAddresses(BYTE* pBuffer) override { return ::GetEthernetAddresses(pBuffer); }
    void ReadUniqueId(char* pszOut) override
    {
        // A stored identifier of MACHINE_ID_SIZE bytes or more is read as empty.
        CopyStringN(pszOut, ReadLauncherValue(L"UniqueID", MACHINE_ID_SIZE - 1), -1);
    }
    int WriteUniqueId(const char* pszId) override
    {
        char iniPath[MAX_PATH];
        return GetLauncherIniPath(iniPath) &&
               WritePrivateProfileStringW(kSection, L"UniqueID", GbkToWide(pszId).c_str(),
                                          GbkToWide(iniPath).c_str());
    }
};

} // namespace

void GetMachineID(char* pszOut)
{
    // Static, so it starts out as zeros and keeps its content from one call to the next.
    static char s_madeId[MACHINE_ID_SIZE];
    CLauncherIniSource source;
    ComputeMachineID(source, s_madeId, pszOut);
}

int PackEthernetAddresses(const IP_ADAPTER_INFO* pList, BYTE* pBuffer)
{
    int nCount = 0;
    UINT nUsed = 0;
    for (const IP_ADAPTER_INFO* p = pList; p; p = p->Next) {
        const UINT nLength = p->AddressLength;
        // A skipped adapter does not end the walk, so a later one may still be packed. With 6-byte
        // addresses the second lands at offset 6.
        if (p->Type != MIB_IF_TYPE_ETHERNET || nLength > MAX_ADAPTER_ADDRESS_LENGTH ||
            nUsed + nLength > ADAPTER_BUFFER_SIZE)
            continue;
        std::memcpy(pBuffer + nUsed, p->Address, nLength);
        nUsed += nLength;
        ++nCount;
    }
    return nCount;
}

int GetEthernetAddresses(BYTE* pBuffer)
{
    ULONG nSize = 0;
    // This call has no buffer and just asks for the size. ERROR_NO_DATA means there are no
    // adapters, which counts as 0 and not as a failure.
    if (GetAdaptersInfo(nullptr, &nSize) == ERROR_NO_DATA)
        return 0;
    std::vector<BYTE> list(nSize ? nSize : 1);
    auto* pList = reinterpret_cast<IP_ADAPTER_INFO*>(list.data());
    // If the list has outgrown the size just reported, the second call fails and the result is -1.
    if (nSize == 0 || GetAdaptersInfo(pList, &nSize) != ERROR_SUCCESS)
        return -1;
    return PackEthernetAddresses(pList, pBuffer);
}

int GetLauncherIniPath(char* pszOut)
{
    pszOut[0] = '\0';
    wchar_t dir[MAX_PATH];
    const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
    // A result above MAX_PATH is the size needed, not a length written, so dir must not be used
    // then.
    if (n == 0 || n >= MAX_PATH)
        return 0;
    return MakeLauncherIniPath(WideToGbk(dir, static_cast<int>(n)), pszOut);
}

CString GetPlatformExePath()
{
    return ReadLauncherValue(L"ExePath", MAX_PATH - 1);
}

CString GetPlatformDir()
{
    const CString path = GetPlatformExePath();
    char dir[MAX_PATH];
    if (path.IsEmpty() || !SplitPathParts(path, PATH_DRIVE | PATH_DIR, dir))
        return CString();
    return CString(dir);
}
