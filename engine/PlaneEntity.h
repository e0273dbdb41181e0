#pragma once
// Plane payload (kind 4096): a 32-bit drawing surface the entity shows, with
// its own font state for text. Pixels are B, G, R, A; alpha 0 is transparent.
// Every drawing operation ends with ApplyColorKey, which also updates the entity.

#include "engine/FontState.h"
#include "engine/PayloadView.h"

#include <cstdint>

class CTextDrawer;

struct PlaneRecord
{
    int m_nWidth;
    int m_nHeight;
    uint32_t* m_pPixels;       // new[]; owned while m_nPixelBytes is not 0
    int m_nPixelBytes;
    UINT m_nFillColor;
    UINT m_nColorKey;          // 0xFF00FF
    UINT m_nBackColor;         // matte drawn behind the plane; 0xFF00FF = none
    CTextDrawer* m_pTextDrawer;   // not owned; null: a temporary drawer per text
    FontState m_font;
};
const int PLANE_RECORD_SIZE = 112;
const UINT COLOR_NONE = 0xFF00FF;

// A rectangle of one picture, as the engine's image look-ups hand it out.
struct ImageFrameRef
{
    UINT m_nImageId;
    int m_nSrcX;
    int m_nSrcY;
    int m_nWidth;
    int m_nHeight;
    const uint8_t* m_pPixels;
};

// The canvas pixel of a 0x00BBGGRR colour: alpha 255, or 0 for the key colour.
uint32_t ColorToPixel(UINT nColor, UINT nKey);
void FreePlaneRecord(void* pRecord, int nSize);

class CPlaneEntity : public CPayloadView<PlaneRecord, PAYLOAD_PLANE>
{
public:
    using CPayloadView::CPayloadView;

    // Nothing for a zero side. Sizes the entity to the plane and fills it.
    void Create(int nWidth, int nHeight, int nIgnored, UINT nFillColor);
    // The key colour as fill clears to transparent black.
    void Fill();
    void SetFillColor(UINT nColor);
    void SetBackColor(UINT nColor);
    void SetPixel(int nColumn, int nRow, UINT nColor);
    void DrawBorder(UINT nColor);
    void ApplyColorKey();
    // Rescales the pixels (nearest neighbour); the entity keeps its size.
    void Resize(int nWidth, int nHeight);
    uint32_t* GetBits() const;

    // The plane draws its texts with this drawer (not owned); bTakeState
    // copies the drawer's font state into the plane's.
    void AttachTextDrawer(CTextDrawer* pDrawer, int bTakeState);
    void SetTextColor(UINT nColor);
    void SetFont(int nSize, int nWeight, const char* pszFace);
    // Draws with the plane's font state; a shared drawer's own state is
    // given back afterwards.
    void DrawText(int x, int y, const char* pszText);
    // Sizes the pixels to the text's extent; draws nothing.
    void SetTextAndFit(const char* pszText);

    // Draws the picture rectangle as a sprite of the given size (0: the
    // plane's) whose top-left corner, or centre, is (x, y).
    void BlitImage(int x, int y, const ImageFrameRef& frame, int nWidth, int nHeight, double dRotation,
                   double dAlpha, UINT nMatte);
    void BlitImageCentered(int x, int y, const ImageFrameRef& frame, int nWidth, int nHeight,
                           double dRotation, double dAlpha, UINT nMatte);
    // The picture rectangle as a sprite of exactly nWidth x nHeight centred
    // on (x, y); 1 when drawn, 0 for no plane, an unknown image or an area
    // wholly outside the plane.
    int BlitAt(int nCenterX, int nCenterY, const ImageFrameRef& frame, int nWidth, int nHeight,
               double dRotation, double dAlpha, UINT nMatte);

private:
    // Runs fn(drawer) with the plane's font state on the attached drawer (its
    // own state restored afterwards) or on a temporary one.
    template <class Fn> void WithTextDrawer(Fn fn);
};
