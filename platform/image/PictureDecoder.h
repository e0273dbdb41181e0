#pragma once
// Decoding of standard picture files (BMP, GIF, JPEG, PNG, TGA) into frames of
// R, G, B, A pixels, top row first, with the operations the engine's picture
// loader reads them through. Palettes are always expanded.

#include <cstddef>
#include <cstdint>

// Picture types, numbered as the engine's resource tables number them.
enum PictureType {
    PICTURE_NONE = 0,
    PICTURE_BMP = 1,
    PICTURE_GIF = 2,
    PICTURE_JPG = 3,
    PICTURE_PNG = 4,
    PICTURE_ICO = 5,
    PICTURE_TIF = 6,
    PICTURE_TGA = 7,
    PICTURE_PCX = 8,
    PICTURE_WBMP = 9,
    PICTURE_WMF = 10,
    PICTURE_MNG = 17,
};

// The type of a lower-case extension with its dot (".png"), PICTURE_NONE
// for any other text.
int PictureTypeOfExtension(const char* szExt);

class CPictureDecoder {
public:
    CPictureDecoder() = default;
    ~CPictureDecoder();
    CPictureDecoder(const CPictureDecoder&) = delete;
    CPictureDecoder& operator=(const CPictureDecoder&) = delete;

    // Decodes every frame of nSize bytes of a picture of type nType. Returns 1,
    // or 0 (logged) for a type this decoder does not read or data it cannot.
    int Decode(const uint8_t* pData, size_t nSize, int nType);

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetNumFrames() const { return m_nFrames; }
    int GetFrameDelay(int nFrame) const;         // ms; 0 for a still picture
    bool AlphaIsValid() const { return m_bAlpha; }  // the file carries per-pixel alpha

    void SetFrame(int nFrame);                   // selects the frame the pixel reads see
    uint32_t GetPixelColor(int x, int y) const;  // R + 256 G + 65536 B
    uint8_t AlphaGet(int x, int y) const;
    // Colour keying: once set, pixels of exactly this colour (R + 256 G +
    // 65536 B) count as transparent besides those the file marks so.
    void SetTransColor(uint32_t nColor);
    uint32_t GetTransColor() const { return m_nTransColor; }
    bool IsTransparent(int x, int y) const;

private:
    void Clear();
    const uint8_t* Pixel(int x, int y) const;

    uint8_t* m_pPixels = nullptr;   // all frames, R, G, B, A, allocated by the codec
    int* m_pDelays = nullptr;       // GIF frame delays in ms, allocated by the codec
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nFrames = 0;
    int m_nFrame = 0;
    bool m_bAlpha = false;
    bool m_bKeyed = false;
    bool m_bTransColor = false;
    uint32_t m_nTransColor = 0xFF00FF;
};
