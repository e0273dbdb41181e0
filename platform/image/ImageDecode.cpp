/*
 * Turns a picture file in memory into the engine's picture record, with 32-bit frames stored one
 * after another. DecodeImage picks the type from the extension, lets CPictureDecoder read the data
 * and checks that the sizes fit the record. CopyFrame then fills each frame and reports
 * transparent pixels, which decide whether the keyed flag stays.
 */
#include "platform/image/ImageDecode.h"

#include "engine/EngineSupport.h"
#include "platform/image/PictureDecoder.h"

namespace {

// The first frame of an animation shows for this long, whatever the file says.
const uint32_t kFirstFrameDelay = 100;

// Fills the pixels of one frame as B, G, R, A; returns whether any pixel
// counted as transparent.
bool CopyFrame(const CPictureDecoder& decoder, bool bAlpha, uint8_t* pOut)
{
    bool bTransparent = false;
    for (int y = 0; y < decoder.GetHeight(); ++y) {
        for (int x = 0; x < decoder.GetWidth(); ++x, pOut += 4) {
            const uint32_t nColor = decoder.GetPixelColor(x, y);
            // GetPixelColor has red in its low byte, so pure red, 0x0000FF, is written as 0, 0,
            // 255.
            pOut[0] = uint8_t(nColor >> 16);
            pOut[1] = uint8_t(nColor >> 8);
            pOut[2] = uint8_t(nColor);
            if (bAlpha) {
                pOut[3] = decoder.AlphaGet(x, y);
            } else if (decoder.IsTransparent(x, y)) {
                pOut[3] = 0;
                bTransparent = true;
            } else {
                pOut[3] = 255;
            }
        }
    }
    return bTransparent;
}

}  // namespace

int DecodeImage(const uint8_t* pData, size_t nSize, const char* szExt, EngineImage& image)
{
    image.Reset();
    const int nType = PictureTypeOfExtension(szExt ? szExt : "");
    if (nType == PICTURE_NONE) {
        WriteGameLog("图片扩展名%s不支持!", szExt ? szExt : "");
        return 0;
    }
    CPictureDecoder decoder;
    if (!decoder.Decode(pData, nSize, nType))
        return 0;
    const uint64_t nFrameBytes = uint64_t(decoder.GetWidth()) * decoder.GetHeight() * 4;
    // The record holds the frame count in 16 bits and the byte total in 32. Three frames of 100x50
    // take 20000 bytes each, 60000 in all.
    if (decoder.GetNumFrames() > 0xFFFF || nFrameBytes * decoder.GetNumFrames() > 0xFFFFFFFFu) {
        WriteGameLog("图片%dx%d共%d帧过大!", decoder.GetWidth(), decoder.GetHeight(), decoder.GetNumFrames());
        return 0;
    }
    const bool bKeyedByFile = nType == PICTURE_GIF || nType == PICTURE_PNG;
    if (!bKeyedByFile)
        decoder.SetTransColor(IMAGE_NO_KEY);
    const bool bAlpha = decoder.AlphaIsValid();
    image.m_nFlags = IMAGE_KEYED | (bAlpha ? uint32_t(IMAGE_ALPHA) : 0);
    image.m_nWidth = uint16_t(decoder.GetWidth());
    image.m_nHeight = uint16_t(decoder.GetHeight());
    image.m_nFrames = uint16_t(decoder.GetNumFrames());
    image.m_nColorKey = decoder.GetTransColor();
    image.m_nPixelBytes = uint32_t(nFrameBytes * image.m_nFrames);
    image.m_pPixels = new uint8_t[image.m_nPixelBytes]();
    if (image.m_nFrames > 1) {
        image.m_nFlags |= IMAGE_ANIMATED;
        image.m_pDelays = new uint32_t[image.m_nFrames];
    }
    bool bTransparent = false;
    for (int f = 0; f < image.m_nFrames; ++f) {
        decoder.SetFrame(f);
        // The |= calls CopyFrame for every frame; a short-circuiting || would stop copying after
        // the first frame with a transparent pixel.
        bTransparent |= CopyFrame(decoder, bAlpha, image.m_pPixels + f * nFrameBytes);
        if (image.m_pDelays)
            image.m_pDelays[f] = f == 0 ? kFirstFrameDelay : uint32_t(decoder.GetFrameDelay(f));
    }
    // Without alpha and without a transparent pixel in any frame there is nothing to key out, so
    // the flag set above is taken back.
    if (!bAlpha && !bTransparent)
        image.m_nFlags &= ~uint32_t(IMAGE_KEYED);
    return 1;
}
