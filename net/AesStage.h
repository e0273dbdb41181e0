#pragma once
// The codec's cipher stage: AES in ECB form (net/Aes.h). Also used bare,
// without a stage header, on the hall's copy-data payloads.

#include "net/CodecStage.h"

#include <cstdint>

class CAesStage {
public:
    virtual ~CAesStage();
    // nFlags must contain CODEC_MODE_AES and STAGE_FLAG_ENCODE (encipher) or
    // STAGE_FLAG_DECODE (decipher). With a null pOut only the room the output
    // needs is stored in nOut: (n & ~15) + 16. Otherwise pOut must have that
    // room; nOut receives the bytes written ((n & ~15) + 16 enciphering, n
    // rounded up to a multiple of 16 deciphering). 0 for a bad key or flags.
    int Process(const uint8_t* pKey, int nKeyBits, const uint8_t* pIn, uint32_t n, uint8_t* pOut,
                uint32_t& nOut, uint32_t nFlags);
};
