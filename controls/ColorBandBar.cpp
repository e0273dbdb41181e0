/*
 * Paints a strip of coloured bands and shifts their colours on a timer so that the brightest seems
 * to travel. SetColors derives the band colours from the peak and the background and makes one
 * brush per band. Each tick then rotates the colour array, remakes the brushes and draws straight
 * to the window. Drawing reads only the brushes, so they must be rebuilt after every change to
 * m_crBands.
 */
#include "controls/ColorBandBar.h"

BEGIN_MESSAGE_MAP(CColorBandBar, CStatic)
    ON_WM_TIMER()
    ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

// A COLORREF is 0x00BBGGRR, so channel 0 is red, 1 green and 2 blue.
int Channel(COLORREF cr, int nChannel) { return (cr >> (8 * nChannel)) & 0xFF; }

} // namespace

void CColorBandBar::SetColors(COLORREF crPeak, COLORREF crBackground)
{
    m_crPeak = crPeak;
    m_crBackground = crBackground;
    BuildColours();
    CreateBrushes();
    // The colours may be set before the window exists; there is then nothing to repaint.
    if (IsWindow())
        Invalidate();
}

void CColorBandBar::Start(UINT nInterval)
{
    KillTimer(TIMER_ROTATE);
    SetTimer(TIMER_ROTATE, nInterval);
}

void CColorBandBar::Stop() { KillTimer(TIMER_ROTATE); }

void CColorBandBar::BuildColours()
{
    m_crBands[PEAK_BAND] = m_crPeak;
    // Must come before the loops, as StepColour reads the steps. A channel falling from 255 to 0
    // steps by 85, giving bands 0, 85, 170, 255, 170, 85.
    ComputeSteps();
    for (int i = PEAK_BAND - 1; i >= 0; --i)
        m_crBands[i] = StepColour(m_crBands[i + 1]);
    for (int i = PEAK_BAND + 1; i < BAND_COUNT; ++i)
        m_crBands[i] = StepColour(m_crBands[i - 1]);
}

void CColorBandBar::ComputeSteps()
{
    for (int c = 0; c < 3; ++c)
        m_nSteps[c] = (Channel(m_crPeak, c) - Channel(m_crBackground, c)) / PEAK_BAND;
}

// Each channel moves one step towards the background's, never past it.
COLORREF CColorBandBar::StepColour(COLORREF cr) const
{
    COLORREF crOut = 0;
    for (int c = 0; c < 3; ++c) {
        const int nBack = Channel(m_crBackground, c);
        int nValue = Channel(cr, c) - m_nSteps[c];
        if ((m_nSteps[c] > 0 && nValue < nBack) || (m_nSteps[c] < 0 && nValue > nBack))
            nValue = nBack;
        crOut |= static_cast<COLORREF>(nValue) << (8 * c);
    }
    return crOut;
}

void CColorBandBar::CreateBrushes()
{
    for (int i = 0; i < BAND_COUNT; ++i) {
        // The old GDI brush has to go before the object takes a new handle, or each tick would
        // leak a set of brushes.
        m_brBands[i].DeleteObject();
        m_brBands[i].CreateSolidBrush(m_crBands[i]);
    }
}

void CColorBandBar::Rotate()
{
    if (m_bForward) {
        const COLORREF crLast = m_crBands[BAND_COUNT - 1];
        // Runs from the end so that each colour is copied before it is overwritten: 0, 85, 170,
        // 255, 170, 85 becomes 85, 0, 85, 170, 255, 170.
        for (int i = BAND_COUNT - 1; i > 0; --i)
            m_crBands[i] = m_crBands[i - 1];
        m_crBands[0] = crLast;
    } else {
        const COLORREF crFirst = m_crBands[0];
        for (int i = 0; i < BAND_COUNT - 1; ++i)
            m_crBands[i] = m_crBands[i + 1];
        m_crBands[BAND_COUNT - 1] = crFirst;
    }
}

void CColorBandBar::DrawBar(CDC* pDC)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    CBrush brBackground;
    brBackground.CreateSolidBrush(m_crBackground);
    pDC->FillRect(rcClient, &brBackground);

    const int nExtent = m_bHorizontal ? rcClient.Width() : rcClient.Height();
    // With 100 pixels the bands are 16 wide and the last one 20.
    const int nBand = nExtent / BAND_COUNT;
    for (int i = 0; i < BAND_COUNT; ++i) {
        // Until SetColors has run there are no brushes, and only the background shows.
        if (!m_brBands[i].GetSafeHandle())
            continue;
        CRect rcBand = rcClient;
        // The last band takes the remainder of the division.
        if (m_bHorizontal) {
            rcBand.left = rcClient.left + nBand * i;
            rcBand.right = i == BAND_COUNT - 1 ? rcClient.right : rcBand.left + nBand;
        } else {
            rcBand.top = rcClient.top + nBand * i;
            rcBand.bottom = i == BAND_COUNT - 1 ? rcClient.bottom : rcBand.top + nBand;
        }
        pDC->FillRect(rcBand, &m_brBands[i]);
    }
}

void CColorBandBar::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_ROTATE) {
        Rotate();
        CreateBrushes();
        CClientDC dc(this);
        DrawBar(&dc);
    }
    CStatic::OnTimer(nIDEvent);
}

void CColorBandBar::OnPaint()
{
    CPaintDC dc(this);
    DrawBar(&dc);
}
