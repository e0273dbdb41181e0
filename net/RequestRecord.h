#pragma once
// Messages as records.
//
// Message plaintext (the codec's input when encoding, its output when
// decoding): [24-byte MsgHeader][i32 data length d][d data bytes].
//
// Heap ownership: records and contexts handed on by the receive side are
// made with `new`; a record's data block with `new uint8_t[]`. The receiver
// of a record calls DeleteRequestRecord (or FreeRequestData on a record it
// holds by value); contexts are freed with `delete`.

#include "net/ByteBuffer.h"

#include <cstdint>

// Six words; only nRequest is read: the request id in a request, the result
// code in a reply, the notification id in a notification, and in the
// socket's local events 1 = connection closed, 2 = socket error.
struct MsgHeader {
    uint32_t nReserved0 = 0;
    uint32_t nRequest = 0;
    uint32_t nReserved[4] = {0, 0, 0, 0};
};

const uint32_t MSG_HEADER_SIZE = 24;
const uint32_t MSG_PLAINTEXT_MIN = MSG_HEADER_SIZE + 4;

// A message in memory. The record owns its data block (null when the length
// is 0).
struct RequestRecord {
    MsgHeader header;
    int32_t nDataLen = 0;
    uint8_t* pData = nullptr;
};

// What a socket event carries besides the record: six words.
struct MsgContext {
    uint32_t hSocket = 0;     // the socket handle's value (stamped by the socket)
    uint32_t nSequence = 0;   // the message sequence of the packets
    uint32_t bNeedEcho = 0;   // the sender waits for a reply to this message
    uint32_t nSocketId = 0;   // the socket's id (stamped by the socket)
    uint32_t nReserved[2] = {0, 0};
};

// Frees the record's data block (not the record) and sets the pointer to null.
void FreeRequestData(RequestRecord* pRecord);

// Frees a heap record and its data block (null is allowed).
void DeleteRequestRecord(RequestRecord* pRecord);

// Makes pDest a deep copy of pSource (a new data block); pDest's own data
// block is freed first. Returns the bytes of data copied.
int CopyRequestRecord(RequestRecord* pDest, const RequestRecord* pSource);

// Writes the message plaintext of the record into out (emptied first).
// 1 on success, 0 for a negative data length.
int WriteMessagePlaintext(const RequestRecord& record, CByteBuffer& out);

// Reads a message plaintext of nSize bytes into pRecord (whose data block is
// freed first). Fails (0, pRecord left empty) when the plaintext is shorter
// than 28 bytes, the data length is negative or larger than the bytes
// present. Bytes behind the data are ignored.
int ReadMessagePlaintext(const uint8_t* pPlain, uint32_t nSize, RequestRecord* pRecord);
