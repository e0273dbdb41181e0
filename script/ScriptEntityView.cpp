/*
 * Carries out the view operations that need more than a plain forward to the entity. Picture and
 * plane calls wrap the current entity in a short-lived CPictureEntity or CPlaneEntity and act
 * through that, so SetEntity must have been called first. Image names are resolved to a frame
 * rectangle on each call, and links are reported as ids instead of pointers.
 */
#include "script/ScriptEntityView.h"

#include "engine/PictureEntity.h"

uint32_t CScriptEntityView::GetParentId() const
{
    CEntity* pParent = m_pEntity->GetParent();
    return pParent ? pParent->GetId() : 0;
}

uint32_t CScriptEntityView::GetChildId(int nIndex) const
{
    // The index comes straight from a script, so it is checked before GetChild sees it. An index
    // out of range gives 0, which ReadEntity reports as a failed call.
    CEntity* pChild = nIndex >= 0 && nIndex < m_pEntity->GetLinkCount() ? m_pEntity->GetChild(nIndex) : nullptr;
    return pChild ? pChild->GetId() : 0;
}

// ---------------------------------------------------------------------------
// Pictures

int CScriptEntityView::GetFrame() const
{
    return CPictureEntity(m_pEntity).GetFrame();
}

void CScriptEntityView::SetFrame(int nFrame)
{
    CPictureEntity(m_pEntity).SetFrame(nFrame);
}

void CScriptEntityView::LoadImage(const char* pszImage, int nFrame)
{
    // The name is looked up at the moment of loading; the picture receives only the image id and
    // rectangle found.
    ImageFrameRef frame = m_frames.GetImageFrame(pszImage, nFrame);
    CPictureEntity(m_pEntity).CreateEx(frame.m_nImageId, frame.m_nSrcX, frame.m_nSrcY, frame.m_nWidth,
                                       frame.m_nHeight, 0, COLOR_NONE);
}

void CScriptEntityView::SetBackColor(uint32_t nColour)
{
    CPictureEntity(m_pEntity).SetBackColor(nColour);
}

// ---------------------------------------------------------------------------
// Planes

void CScriptEntityView::ResizePlane(int nWidth, int nHeight)
{
    CPlaneEntity(m_pEntity).Resize(nWidth, nHeight);
}

void CScriptEntityView::SetFillColor(uint32_t nColour)
{
    CPlaneEntity(m_pEntity).SetFillColor(nColour);
}

void CScriptEntityView::SetPlaneBackColor(uint32_t nColour)
{
    CPlaneEntity(m_pEntity).SetBackColor(nColour);
}

void CScriptEntityView::DrawBorder(uint32_t nColour)
{
    CPlaneEntity(m_pEntity).DrawBorder(nColour);
}

void CScriptEntityView::DrawText(int x, int y, const char* pszText)
{
    CPlaneEntity(m_pEntity).DrawText(x, y, pszText);
}

void CScriptEntityView::BlitImage(int x, int y, const char* pszImage, int nFrame, int nWidth, int nHeight)
{
    CPlaneEntity(m_pEntity).BlitImage(x, y, m_frames.GetImageFrame(pszImage, nFrame), nWidth, nHeight, 0, 1.0,
                                      COLOR_NONE);
}
