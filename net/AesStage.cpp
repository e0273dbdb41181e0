/*
 * Runs one AES-ECB pass per call with a cipher object built for that call, so no key or state
 * stays behind between calls.
 */
#include "net/AesStage.h"

#include "net/Aes.h"

CAesStage::~CAesStage() = default;

int CAesStage::Process(const uint8_t* pKey, int nKeyBits, const uint8_t* pIn, uint32_t n,
                       uint8_t* pOut, uint32_t& nOut, uint32_t nFlags)
{
    if (!(nFlags & CODEC_MODE_AES) || !(nFlags & (STAGE_FLAG_ENCODE | STAGE_FLAG_DECODE)))
        return 0;
    // The size query comes before SetKey, so it succeeds without a valid key.
    if (!pOut) {
        nOut = CAes::EcbLength(n);
        return 1;
    }
    CAes aes;
    if (!aes.SetKey(pKey, nKeyBits))
        return 0;
    if (nFlags & STAGE_FLAG_ENCODE)
        aes.EncryptECB(pIn, n, pOut, &nOut);
    else
        aes.DecryptECB(pIn, n, pOut, &nOut);
    return 1;
}
