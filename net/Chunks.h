#pragma once
// The chunk list between the codec and the packets: entries
// [u32 length][length bytes], each length 1 to the chunk maximum.

#include "net/ByteBuffer.h"

const uint32_t CHUNK_MAX = 4000;  // the largest chunk a packet carries

// Empties dst and moves the whole of src into it as a chunk list of entries
// of nMax bytes and one last shorter entry; src is left empty.
// Returns the number of entries (0 for an empty src).
int SplitChunks(CByteBuffer& src, CByteBuffer& dst, uint32_t nMax);

// Empties dst and appends the bytes of every entry of the chunk list in src,
// consuming src. Returns the number of entries joined, 0 on failure: an
// entry longer than nMax (logged "packet length error! len = %ld") or longer
// than the bytes left (logged "packet decompose error! len = %ld").
// Fewer than 5 bytes left after an entry end the list.
int JoinChunks(CByteBuffer& src, CByteBuffer& dst, uint32_t nMax);
