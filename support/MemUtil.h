#pragma once
// Heap blocks and power-of-two arithmetic.

// A new block of len bytes, zero-filled when zero is non-zero; free it with delete[].
unsigned char* AllocBuffer(unsigned len, int zero);

// How often n can be halved while it is greater than 1; 0 for n <= 1.
int FloorLog2(int n);

// 1 shifted left n times: 1 for n <= 0, 0 once every bit has been shifted out.
unsigned PowerOfTwo(int n);
