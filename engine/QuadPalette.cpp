/*
 * Checks all sizes of the .quad bytes before the first write, so a failed load cannot leave a
 * half-replaced palette.
 */
#include "engine/QuadPalette.h"

#include <algorithm>
#include <cstring>

#include "engine/EngineSupport.h"

int CGlobalPalette::CopyFrom(const uint8_t* pData, size_t nSize)
{
    if (!pData)
        return 0;
    if (nSize < size_t(QUAD_HEADER_SIZE)) {
        WriteGameLog("quad:调色板数据长度%u不足文件头!", unsigned(nSize));
        return 0;
    }
    // Low byte first: 2C 01 gives 300, cut to 256, so 768 colour bytes must follow.
    const int nCount = std::min(pData[32] | pData[33] << 8, IMAGE_PALETTE_ENTRIES);
    const size_t nBytes = size_t(nCount) * 3;
    // The subtraction cannot wrap, as nSize covers the header here.
    if (nSize - QUAD_HEADER_SIZE < nBytes) {
        WriteGameLog("quad:调色板声明%d色,数据不足!", nCount);
        return 0;
    }
    memcpy(m_szName, pData, IMAGE_PALETTE_NAME_LEN);
    m_szName[IMAGE_PALETTE_NAME_LEN] = 0;
    m_nCount = nCount;
    memcpy(m_RGB, pData + QUAD_HEADER_SIZE, nBytes);
    return 1;
}
