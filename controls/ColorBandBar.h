// CColorBandBar: a wait indicator without progress. A static control split
// into six bands whose colours rise to a peak and fall back towards the
// background; each timer tick rotates the colours by one band, so the bright
// band travels along the bar.
#pragma once

#include "platform/mfc/win/Controls.h"
#include "platform/mfc/win/MessageMap.h"

class CColorBandBar : public CStatic {
public:
    static constexpr int BAND_COUNT = 6;
    static constexpr int PEAK_BAND = 3;  // also the number of steps from the peak to the background

    // Stores both colours, builds the band colours and brushes and repaints.
    void SetColors(COLORREF crPeak, COLORREF crBackground);
    // (Re)starts the rotation timer with nInterval ms.
    void Start(UINT nInterval);
    void Stop();
    // Paints the background and the bands over the client rectangle into pDC.
    void DrawBar(CDC* pDC);
    COLORREF GetBandColour(int nBand) const { return m_crBands[nBand]; }

    BOOL m_bHorizontal = TRUE;  // bands side by side; FALSE stacks them
    BOOL m_bForward = TRUE;     // ticks move the colours towards the last band

protected:
    void OnTimer(UINT_PTR nIDEvent);
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    static constexpr UINT_PTR TIMER_ROTATE = 1;
    void BuildColours();
    void ComputeSteps();
    COLORREF StepColour(COLORREF cr) const;
    void CreateBrushes();
    void Rotate();

    COLORREF m_crBands[BAND_COUNT] = {};
    COLORREF m_crPeak = 0;
    COLORREF m_crBackground = RGB(255, 255, 255);
    CBrush m_brBands[BAND_COUNT];
    int m_nSteps[3] = {};  // red, green, blue
};
