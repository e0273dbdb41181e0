#pragma once
// Test helper: the bytes of a resource pack, built entry by entry, and the
// files the tests read them from.

#include "engine/EngineHash.h"
#include "engine/PackFormat.h"
#include "engine/ResourceKinds.h"

#include <cstdio>
#include <string>
#include <vector>

class CPackBuilder
{
public:
    // A resource file pszName + pszExt (lower case) with its keys as a pack
    // writer computes them.
    void Add(const std::string& strName, const char* pszExt, const std::string& strData)
    {
        std::string strKey = strName + KindTextOfExtension(pszExt);
        AddWithKeys(MakeResourceKeys(strKey.c_str()), pszExt, strData);
    }

    // An entry whose keys need not belong to any name.
    void AddWithKeys(ResourceKeys keys, const char* pszExt, const std::string& strData)
    {
        m_arrEntries.push_back({ keys.nKey1, keys.nKey2, keys.nKey3, 0,
                                 static_cast<uint32_t>(strData.size()), HashStringRS(pszExt), 0, 0 });
        m_arrData.push_back(strData);
    }

    // Header, index and data, the data in entry order behind the index.
    std::string Bytes() const
    {
        const uint32_t nCount = static_cast<uint32_t>(m_arrEntries.size());
        std::string strBytes(PACK_HEADER_SIZE + nCount * PACK_ENTRY_SIZE, '\0');
        unsigned char* pBytes = reinterpret_cast<unsigned char*>(&strBytes[0]);
        WritePackU32(pBytes + PACK_WALK_COUNT_OFFSET, nCount);
        WritePackU32(pBytes + PACK_STORED_COUNT_OFFSET, nCount);
        uint32_t nOffset = static_cast<uint32_t>(strBytes.size());
        for (uint32_t i = 0; i < nCount; ++i)
        {
            PackEntry entry = m_arrEntries[i];
            entry.nOffset = nOffset;
            EncodePackEntry(entry, pBytes + PACK_HEADER_SIZE + i * PACK_ENTRY_SIZE);
            nOffset += entry.nSize;
        }
        for (const std::string& strData : m_arrData)
            strBytes += strData;
        return strBytes;
    }

private:
    std::vector<PackEntry> m_arrEntries;
    std::vector<std::string> m_arrData;
};

// Byte position of a field (0 key 1 ... 4 size, 5 extension hash) of entry i.
inline size_t PackFieldPos(uint32_t nEntry, uint32_t nField)
{
    return PACK_HEADER_SIZE + nEntry * PACK_ENTRY_SIZE + nField * 4;
}

inline void PatchU32(std::string& strBytes, size_t nPos, uint32_t nValue)
{
    WritePackU32(reinterpret_cast<unsigned char*>(&strBytes[nPos]), nValue);
}

inline void WriteTestFile(const std::string& strPath, const std::string& strBytes)
{
    FILE* pFile = fopen(strPath.c_str(), "wb");
    if (pFile)
    {
        fwrite(strBytes.data(), 1, strBytes.size(), pFile);
        fclose(pFile);
    }
}
