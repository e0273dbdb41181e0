// Documents, views and frames.
//   - CDocument: the data a frame's views show; it keeps the list of them.
//   - CView: a child window that draws its document (OnDraw) and gets
//     OnInitialUpdate once its frame is built.
//   - CControlBar: a bar the frame places along its top or bottom edge before
//     the panes (CDialogBar, Dialog.h).
//   - CFrameWnd: a top-level window whose client area is its bars plus one
//     pane (the child with id AFX_IDW_PANE_FIRST: a view or a splitter). It
//     routes commands through its active view, that view's document, itself
//     and the application.
//   - CDocTemplate / CSingleDocTemplate: create a document, its frame and its
//     view through their runtime classes; the frame becomes the main window.
// Frames and views delete themselves when their window is destroyed.
#pragma once

#include "platform/mfc/core/Containers.h"
#include "platform/mfc/win/MessageMap.h"
#include "platform/mfc/win/Wnd.h"

class CDocTemplate;
class CDocument;
class CView;

const UINT AFX_IDW_PANE_FIRST = 0xE900;
const DWORD FWS_ADDTOTITLE = 0x8000;  // frame style: the document's title goes into the caption
const DWORD AFX_WS_DEFAULT_VIEW = WS_CHILD | WS_VISIBLE | WS_BORDER;
// Control bar placement (CControlBar::m_dwStyle).
const DWORD CBRS_ALIGN_TOP = 0x1000;
const DWORD CBRS_ALIGN_BOTTOM = 0x4000;
const DWORD CBRS_BORDER_BOTTOM = 0x0800;
const DWORD CBRS_TOOLTIPS = 0x0010;
const DWORD CBRS_FLYBY = 0x0020;
const DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
const DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM;

// What a frame needs to build its views, handed down through creation.
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    ~CDocument() override;

    // Called for each new document: empties it and clears the modified flag.
    virtual BOOL OnNewDocument();
    virtual void DeleteContents();
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }
    virtual void SetTitle(const char* lpszTitle) { m_strTitle = lpszTitle; }
    const CString& GetTitle() const { return m_strTitle; }
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    void AddView(CView* pView);
    void RemoveView(CView* pView);
    POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
    CView* GetNextView(POSITION& rPosition) const { return m_viewList.GetNext(rPosition); }
    // OnUpdate of every view but pSender.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);

    CDocTemplate* m_pDocTemplate = nullptr;

private:
    CString m_strTitle;
    BOOL m_bModified = FALSE;
    CList<CView*, CView*> m_viewList;
};

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    ~CView() override;

    BOOL Create(LPCWSTR lpszClassName, const char* lpszWindowName, DWORD dwStyle,
                const RECT& rect, CWnd* pParentWnd, UINT nID,
                CCreateContext* pContext = nullptr) override;
    CDocument* GetDocument() const { return m_pDocument; }

    virtual void OnInitialUpdate();
    // The document changed: repaints by default.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnPrepareDC(CDC* pDC);
    BOOL OnCmdMsg(UINT nID, int nCode, LPARAM lParam) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    void PostNcDestroy() override;
    int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    void OnDestroy();
    void OnPaint();
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);
    // The context of the Create call in progress, taken by WM_CREATE.
    CCreateContext* m_pCreateContext = nullptr;
    CDocument* m_pDocument = nullptr;
    friend class CDocument;
    DECLARE_MESSAGE_MAP()
};

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    // The bar's size in the frame: its full width (or height) when bStretch.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    DWORD m_dwStyle = 0;  // CBRS_* placement
    CSize m_sizeDefault;
};

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    static const CRect rectDefault;

    // Creates the frame with the menu, icon and caption of resource
    // nIDResource where they exist (the caption: the string's first
    // '\n'-field, else the application name).
    virtual BOOL LoadFrame(UINT nIDResource,
                           DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    BOOL Create(LPCWSTR lpszClassName, const char* lpszWindowName,
                DWORD dwStyle = WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                CWnd* pParentWnd = nullptr, HMENU hMenu = nullptr, DWORD dwExStyle = 0,
                CCreateContext* pContext = nullptr);

    // Builds the client area in WM_CREATE: by default the context's view.
    virtual BOOL OnCreateClient(LPCREATESTRUCTW lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    // Places the bars along the edges and the pane in the rest.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    // Shows the frame (nCmdShow -1: SW_SHOW) and brings it to the top.
    virtual void ActivateFrame(int nCmdShow = -1);
    // Sends every descendant WM_INITIALUPDATE, then activates the frame.
    virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);

    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    CDocument* GetActiveDocument() const;
    BOOL OnCmdMsg(UINT nID, int nCode, LPARAM lParam) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    void PostNcDestroy() override;
    int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    void OnSize(UINT nType, int cx, int cy);
    void OnSetFocus(CWnd* pOldWnd);
    void OnDestroy();
    CView* m_pViewActive = nullptr;
    UINT m_nIDResource = 0;
    DECLARE_MESSAGE_MAP()
};

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                 const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass);

    // A new document in a new frame; this program opens no files, so
    // lpszPathName is always null.
    virtual CDocument* OpenDocumentFile(const char* lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    CDocument* CreateNewDocument();
    CFrameWnd* CreateNewFrame(CDocument* pDoc);
    void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);

protected:
    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
};

// One document at a time; a second new document reuses the first's frame.
class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)
public:
    using CDocTemplate::CDocTemplate;
    ~CSingleDocTemplate() override;
    CDocument* OpenDocumentFile(const char* lpszPathName, BOOL bMakeVisible = TRUE) override;

private:
    CDocument* m_pOnlyDoc = nullptr;
};
