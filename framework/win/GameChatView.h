#pragma once
// CGameChatView: the chat pane. The display (a markup rich edit of the
// pane's dialog) above an input row of an editable combo box, which keeps
// the lines sent, and the face button that opens the face picker. Every
// line is appended as chat markup through WM_CHAT_APPEND; system lines may
// carry links, and a click on one opens its web address.

#include "controls/MarkupRichEdit.h"
#include "controls/OwnerDrawButton.h"
#include "framework/ChatLines.h"
#include "framework/GameFormView.h"
#include "framework/win/FacePicker.h"
#include "framework/win/GameViewApp.h"
#include "platform/mfc/win/Controls.h"
#include "platform/mfc/win/MessageMap.h"

class CGameChatView : public CGameFormView {
    DECLARE_DYNAMIC(CGameChatView)
public:
    enum {
        IDD = 147,
        IDC_DISPLAY = 1005,
        IDC_INPUT = 1,
        IDC_FACE_BUTTON = 2,
        TAG_SIZE_CHAT = 300,
        TAG_SIZE_SYSTEM = 3000,
        DEFAULT_ROW_HEIGHT = 20,
    };

    explicit CGameChatView(UINT nIDTemplate = IDD);

    // Set before the window is made.
    void SetViewApp(IGameViewApp* pApp) { m_pApp = pApp; }
    BOOL Create(LPCWSTR lpszClassName, const char* lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr) override;
    void OnInitialUpdate() override;

    virtual void SendChatText();
    virtual void SendFace(int nFace);
    virtual void AppendSystemText(const char* pszMarkup);
    virtual void OnLookOnEnter(const UserRecord& user);
    virtual void OnLookOnLeave(const UserRecord& user);
    virtual void OnUserChat(const ChatRequest& chat);
    virtual void OnUserCall(const CallRequest& call);
    virtual void SetMaxTagSize(int nTwips) { m_display.SetMaxFontSize(nTwips); }
    virtual void SetFaceButtonIcon(UINT nIconId) { m_faceButton.SetIconResource(nIconId, 0); }
    virtual void SetFaceFolder(const char* pszPath);
    // Each line of the file (at most 1023 bytes, spaces trimmed) joins the
    // input's list; nothing when the file cannot be opened.
    virtual void LoadPhrases(const char* pszFile);
    virtual void EnableLinks(BOOL bAllow);
    virtual void ShowFaceButton(BOOL bShow);
    virtual BOOL CreateChatFont();
    virtual BOOL CreateInputCombo();
    virtual BOOL CreateFaceButton();

    CMarkupRichEdit& GetDisplay() { return m_display; }
    CComboBox& GetInput() { return m_input; }
    COwnerDrawButton& GetFaceButton() { return m_faceButton; }
    CFacePicker& GetFacePicker() { return m_picker; }

protected:
    // The tick count of the send gap.
    virtual DWORD GetTicks() const { return ::GetTickCount(); }
    void Append(const CString& strMarkup);
    void Layout(int nWidth, int nHeight);

    void OnSize(UINT nType, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnButton1() { SendChatText(); }
    void OnButton2();
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT OnWelcome(WPARAM wParam, LPARAM lParam);
    LRESULT OnChatClear(WPARAM wParam, LPARAM lParam);
    LRESULT OnChatAppend(WPARAM wParam, LPARAM lParam);
    LRESULT OnChatSetInput(WPARAM wParam, LPARAM lParam);
    LRESULT OnChatFace(WPARAM wParam, LPARAM lParam);
    LRESULT OnChatLink(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    IGameViewApp* m_pApp = nullptr;
    CChatSendGate m_sendGate;
    BOOL m_bFaceButtonShown = TRUE;
    CMarkupRichEdit m_display;
    int m_nDisplayId = IDC_DISPLAY;
    CComboBox m_input;
    COwnerDrawButton m_faceButton;
    CFacePicker m_picker;
    CFont m_chatFont;
};
