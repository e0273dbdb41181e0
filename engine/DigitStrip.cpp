/*
 * Turns a number into a row of picture cells linked under a container entity. A value goes through
 * the format function into m_digits, least significant first; SelectRange then picks the image set
 * and Relayout gives the digit cells their pictures and places. MakeCell needs the container, so
 * OnAttach has to bind it before Setup can create cells. SetValue and Step run this whole path,
 * and DrawInto runs it too before painting the same digits onto a plane.
 */
#include "engine/DigitStrip.h"

#include "engine/GameWorld.h"
#include "engine/PictureEntity.h"
#include "engine/SpriteRenderer.h"

#include <algorithm>
#include <cstring>

namespace {
const int kCellLinks = 0x1D06B;

// Points a picture cell at a rectangle of an image.
void SetCellImage(CEntity* pCell, const ImageFrameRef& frame)
{
    CPictureEntity picture(pCell);
    if (PictureRecord* pRecord = picture.Record()) {
        pRecord->m_nImageId = frame.m_nImageId;
        pRecord->m_nSrcX = frame.m_nSrcX;
        pRecord->m_nSrcY = frame.m_nSrcY;
        pRecord->m_nWidth = frame.m_nWidth;
        pRecord->m_nHeight = frame.m_nHeight;
        pRecord->m_pImage = FindPictureImage(frame.m_nImageId);
    }
}
}

void SplitDecimalDigits(UINT nValue, int* pDigits, int)
{
    // Unused places hold 0, not -1: 120 becomes 0, 2, 1 and then zeros. Blanking the leading ones
    // is left to Relayout.
    std::fill(pDigits, pDigits + DIGIT_MAX_COUNT, 0);
    int i = 0;
    do {
        pDigits[i++] = static_cast<int>(nValue % 10);
        nValue /= 10;
    } while (nValue != 0 && i < DIGIT_MAX_COUNT);
}

void CDigitStrip::OnAttach()
{
    if (!m_pWorld)
        return;
    CEntity* pContainer = m_pWorld->CreateEntity(PAYLOAD_NONE, "时钟", -100, -100, 0, 0, 0.0, 1, 0, 1.0);
    if (pContainer && pContainer->AttachToRenderer(m_pWorld->GetRenderer(), RENDER_TOP_LAYER))
        BindEntity(pContainer);
    m_nChainId = AllocEventId();
}

CEntity* CDigitStrip::MakeCell(const char* pszName, int nWidth, int nHeight)
{
    CEntity* pContainer = GetEntity();
    if (!pContainer)
        return nullptr;
    // The cell starts at the image set's origin, cut to the cell's size; for a digit cell Relayout
    // later selects the right slice.
    ImageFrameRef frame = m_imageSet;
    frame.m_nWidth = nWidth;
    frame.m_nHeight = nHeight;
    CEntity* pCell = CreatePictureEntity(RENDER_TOP_LAYER, pContainer->GetX(), pContainer->GetY(), frame, pszName,
                                         COLOR_NONE);
    if (pCell) {
        pCell->SetSize(nWidth, nHeight);
        pContainer->LinkChild(pCell, kCellLinks);
    }
    return pCell;
}

void CDigitStrip::Setup(const DigitStripSetup& setup)
{
    const ImageFrameRef imageSet = setup.m_pImageSet ? *setup.m_pImageSet : ImageFrameRef{};
    // The list starts again with a single range from 0, so ranges added before Setup are dropped.
    m_ranges.assign(1, Range{ 0, imageSet });
    m_imageSet = imageSet;
    m_nCount = std::max(0, std::min(setup.m_nDigitCount, DIGIT_MAX_COUNT));
    m_nFlags = setup.m_nFlags;
    m_pfnFormat = setup.m_pfnFormat ? setup.m_pfnFormat : SplitDecimalDigits;
    if (m_nChainId == 0)
        m_nChainId = AllocEventId();
    // The cell width decides both sizes: when it is 0, the given height is ignored as well. An
    // image of 200 by 30 then gives cells of 20 by 30.
    m_nCellWidth = setup.m_nCellWidth != 0 ? setup.m_nCellWidth : imageSet.m_nWidth / 10;
    m_nCellHeight = setup.m_nCellWidth != 0 ? setup.m_nCellHeight : imageSet.m_nHeight;
    m_nSpacing = setup.m_nSpacing;
    // Only empty slots get a cell, so a repeated Setup keeps those already linked to the
    // container.
    for (int i = 0; i < m_nCount; ++i)
        if (!m_cells[i])
            m_cells[i] = MakeCell("数字位", m_nCellWidth, m_nCellHeight);
    if ((m_nFlags & DIGIT_UNIT_CELL) && !m_pUnit)
        m_pUnit = MakeCell("数字单位", m_nCellWidth, m_nCellHeight);
    if ((m_nFlags & DIGIT_SIGN_CELL) && !m_pSign)
        m_pSign = MakeCell("数字符号", m_nCellWidth, m_nCellHeight);
    Format();
    SelectRange();
    m_bRangesOpen = 1;
}

void CDigitStrip::Format()
{
    m_pfnFormat(m_nValue, m_digits, m_nFlags);
}

void CDigitStrip::SetValue(UINT nValue)
{
    m_nValue = nValue;
    Format();
    SelectRange();
}

void CDigitStrip::Step()
{
    if (m_nValue == 0 && m_nStep < 0)
        return;
    // A negative step larger than the value stops at 0 rather than wrapping.
    if (m_nStep < 0 && static_cast<UINT>(-static_cast<int64_t>(m_nStep)) > m_nValue)
        m_nValue = 0;
    else
        m_nValue += static_cast<UINT>(m_nStep);
    Format();
    SelectRange();
}

void CDigitStrip::SelectRange()
{
    // The list is sorted by threshold, so the last range not above the value wins: with thresholds
    // 0, 10 and 60, value 15 takes the set of 10. Starting from the front gives a value below the
    // first threshold a set too.
    if (!m_ranges.empty()) {
        m_imageSet = m_ranges.front().imageSet;
        // Comparing in 64 bits keeps a value above INT_MAX from turning negative and a negative
        // threshold from turning into a huge unsigned number.
        for (const Range& range : m_ranges)
            if (static_cast<int64_t>(range.nThreshold) <= static_cast<int64_t>(m_nValue))
                m_imageSet = range.imageSet;
    }
    Relayout();
}

int CDigitStrip::AddRange(int nThreshold, const ImageFrameRef& imageSet)
{
    if (!m_bRangesOpen)
        return 0;
    // Finds the first threshold not below the new one, which keeps the list sorted and free of
    // duplicates. Adding 10 to 0 and 60 inserts before 60; adding 60 again only replaces its image
    // set.
    auto it = std::find_if(m_ranges.begin(), m_ranges.end(), [&](const Range& r) { return r.nThreshold >= nThreshold; });
    if (it != m_ranges.end() && it->nThreshold == nThreshold) {
        it->imageSet = imageSet;
        return 1;
    }
    // Must be worked out before the insert, which invalidates the iterator.
    const bool bLast = it == m_ranges.end();
    m_ranges.insert(it, Range{ nThreshold, imageSet });
    if (bLast)
        SelectRange();
    return 1;
}

void CDigitStrip::AddSymbol(int nCode, const char* pszText, const ImageFrameRef& image)
{
    Symbol symbol = {};
    // At most two bytes are copied into the zeroed three-byte field, so the text stays terminated.
    if (pszText)
        strncpy(symbol.szText, pszText, 2);
    symbol.image = image;
    m_symbols[nCode] = symbol;
}

ImageFrameRef CDigitStrip::GetDigitImage(int nCode) const
{
    if (nCode >= 0 && nCode <= 9) {
        // The set is cut into ten equal slices: with width 200 and source x 5, digit 3 starts at 5
        // + 3 * 20 = 65.
        const int nWidth = m_imageSet.m_nWidth / 10;
        return ImageFrameRef{ m_imageSet.m_nImageId, m_imageSet.m_nSrcX + nCode * nWidth, m_imageSet.m_nSrcY, nWidth,
                              m_imageSet.m_nHeight, m_imageSet.m_pPixels };
    }
    auto it = m_symbols.find(nCode);
    return it != m_symbols.end() ? it->second.image : ImageFrameRef{};
}

void CDigitStrip::ShowCell(CEntity* pContainer, CEntity* pCell)
{
    // Under a hidden container the cell is not shown on its own; its link is marked as hidden by
    // the parent instead.
    if (pContainer->IsVisible())
        pCell->Show();
    else
        pContainer->SetLinkFlags(pCell->GetId(), LINK_HIDDEN_BY_PARENT);
}

void CDigitStrip::SetUnit(int nCode)
{
    CEntity* pContainer = GetEntity();
    // The picture is looked up before a cell is made, so a code without an image changes nothing.
    const ImageFrameRef image = GetDigitImage(nCode);
    if (!pContainer || image.m_nImageId == 0)
        return;
    if (!m_pUnit) {
        m_nFlags |= DIGIT_UNIT_CELL;
        m_pUnit = MakeCell("数字单位", m_nCellWidth, m_nCellHeight);
        if (!m_pUnit)
            return;
        // Keeps the new cell out of view until Relayout, which needs the flag set above, puts it
        // in place.
        m_pUnit->MoveTo(-1000, -1000);
        m_pUnit->SetZ(pContainer->GetZ());
    }
    SetCellImage(m_pUnit, image);
    m_pUnit->SetSize(image.m_nWidth, image.m_nHeight);
    ShowCell(pContainer, m_pUnit);
    Relayout();
}

void CDigitStrip::SetCellGaps(int nSignGap, int nUnitGap)
{
    m_nSignGap = nSignGap;
    m_nUnitGap = nUnitGap;
    Relayout();
}

void CDigitStrip::SetCellSizes(int nSignWidth, int nSignHeight, int nUnitWidth, int nUnitHeight)
{
    if (m_pSign && nSignWidth >= 1) {
        m_pSign->SetSize(nSignWidth, nSignHeight);
        m_pSign->Update();
    }
    if (m_pUnit && nUnitWidth >= 1) {
        m_pUnit->SetSize(nUnitWidth, nUnitHeight);
        m_pUnit->Update();
    }
}

// Gives the centre x of the least significant digit, from which Relayout steps left. At pitch 20
// and container x 100, four digits start at 130 and end at 70, and three run from 120 to 80, both
// centred on 100. With DIGIT_GROW_LEFT three digits get 150, 130 and 110, so the row begins at x
// 100.
int CDigitStrip::FirstX(int nContainerX, int nDigits) const
{
    const int nPitch = Pitch();
    if (m_nFlags & DIGIT_GROW_LEFT)
        return nContainerX + nPitch * (nDigits - 1) + nPitch / 2;
    if ((m_nFlags & DIGIT_LSD_AT_X) || nDigits <= 1)
        return nContainerX;
    if (nDigits % 2 == 0)
        return nContainerX + nPitch * (nDigits / 2 - 1) + nPitch / 2;
    return nContainerX + nPitch * (nDigits / 2);
}

void CDigitStrip::Relayout()
{
    CEntity* pContainer = GetEntity();
    if (!pContainer)
        return;
    // Each cell is shown first and blanks are hidden afterwards; otherwise a cell blanked for an
    // earlier value would stay hidden.
    for (int i = 0; i < m_nCount; ++i)
        if (m_cells[i]) {
            SetCellImage(m_cells[i], GetDigitImage(m_digits[i]));
            ShowCell(pContainer, m_cells[i]);
        }
    int nDigits = m_nCount;
    if (m_nFlags & DIGIT_BLANK_ZEROS) {
        const int nLowest = (m_nFlags & DIGIT_BLANK_ALL) ? 0 : 1;
        // Walks down from the highest place to the first digit that is not zero or blank. With
        // five cells, 120 loses two places and nDigits becomes 3. Unless DIGIT_BLANK_ALL is set,
        // place 0 is spared, so the value 0 still shows one digit.
        for (int i = m_nCount - 1; i >= nLowest && (m_digits[i] == 0 || m_digits[i] == -1); --i) {
            m_digits[i] = -1;
            --nDigits;
            if (m_cells[i]) {
                m_cells[i]->Hide();
                // ShowCell may just have set this mark; a blank cell is hidden in its own right,
                // not because of its parent.
                pContainer->ClearLinkFlags(m_cells[i]->GetId(), LINK_HIDDEN_BY_PARENT);
            }
        }
    }
    const double dRotation = pContainer->GetRotation();
    // The row is laid out along a straight horizontal line, so the container's turn is taken out
    // here and put back once the cells are placed.
    pContainer->SetRotation(0);
    const int nFirstX = FirstX(pContainer->GetX(), nDigits);
    int x = nFirstX;
    for (int i = 0; i < m_nCount; ++i) {
        // A blank takes no room, as x does not move for it.
        if (m_digits[i] == -1 || !m_cells[i])
            continue;
        m_cells[i]->SetRotation(0);
        m_cells[i]->MoveTo(x, pContainer->GetY());
        m_cells[i]->Update();
        x -= Pitch();
    }
    if (m_pUnit && (m_nFlags & DIGIT_UNIT_CELL)) {
        const int nGap = m_nUnitGap < 0 ? m_nSpacing : m_nUnitGap;
        // The distance between centres is the gap plus half of both widths: a cell of 20, a unit
        // of 30 and a gap of 4 put the unit 29 to the right.
        m_pUnit->MoveTo(nFirstX + nGap + (m_pUnit->GetWidth() + m_nCellWidth) / 2, pContainer->GetY());
        m_pUnit->Update();
    }
    if (m_pSign && (m_nFlags & DIGIT_SIGN_CELL)) {
        const int nGap = m_nSignGap < 0 ? m_nSpacing : m_nSignGap;
        // The loop has left x one pitch beyond the most significant digit, so the sign lands to
        // the left of the number.
        m_pSign->MoveTo(x + m_nCellWidth - nGap - m_pSign->GetWidth(), pContainer->GetY());
        m_pSign->Update();
    }
    pContainer->SetRotation(dRotation);
    pContainer->Update();
}

void CDigitStrip::DrawInto(CEntity* pPlane, int x, int y, UINT nValue, int nFlags)
{
    // Drawing also changes the strip's own value and cells, and Relayout marks the blanks that are
    // skipped below.
    SetValue(nValue);
    CPlaneEntity plane(pPlane);
    if (!plane.Record())
        return;
    std::vector<int> shown;   // least significant first
    for (int i = 0; i < m_nCount; ++i)
        if (m_cells[i] && m_digits[i] != -1)
            shown.push_back(m_digits[i]);
    const int n = static_cast<int>(shown.size());
    const int nPitch = Pitch();
    if (nFlags & DIGIT_BLANK_ALL) {
        // The flag comes from this call, not from the strip. The start is computed as in FirstX,
        // so the row is centred on x and drawn leftwards from the least significant digit.
        int cx = x + (n % 2 == 0 ? nPitch * (n / 2 - 1) + nPitch / 2 : nPitch * (n / 2));
        for (int nDigit : shown) {
            plane.BlitImageCentered(cx, y, GetDigitImage(nDigit), m_nCellWidth, m_nCellHeight, 0.0, 1.0, COLOR_NONE);
            cx -= nPitch;
        }
        return;
    }
    int left = x;
    // Without centring, x is the left edge, so the digits are drawn from the most significant one
    // to the right.
    for (int i = n - 1; i >= 0; --i) {
        plane.BlitImage(left, y, GetDigitImage(shown[i]), m_nCellWidth, m_nCellHeight, 0.0, 1.0, COLOR_NONE);
        left += nPitch;
    }
}
