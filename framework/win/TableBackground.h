// CTableBackground: a table view's optional background picture (owned) and
// its copy stretched to the view's client size, made again at every resize.
#pragma once

#include <windows.h>

class CTableBackground {
public:
    CTableBackground() = default;
    ~CTableBackground();
    CTableBackground(const CTableBackground&) = delete;
    CTableBackground& operator=(const CTableBackground&) = delete;

    // Takes the picture (null for none) and drops the stretched copy, which
    // the next Stretch makes.
    void SetBitmap(HBITMAP hBitmap);
    // A copy of the whole picture stretched to cx x cy, compatible with
    // hDC; FALSE (and no copy) without a picture or for an empty size.
    BOOL Stretch(HDC hDC, int cx, int cy);
    // Copies the stretched picture to (0, 0) of hDC; FALSE without one.
    BOOL Draw(HDC hDC) const;

private:
    void DropStretched();

    HBITMAP m_hBitmap = nullptr;
    HBITMAP m_hStretched = nullptr;
    int m_cx = 0, m_cy = 0;
};
