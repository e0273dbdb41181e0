// CMemoryDC: paints one rectangle of a target context off-screen and copies
// the result to the target when destroyed, so a control paints without
// flicker. The caller draws in the target's coordinates.
#pragma once

#include "platform/mfc/win/Gdi.h"

class CMemoryDC : public CDC {
public:
    CMemoryDC(CDC* pDC, const CRect& rect);
    ~CMemoryDC() override;

private:
    CBitmap m_bitmap;                  // the off-screen surface
    HGDIOBJ m_hOldBitmap = nullptr;
    CDC* m_pDC;                        // the target
    CRect m_rect;                      // in the target's coordinates
    BOOL m_bMemDC;                     // off-screen (a printing target is drawn directly)
};
