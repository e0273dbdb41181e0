/*
 * Collects named resources and lays them out as one pack. Write first reserves the header and the
 * whole index as zeros, then appends the data and fills in the entries as it goes, so the offset
 * of an entry is the size of the output just before its data is added.
 */
#include "assets/PackWriter.h"

#include <string>

#include "engine/EngineHash.h"
#include "engine/EngineSupport.h"
#include "engine/PackFormat.h"
#include "engine/ResourceKinds.h"

int CPackWriter::Add(const char* szFileName, const ByteVector& data)
{
    if (data.empty())
        return 0;
    m_resources.push_back({szFileName, data});
    return 1;
}

ByteVector CPackWriter::Write() const
{
    const uint32_t nCount = uint32_t(m_resources.size());
    ByteVector out(PACK_HEADER_SIZE + nCount * PACK_ENTRY_SIZE, 0);
    WritePackU32(&out[PACK_WALK_COUNT_OFFSET], nCount);
    WritePackU32(&out[PACK_STORED_COUNT_OFFSET], nCount);
    for (uint32_t i = 0; i < nCount; ++i) {
        const Resource& res = m_resources[i];
        char szName[ENGINE_MAX_PATH], szExt[ENGINE_MAX_PATH];
        SplitPathName(res.strFileName.c_str(), szName);
        SplitPathExt(res.strFileName.c_str(), szExt);
        const std::string strKey = std::string(szName) + KindTextOfExtension(szExt);
        const ResourceKeys keys = MakeResourceKeys(strKey.c_str());
        const PackEntry entry = {keys.nKey1, keys.nKey2, keys.nKey3, uint32_t(out.size()),
                                 uint32_t(res.data.size()), HashStringRS(szExt), 0, 0};
        // The address is worked out anew for each entry, because the insert below may move the
        // buffer.
        EncodePackEntry(entry, &out[PACK_HEADER_SIZE + i * PACK_ENTRY_SIZE]);
        out.insert(out.end(), res.data.begin(), res.data.end());
    }
    return out;
}
