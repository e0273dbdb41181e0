/*
 * Keeps a block of 32-bit pixels for an entity and draws fills, single pixels, text and pictures
 * into it. Text and pictures finish in ApplyColorKey, which makes key-coloured pixels transparent
 * and updates the entity; Fill, SetPixel and DrawBorder only write memory. Text borrows a drawer
 * loaded with the plane's own font state, while both forms of picture drawing come down to BlitAt,
 * which treats the plane as a canvas. The record owns the pixels, and Resize replaces them.
 */
#include "engine/PlaneEntity.h"

#include "engine/EngineImage.h"
#include "engine/MarkupText.h"
#include "engine/PictureEntity.h"
#include "engine/Raster.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Red and blue change places, as the colour has red in its low byte and the pixel has blue there.
// With key 0xFF00FF, red 0x0000FF becomes 0xFFFF0000, and the key itself becomes 0x00FF00FF:
// transparent, with its colour bytes kept.
uint32_t ColorToPixel(UINT nColor, UINT nKey)
{
    const uint32_t r = nColor & 0xFF;
    const uint32_t g = (nColor >> 8) & 0xFF;
    const uint32_t b = (nColor >> 16) & 0xFF;
    const uint32_t a = nColor == nKey ? 0 : 255;
    return b | (g << 8) | (r << 16) | (a << 24);
}

void FreePlaneRecord(void* pRecord, int nSize)
{
    auto* pPlane = static_cast<PlaneRecord*>(pRecord);
    if (!pPlane)
        return;
    if (pPlane->m_nPixelBytes != 0)
        delete[] pPlane->m_pPixels;
    // nSize decides only about the record; owned pixels are released above whatever it is.
    if (nSize != 0)
        free(pPlane);
}

void CPlaneEntity::Create(int nWidth, int nHeight, int, UINT nFillColor)
{
    if (!m_pEntity || nWidth <= 0 || nHeight <= 0)
        return;
    // The zero fill leaves m_pTextDrawer null, so texts use a temporary drawer until one is
    // attached.
    auto* pRecord = static_cast<PlaneRecord*>(calloc(1, sizeof(PlaneRecord)));
    pRecord->m_nWidth = nWidth;
    pRecord->m_nHeight = nHeight;
    pRecord->m_pPixels = new uint32_t[static_cast<size_t>(nWidth) * nHeight];
    pRecord->m_nPixelBytes = nWidth * nHeight * 4;
    pRecord->m_nFillColor = nFillColor;
    pRecord->m_nColorKey = COLOR_NONE;
    pRecord->m_nBackColor = COLOR_NONE;
    strcpy(pRecord->m_font.szFace, "宋体");
    // The starting text size follows the plane: 20 for a plane 40 high.
    pRecord->m_font.nSize = nHeight / 2;
    pRecord->m_font.nWeight = 400;
    pRecord->m_font.bWrap = 1;
    m_pEntity->SetPayload(NewPayload(PAYLOAD_PLANE, 0, PLANE_RECORD_SIZE, nWidth, nHeight, pRecord, 0));
    m_pEntity->SetSize(nWidth, nHeight);
    // The new pixels hold no defined values until this fill. It must follow SetPayload, because
    // Fill reaches the record through the entity.
    Fill();
}

void CPlaneEntity::Fill()
{
    PlaneRecord* pRecord = Record();
    if (!pRecord)
        return;
    // ColorToPixel alone would clear the alpha but leave the key's colour bytes in place; 0 clears
    // both.
    const uint32_t nPixel = pRecord->m_nFillColor == pRecord->m_nColorKey
        ? 0 : ColorToPixel(pRecord->m_nFillColor, pRecord->m_nColorKey);
    std::fill(pRecord->m_pPixels, pRecord->m_pPixels + pRecord->m_nWidth * pRecord->m_nHeight, nPixel);
}

void CPlaneEntity::SetFillColor(UINT nColor)
{
    if (PlaneRecord* pRecord = Record()) {
        pRecord->m_nFillColor = nColor;
        // The whole plane is refilled at once, so anything drawn before is lost.
        Fill();
    }
}

void CPlaneEntity::SetBackColor(UINT nColor)
{
    if (PlaneRecord* pRecord = Record())
        pRecord->m_nBackColor = nColor;
}

void CPlaneEntity::SetPixel(int nColumn, int nRow, UINT nColor)
{
    PlaneRecord* pRecord = Record();
    if (!pRecord || nColumn < 0 || nRow < 0 || nColumn >= pRecord->m_nWidth || nRow >= pRecord->m_nHeight)
        return;
    pRecord->m_pPixels[nRow * pRecord->m_nWidth + nColumn] = ColorToPixel(nColor, pRecord->m_nColorKey);
}

void CPlaneEntity::DrawBorder(UINT nColor)
{
    PlaneRecord* pRecord = Record();
    if (!pRecord)
        return;
    const int w = pRecord->m_nWidth;
    const int h = pRecord->m_nHeight;
    for (int x = 0; x < w; ++x) {
        SetPixel(x, 0, nColor);
        SetPixel(x, h - 1, nColor);
    }
    for (int y = 0; y < h; ++y) {
        SetPixel(0, y, nColor);
        SetPixel(w - 1, y, nColor);
    }
}

void CPlaneEntity::ApplyColorKey()
{
    PlaneRecord* pRecord = Record();
    if (!pRecord)
        return;
    // The key is brought into pixel byte order and stripped of alpha, so pixels match by colour
    // alone.
    const uint32_t nKey = ColorToPixel(pRecord->m_nColorKey, pRecord->m_nColorKey) & 0xFFFFFF;
    uint32_t* pEnd = pRecord->m_pPixels + pRecord->m_nWidth * pRecord->m_nHeight;
    // A match loses its alpha and keeps its colour, 0xFFFF00FF becoming 0x00FF00FF, so running
    // this again changes nothing more.
    for (uint32_t* p = pRecord->m_pPixels; p != pEnd; ++p)
        if ((*p & 0xFFFFFF) == nKey)
            *p &= 0xFFFFFF;
    m_pEntity->Update();
}

void CPlaneEntity::Resize(int nWidth, int nHeight)
{
    PlaneRecord* pRecord = Record();
    if (!pRecord || nWidth < 1 || nHeight < 1
        || (nWidth == pRecord->m_nWidth && nHeight == pRecord->m_nHeight))
        return;
    uint8_t* pScaled = ScaleImage32(reinterpret_cast<const uint8_t*>(pRecord->m_pPixels), pRecord->m_nWidth,
                                    0, 0, pRecord->m_nWidth, pRecord->m_nHeight, nWidth, nHeight);
    // The record is still untouched here, so a failed scaling leaves the plane as it was.
    if (!pScaled)
        return;
    const size_t nPixels = static_cast<size_t>(nWidth) * nHeight;
    // The record's pixels are released as a uint32_t array, so the scaler's byte array is copied
    // into one instead of being taken over.
    auto* pPixels = new uint32_t[nPixels];
    memcpy(pPixels, pScaled, nPixels * 4);
    delete[] pScaled;
    // Released only now, since the scaling read from them. A pointer got earlier from GetBits no
    // longer leads to the plane's pixels.
    if (pRecord->m_nPixelBytes != 0)
        delete[] pRecord->m_pPixels;
    pRecord->m_pPixels = pPixels;
    pRecord->m_nWidth = nWidth;
    pRecord->m_nHeight = nHeight;
    pRecord->m_nPixelBytes = static_cast<int>(nPixels * 4);
    // The descriptor carries the size too and has to agree with the record.
    m_pEntity->GetPayload()->m_nWidth = nWidth;
    m_pEntity->GetPayload()->m_nHeight = nHeight;
}

uint32_t* CPlaneEntity::GetBits() const
{
    PlaneRecord* pRecord = Record();
    return pRecord ? pRecord->m_pPixels : nullptr;
}

void CPlaneEntity::AttachTextDrawer(CTextDrawer* pDrawer, int bTakeState)
{
    PlaneRecord* pRecord = Record();
    if (!pRecord)
        return;
    // Only the pointer is kept, so the drawer must outlive its use by the plane; attaching null
    // goes back to temporary drawers.
    pRecord->m_pTextDrawer = pDrawer;
    if (pDrawer && bTakeState)
        pDrawer->GetFontState(&pRecord->m_font);
}

void CPlaneEntity::SetTextColor(UINT nColor)
{
    if (PlaneRecord* pRecord = Record())
        pRecord->m_font.nColor = nColor;
}

void CPlaneEntity::SetFont(int nSize, int nWeight, const char* pszFace)
{
    PlaneRecord* pRecord = Record();
    if (!pRecord)
        return;
    pRecord->m_font.nSize = nSize;
    pRecord->m_font.nWeight = nWeight;
    // A null face keeps the current one. A name too long for the field is cut, and the explicit
    // zero is needed because strncpy then writes none.
    if (pszFace) {
        strncpy(pRecord->m_font.szFace, pszFace, sizeof(pRecord->m_font.szFace) - 1);
        pRecord->m_font.szFace[sizeof(pRecord->m_font.szFace) - 1] = 0;
    }
}

// Needs a record, which the callers check first. The shared drawer's state is saved before the
// plane's is set, or there would be nothing to give back.
template <class Fn> void CPlaneEntity::WithTextDrawer(Fn fn)
{
    PlaneRecord* pRecord = Record();
    if (CTextDrawer* pShared = pRecord->m_pTextDrawer) {
        FontState saved;
        pShared->GetFontState(&saved);
        pShared->SetFontState(pRecord->m_font);
        fn(*pShared);
        pShared->SetFontState(saved);
        return;
    }
    CTextDrawer drawer;
    drawer.Init();
    drawer.SetFontState(pRecord->m_font);
    fn(drawer);
    drawer.Destroy();
}

void CPlaneEntity::DrawText(int x, int y, const char* pszText)
{
    PlaneRecord* pRecord = Record();
    if (!pRecord || !pszText)
        return;
    WithTextDrawer([&](CTextDrawer& drawer) {
        drawer.DrawString(pRecord->m_pPixels, pRecord->m_nWidth, pRecord->m_nHeight, x, y, pszText);
    });
    // Text in the key colour turns transparent here.
    ApplyColorKey();
}

void CPlaneEntity::SetTextAndFit(const char* pszText)
{
    PlaneRecord* pRecord = Record();
    if (!pRecord || !pszText)
        return;
    int nWidest = 0;
    int nHeight = 0;
    // Measured with the plane's font state, so the extent fits what DrawText would draw with the
    // same settings.
    WithTextDrawer([&](CTextDrawer& drawer) { drawer.MeasureString(0, 0, pszText, &nWidest, &nHeight); });
    // An extent of 0 is refused by Resize, and the plane then keeps its size. Otherwise the old
    // pixels are stretched to the new size, not cleared.
    Resize(nWidest, nHeight);
    ApplyColorKey();
}

void CPlaneEntity::BlitImage(int x, int y, const ImageFrameRef& frame, int nWidth, int nHeight,
                             double dRotation, double dAlpha, UINT nMatte)
{
    PlaneRecord* pRecord = Record();
    if (!pRecord)
        return;
    const int w = nWidth ? nWidth : pRecord->m_nWidth;
    const int h = nHeight ? nHeight : pRecord->m_nHeight;
    // BlitAt wants the centre, and half an odd side is rounded up: x 10 with width 5 gives 13,
    // with width 4 it gives 12.
    BlitAt(x + (w + 1) / 2, y + (h + 1) / 2, frame, w, h, dRotation, dAlpha, nMatte);
}

void CPlaneEntity::BlitImageCentered(int x, int y, const ImageFrameRef& frame, int nWidth, int nHeight,
                                     double dRotation, double dAlpha, UINT nMatte)
{
    PlaneRecord* pRecord = Record();
    if (!pRecord)
        return;
    BlitAt(x, y, frame, nWidth ? nWidth : pRecord->m_nWidth, nHeight ? nHeight : pRecord->m_nHeight,
           dRotation, dAlpha, nMatte);
}

int CPlaneEntity::BlitAt(int nCenterX, int nCenterY, const ImageFrameRef& frame, int nWidth, int nHeight,
                         double dRotation, double dAlpha, UINT nMatte)
{
    PlaneRecord* pRecord = Record();
    // The picture is found by the frame's id, and its rectangle is read from that image.
    EngineImage* pImage = FindPictureImage(frame.m_nImageId);
    if (!pRecord || !pImage)
        return 0;
    RasterSprite sprite;
    sprite.m_nViewX = sprite.m_nCenterX = nCenterX;
    sprite.m_nViewY = sprite.m_nCenterY = nCenterY;
    sprite.m_nWidth = nWidth;
    sprite.m_nHeight = nHeight;
    sprite.m_dRotation = dRotation;
    // No corner gets farther from the centre than half the diagonal, at any rotation: 25 for a 30
    // x 40 sprite.
    sprite.m_nRadius = HalfDiagonal(nWidth, nHeight);
    const RECT rcBox = GetEntityRect(sprite);
    // A sprite wholly outside ends here, with no pixel changed and no update. The test is coarse:
    // a box whose right edge is exactly 0 still goes on.
    if (rcBox.right < 0 || rcBox.bottom < 0 || rcBox.left >= pRecord->m_nWidth || rcBox.top >= pRecord->m_nHeight)
        return 0;
    RasterCanvas canvas;
    // The canvas borrows the plane's pixels, so the drawing lands directly in the record.
    canvas.m_pPixels = reinterpret_cast<uint8_t*>(pRecord->m_pPixels);
    canvas.m_nWidth = pRecord->m_nWidth;
    canvas.m_nHeight = pRecord->m_nHeight;
    GbDrawImage(canvas, sprite, RasterPicture::Of(*pImage), frame.m_nSrcX, frame.m_nSrcY, frame.m_nWidth,
                frame.m_nHeight, dAlpha, nMatte);
    // Key-coloured pixels that came from the picture become transparent as well.
    ApplyColorKey();
    return 1;
}
