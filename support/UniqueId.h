#pragma once
// Random bytes from the system and the unique ids made of them.

// Fills n bytes from the system's random source; 1 when all are filled, 0 when
// the source failed (the bytes written so far stay).
int RandomBytes(unsigned char* dst, int n);

enum { UNIQUE_ID_DIGITS = 30 };

using RandomSource = int (*)(unsigned char* dst, int n);

// Writes UNIQUE_ID_DIGITS lowercase hexadecimal digits and a NUL into buf
// when it holds the empty string. Returns 0, leaving buf alone, for a
// non-empty buf or a failed random source: a failed source never yields a
// predictable id.
int MakeUniqueId(char* buf);
int MakeUniqueIdFrom(char* buf, RandomSource source);
