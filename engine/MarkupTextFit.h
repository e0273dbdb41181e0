#pragma once
// Fitting a caption into a box: the size, pitch, rowspace and left margin of
// a font state that make the text fill the box.

#include "engine/FontState.h"
#include "platform/mfc/core/CString.h"
#include "platform/mfc/core/Geometry.h"

// Sets state's size, pitch, rowspace and left margin so that strText fills a
// box of nBoxWidth x nBoxHeight and returns where to draw it inside the box.
// nInnerX and nInnerY are the inner margins (0: chosen from the size);
// nFixedSize keeps that size (0: the size is chosen). A text too long for the
// box is shortened in place to end in "..", between whole characters; only
// two-byte texts of an even count are set in two lines.
CPoint FitTextInBox(int nBoxWidth, int nBoxHeight, CString& strText, FontState& state, int nInnerX,
                    int nInnerY, int nFixedSize);
