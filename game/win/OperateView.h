#pragma once
// COperateView2: the button bar above the score board: rules (1001),
// settings (1002), a spare button (1003) and exit (1004), laid out by the
// pane's width, over the skin's "OperateBK" tiled (black without it). The
// commands go to the main frame.

#include "framework/GameFormView.h"

struct ButtonPlace {
    int nId;
    int x;  // outside the pane when the button is not shown
};

class COperateView2 : public CGameFormView {
    DECLARE_DYNCREATE(COperateView2)
public:
    enum {
        IDD = 280,
        IDC_RULES = 1001,
        IDC_SETTINGS = 1002,
        IDC_SPARE = 1003,
        IDC_EXIT = 1004,
        BUTTON_WIDTH = 55,
        BUTTON_HEIGHT = 36,
        BUTTON_COUNT = 4,
    };

    COperateView2() : CGameFormView(IDD) {}

    // The bar's bitmap and button values from the current skin.
    void LoadSkin();
    // Where each button goes in a pane nWidth wide (order 1001..1004).
    static void PlaceButtons(int nWidth, ButtonPlace (&places)[BUTTON_COUNT]);
    void LayoutButtons(int nWidth, int nHeight);
    CButton& GetButton(int nId);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnInitialUpdate() override;
    LRESULT OnStart(WPARAM, LPARAM) { return 0; }
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnSize(UINT nType, int cx, int cy);
    void OnRules();
    void OnSettings();
    void OnSpare() {}
    void OnExit();
    DECLARE_MESSAGE_MAP()

private:
    CFont m_font;
    HBITMAP m_hBackground = nullptr;
    int m_nBtnWidth = 0;
    int m_nBtnHeight = 0;
    int m_nBtnTopOffset = 0;
    int m_nBtnInterval = 0;
    CButton m_settings;
    CButton m_rules;
    CButton m_spare;
    CButton m_exit;
};
