#pragma once
// The two block engines behind CAes. Internal to net/; tests use it to check
// that both give the same bytes.

#include "net/Aes.h"

// Table form: any CPU.
void AesTableEncrypt(const CAes::Schedule& s, const uint8_t* pIn, uint8_t* pOut, uint32_t nBlocks);
void AesTableDecrypt(const CAes::Schedule& s, const uint8_t* pIn, uint8_t* pOut, uint32_t nBlocks);

// AES instructions: only when AesHardwareAvailable() says so.
bool AesHardwareAvailable();
void AesHardwareEncrypt(const CAes::Schedule& s, const uint8_t* pIn, uint8_t* pOut, uint32_t nBlocks);
void AesHardwareDecrypt(const CAes::Schedule& s, const uint8_t* pIn, uint8_t* pOut, uint32_t nBlocks);

// Fills the schedule of a 128-, 192- or 256-bit key. 0 for another length.
int AesExpandKey(const uint8_t* pKey, int nBits, CAes::Schedule& schedule);
