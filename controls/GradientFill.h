// CGradientFill: a gradient of several colours painted as solid bands.
//
// The gradient runs along one direction of a rectangle; each transition
// between neighbouring colours is cut into as many bands as the colours
// differ in their most different channel (fewer when the stretch is shorter
// or the device has few palette entries), so close colours cost few fills.
// Positions along the direction are pixels from the rectangle's start edge;
// an end of -1 means the whole length.
#pragma once

#include "platform/mfc/core/Containers.h"
#include "platform/mfc/win/Gdi.h"

struct GradientStop {
    COLORREF colour;
    int width;  // pixels along the direction
};
typedef CArray<GradientStop, const GradientStop&> CGradientStopArray;

class CGradientFill {
public:
    enum Direction { leftToRight = 0, rightToLeft = 1, topToBottom = 2, bottomToTop = 3 };
    // Stands for "no limit" where a band count is bounded.
    static const int kUnlimitedSteps = 0x7FFFFFFF;

    CGradientFill() = default;
    virtual ~CGradientFill();
    CGradientFill(const CGradientFill&) = delete;
    CGradientFill& operator=(const CGradientFill&) = delete;

    // The gradient's colours, first to last (COLORREF arguments), sharing
    // the length equally. Fewer than one colour leaves the gradient as it was.
    void SetColours(int nCount, ...);

    // Paints the part of the gradient between nStart and nEnd along the
    // direction; nRotation shifts the colours cyclically by that many pixels.
    virtual void Draw(CDC* pDC, int left, int top, int right, int bottom, int nStart = 0,
                      int nEnd = -1, int nRotation = 0);
    // Append to out the bands covering [nStart, nEnd) of a gradient nLength
    // pixels long: rotated, plain, or of one transition between two colours.
    virtual void SplitIntoBands(CGradientStopArray& out, int nRotation, int nLength, int nStart,
                                int nEnd, int nMaxSteps);
    virtual void SplitPlain(CGradientStopArray& out, int nLength, int nStart, int nEnd,
                            int nMaxSteps);
    virtual void AddTransitionBands(CGradientStopArray& out, COLORREF crFrom, COLORREF crTo,
                                    int nLength, int nStart, int nEnd, int nMaxSteps);

    int m_nDirection = leftToRight;
    float m_fScale = 1.0f;         // multiplies the extent before the bands are made
    BOOL m_bUsePalette = FALSE;    // realise a palette of the colours on palette devices

private:
    CRect BandRect(int left, int top, int right, int bottom, int extent, int from, int to) const;
    void EnsurePalette();

    CDWordArray m_colours;
    CPalette* m_pPalette = nullptr;
    CArray<double, double> m_percentages;  // share of the length per transition
};
