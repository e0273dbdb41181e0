// CGameFormView: the base of the panes at the right of the main window, a
// form view on the pane's dialog template. It paints nothing itself (the
// panes paint their whole area), lets its border fall outside the splitter
// cell, remembers its last non-zero size, hides itself through the skinning
// library and hands out the application.
#pragma once

#include "platform/mfc/win/Mfc.h"

#include <unknwn.h>

// One interface pointer and four values, all zero until set; an interface
// it holds is released when the holder is destroyed.
class CInterfaceHolder {
public:
    CInterfaceHolder() = default;
    ~CInterfaceHolder() { Release(); }
    CInterfaceHolder(const CInterfaceHolder&) = delete;
    CInterfaceHolder& operator=(const CInterfaceHolder&) = delete;

    // Releases the interface and clears every field.
    void Release();

    IUnknown* m_pInterface = nullptr;
    int m_nValues[4] = {};
};

class CGameFormView : public CFormView {
    DECLARE_DYNAMIC(CGameFormView)
public:
    explicit CGameFormView(UINT nIDTemplate) : CFormView(nIDTemplate) {}

    // SW_HIDE tells the skinning library first that the view goes.
    virtual void ShowView(int nCmdShow);
    // Invalidates the whole client area with erasing and paints at once.
    virtual void Redraw();
    // The application object.
    virtual CWinApp* GetGameApp();

    int GetLastWidth() const { return m_nLastWidth; }
    int GetLastHeight() const { return m_nLastHeight; }

protected:
    void DoDataExchange(CDataExchange*) override {}
    void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnSize(UINT nType, int cx, int cy);

    int m_nLastWidth = 0;
    int m_nLastHeight = 0;
    // For panes that draw off screen; the base does not use them.
    CDC m_dcMem;
    CBitmap m_bmpMem;
    CInterfaceHolder m_interfaceHolder;
    DECLARE_MESSAGE_MAP()
};
