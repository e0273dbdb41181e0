/*
 * Manages the data block a RequestRecord owns and converts records to and from message plaintext.
 * Copying and reading both replace the block through SetRequestData, which keeps pointer and
 * length in step. Writing and reading use the same layout, so what one produces the other accepts.
 */
#include "net/RequestRecord.h"

#include "net/Wire.h"

#include <cstring>

// Leaves nDataLen as it was; a caller that keeps using the record must reset it. The null pointer
// makes a second call harmless.
void FreeRequestData(RequestRecord* pRecord)
{
    delete[] pRecord->pData;
    pRecord->pData = nullptr;
}

void DeleteRequestRecord(RequestRecord* pRecord)
{
    if (!pRecord)
        return;
    FreeRequestData(pRecord);
    delete pRecord;
}

// Replaces the record's data block by a copy of n bytes.
static void SetRequestData(RequestRecord* pRecord, const uint8_t* pSource, int32_t n)
{
    // The old block goes first, so pSource must not point into it.
    FreeRequestData(pRecord);
    pRecord->nDataLen = n;
    if (n > 0) {
        pRecord->pData = new uint8_t[n];
        std::memcpy(pRecord->pData, pSource, n);
    }
}

int CopyRequestRecord(RequestRecord* pDest, const RequestRecord* pSource)
{
    // Copying a record onto itself would free the block before reading it.
    if (pDest == pSource)
        return pSource->nDataLen;
    pDest->header = pSource->header;
    SetRequestData(pDest, pSource->pData, pSource->pData ? pSource->nDataLen : 0);
    return pDest->nDataLen;
}

int WriteMessagePlaintext(const RequestRecord& record, CByteBuffer& out)
{
    out.Clear();
    if (record.nDataLen < 0 || (record.nDataLen > 0 && !record.pData))
        return 0;
    uint8_t* p = out.AppendSpace(MSG_PLAINTEXT_MIN + record.nDataLen);
    if (!p)
        return 0;
    const MsgHeader& h = record.header;
    // The length is the seventh word and so lands at offset 24, right behind the header.
    const uint32_t words[7] = {h.nReserved0,   h.nRequest,     h.nReserved[0],
                               h.nReserved[1], h.nReserved[2], h.nReserved[3],
                               static_cast<uint32_t>(record.nDataLen)};
    for (int i = 0; i < 7; ++i)
        WriteU32(p + 4 * i, words[i]);
    if (record.nDataLen > 0)
        std::memcpy(p + MSG_PLAINTEXT_MIN, record.pData, record.nDataLen);
    return 1;
}

int ReadMessagePlaintext(const uint8_t* pPlain, uint32_t nSize, RequestRecord* pRecord)
{
    // Emptied before any check, so each failure below leaves an empty record.
    SetRequestData(pRecord, nullptr, 0);
    pRecord->header = MsgHeader();
    if (nSize < MSG_PLAINTEXT_MIN)
        return 0;
    int32_t nDataLen = static_cast<int32_t>(ReadU32(pPlain + MSG_HEADER_SIZE));
    // Subtracting, after the minimum was checked, cannot wrap as adding to the length could. With
    // nSize 30, at most 2 data bytes are accepted.
    if (nDataLen < 0 || static_cast<uint32_t>(nDataLen) > nSize - MSG_PLAINTEXT_MIN)
        return 0;
    MsgHeader& h = pRecord->header;
    h.nReserved0 = ReadU32(pPlain);
    h.nRequest = ReadU32(pPlain + 4);
    for (int i = 0; i < 4; ++i)
        h.nReserved[i] = ReadU32(pPlain + 8 + 4 * i);
    SetRequestData(pRecord, pPlain + MSG_PLAINTEXT_MIN, nDataLen);
    return 1;
}
