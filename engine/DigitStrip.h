#pragma once
// CDigitStrip: a number shown as digit pictures (the table's clocks and
// counters). The digits 0 to 9 come side by side from one image set, chosen
// by the value from a list of ranges; symbols add a sign and a unit cell.
// The cells are pictures linked under an invisible container entity that
// places, turns and shows them.

#include "engine/Control.h"
#include "engine/PlaneEntity.h"

#include <map>
#include <vector>

const int DIGIT_MAX_COUNT = 30;

enum DigitStripFlag : int {
    DIGIT_BLANK_ZEROS = 0x1,    // leading zeros are blank
    DIGIT_BLANK_ALL = 0x2,      // ... down to every digit; DrawInto centres
    DIGIT_GROW_LEFT = 0x10,     // digits grow to the left from the container's x
    DIGIT_LSD_AT_X = 0x20,      // the least significant digit sits at the container's x
    DIGIT_UNIT_CELL = 0x100,
    DIGIT_SIGN_CELL = 0x200,
};

// Fills the 30 digits (least significant first, -1 blank) for a value.
typedef void (*DigitFormatFn)(UINT nValue, int* pDigits, int nFlags);
// Zeroes all 30, then the decimal digits of the value, at least one.
void SplitDecimalDigits(UINT nValue, int* pDigits, int nFlags);

struct DigitStripSetup
{
    const ImageFrameRef* m_pImageSet;   // the ten digits side by side
    int m_nDigitCount;                  // at most DIGIT_MAX_COUNT
    int m_nCellWidth;                   // 0: image width / 10, and the image's height
    int m_nCellHeight;
    int m_nSpacing;
    int m_nFlags;
    DigitFormatFn m_pfnFormat;          // null: SplitDecimalDigits
};

class CDigitStrip : public CControl
{
public:
    void OnAttach() override;

    void Setup(const DigitStripSetup& setup);
    void SetValue(UINT nValue);
    UINT GetValue() const { return m_nValue; }
    // The strip's own chain of timed actions (a clock steps on it).
    UINT GetChainId() const { return m_nChainId; }
    void SetStep(int nStep) { m_nStep = nStep; }
    // Adds the step; a negative step stops at 0.
    void Step();
    void SelectRange();
    // 0 while the ranges are closed.
    int AddRange(int nThreshold, const ImageFrameRef& imageSet);
    void OpenRanges() { m_bRangesOpen = 1; }
    void CloseRanges() { m_bRangesOpen = 0; }
    void AddSymbol(int nCode, const char* pszText, const ImageFrameRef& image);
    // 0 to 9 from the current set, else the symbol's image (all zero for none).
    ImageFrameRef GetDigitImage(int nCode) const;
    void SetUnit(int nCode);
    // A negative gap means the spacing.
    void SetCellGaps(int nSignGap, int nUnitGap);
    // A width below 1 leaves that cell unchanged.
    void SetCellSizes(int nSignWidth, int nSignHeight, int nUnitWidth, int nUnitHeight);
    void Relayout();
    // Draws the value's digits into a plane at (x, y).
    void DrawInto(CEntity* pPlane, int x, int y, UINT nValue, int nFlags);

    int GetDigit(int nIndex) const { return m_digits[nIndex]; }
    CEntity* GetCell(int nIndex) const { return m_cells[nIndex]; }

private:
    struct Range { int nThreshold; ImageFrameRef imageSet; };
    struct Symbol { char szText[3]; ImageFrameRef image; };

    CEntity* MakeCell(const char* pszName, int nWidth, int nHeight);
    void ShowCell(CEntity* pContainer, CEntity* pCell);
    void Format();
    int Pitch() const { return m_nCellWidth + m_nSpacing; }
    int FirstX(int nContainerX, int nDigits) const;

    std::vector<Range> m_ranges;
    std::map<int, Symbol> m_symbols;
    UINT m_nChainId = 0;
    int m_nStep = 0;
    UINT m_nValue = 0;
    int m_bRangesOpen = 0;
    int m_nCount = 0;
    int m_nCellWidth = 0;
    int m_nCellHeight = 0;
    int m_nSpacing = 0;
    ImageFrameRef m_imageSet = {};
    int m_nUnitGap = 0;
    int m_nSignGap = 0;
    int m_nFlags = 0;
    CEntity* m_cells[DIGIT_MAX_COUNT] = {};
    CEntity* m_pSign = nullptr;
    CEntity* m_pUnit = nullptr;
    int m_digits[DIGIT_MAX_COUNT] = {};
    DigitFormatFn m_pfnFormat = SplitDecimalDigits;
};
