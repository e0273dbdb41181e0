#include "platform/mfc/win/DocView.h"

#include "platform/mfc/win/TextConv.h"
#include "platform/mfc/win/WinApp.h"

#include <cassert>

// CWnd's walk to its frame lives here, with the frame.
CFrameWnd* CWnd::GetParentFrame() const
{
    for (HWND hWnd = ::GetParent(m_hWnd); hWnd; hWnd = ::GetParent(hWnd)) {
        if (auto* pFrame = dynamic_cast<CFrameWnd*>(FromHandlePermanent(hWnd)))
            return pFrame;
    }
    return nullptr;
}

// CDocument ---------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::~CDocument()
{
    for (POSITION pos = m_viewList.GetHeadPosition(); pos;)
        m_viewList.GetNext(pos)->m_pDocument = nullptr;
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::DeleteContents()
{
}

void CDocument::AddView(CView* pView)
{
    assert(pView && pView->m_pDocument == nullptr && "the view already has a document");
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView)
{
    if (POSITION pos = m_viewList.Find(pView)) {
        m_viewList.RemoveAt(pos);
        pView->m_pDocument = nullptr;
    }
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    for (POSITION pos = m_viewList.GetHeadPosition(); pos;) {
        CView* pView = m_viewList.GetNext(pos);
        if (pView != pSender)
            pView->OnUpdate(pSender, lHint, pHint);
    }
}

// CView -----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

CView::~CView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

BOOL CView::Create(LPCWSTR lpszClassName, const char* lpszWindowName, DWORD dwStyle,
                   const RECT& rect, CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    m_pCreateContext = pContext;
    return CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
}

BOOL CView::PreCreateWindow(CREATESTRUCTW& cs)
{
    if (!cs.lpszClass) {
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                                           ::LoadCursorW(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    }
    return TRUE;
}

void CView::PostNcDestroy()
{
    delete this;
}

int CView::OnCreate(LPCREATESTRUCTW lpCreateStruct)
{
    CCreateContext* pContext = m_pCreateContext;
    m_pCreateContext = nullptr;
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (pContext && pContext->m_pCurrentDoc)
        pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame && pFrame->GetActiveView() == this)
        pFrame->SetActiveView(nullptr, FALSE);
    CWnd::OnDestroy();
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    const int result = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->SetActiveView(this);
    return result;
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM)
{
    OnInitialUpdate();
    return 0;
}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, CObject*)
{
    Invalidate(TRUE);
}

void CView::OnPrepareDC(CDC*)
{
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, LPARAM lParam)
{
    return CWnd::OnCmdMsg(nID, nCode, lParam) ||
           (m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, lParam));
}

// CControlBar -------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize size = m_sizeDefault;
    if (bStretch && bHorz)
        size.cx = 32767;
    else if (bStretch)
        size.cy = 32767;
    return size;
}

// CFrameWnd ---------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTW& cs)
{
    if (!cs.lpszClass) {
        HICON hIcon = ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_nIDResource));
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                                           ::LoadCursorW(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), hIcon);
    }
    return TRUE;
}

BOOL CFrameWnd::Create(LPCWSTR lpszClassName, const char* lpszWindowName, DWORD dwStyle,
                       const RECT& rect, CWnd* pParentWnd, HMENU hMenu, DWORD dwExStyle,
                       CCreateContext* pContext)
{
    const int cx = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
    const int cy = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
    if (CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, cx, cy,
                 pParentWnd ? pParentWnd->m_hWnd : nullptr, hMenu, pContext))
        return TRUE;
    if (hMenu)
        ::DestroyMenu(hMenu);
    return FALSE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext)
{
    m_nIDResource = nIDResource;
    const HINSTANCE hInstance = AfxGetResourceHandle();
    CString title = AfxGetAppName();
    const wchar_t* text = nullptr;
    const int length = ::LoadStringW(hInstance, nIDResource, reinterpret_cast<LPWSTR>(&text), 0);
    if (length > 0) {
        CString resource = WideToGbk(text, length);
        const int end = resource.Find('\n');
        title = end < 0 ? resource : resource.Left(end);
    }
    HMENU hMenu = ::LoadMenuW(hInstance, MAKEINTRESOURCEW(nIDResource));
    return Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd, hMenu, 0, pContext);
}

void CFrameWnd::PostNcDestroy()
{
    delete this;
}

int CFrameWnd::OnCreate(LPCREATESTRUCTW lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    auto* pContext = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    if (!OnCreateClient(lpCreateStruct, pContext))
        return -1;
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCTW, CCreateContext* pContext)
{
    return !pContext || !pContext->m_pNewViewClass || CreateView(pContext) != nullptr;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    assert(pContext && pContext->m_pNewViewClass);
    assert(pContext->m_pNewViewClass->IsDerivedFrom(RUNTIME_CLASS(CWnd)));
    auto* pView = static_cast<CWnd*>(pContext->m_pNewViewClass->CreateObject());
    assert(pView && "the view class must be DECLARE_DYNCREATE");
    if (!pView)
        return nullptr;
    // A view that fails to create deletes itself.
    if (!pView->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID,
                       pContext))
        return nullptr;
    return pView;
}

void CFrameWnd::RecalcLayout(BOOL)
{
    CRect rest;
    GetClientRect(&rest);
    for (HWND hChild = ::GetTopWindow(m_hWnd); hChild;
         hChild = ::GetNextWindow(hChild, GW_HWNDNEXT)) {
        auto* pBar = dynamic_cast<CControlBar*>(FromHandlePermanent(hChild));
        // The bar's own visible style: the frame itself may still be hidden.
        if (!pBar || !(pBar->GetStyle() & WS_VISIBLE))
            continue;
        const int height = pBar->CalcFixedLayout(TRUE, TRUE).cy;
        if (pBar->m_dwStyle & CBRS_ALIGN_BOTTOM) {
            pBar->MoveWindow(rest.left, rest.bottom - height, rest.Width(), height);
            rest.bottom -= height;
        } else {
            pBar->MoveWindow(rest.left, rest.top, rest.Width(), height);
            rest.top += height;
        }
    }
    if (HWND hPane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))
        ::MoveWindow(hPane, rest.left, rest.top, rest.Width(), rest.Height(), TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    ShowWindow(nCmdShow == -1 ? SW_SHOW : nCmdShow);
    ::BringWindowToTop(m_hWnd);
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    if (!m_pViewActive) {
        if (auto* pView = dynamic_cast<CView*>(FromHandlePermanent(
                ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))))
            SetActiveView(pView, FALSE);
    }
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    if (pDoc && (GetStyle() & FWS_ADDTOTITLE) && !pDoc->GetTitle().IsEmpty())
        SetWindowText(pDoc->GetTitle() + " - " + AfxGetAppName());
    if (bMakeVisible) {
        CWinThread* pThread = AfxGetThread();
        const bool isMain = pThread && pThread->m_pMainWnd == this;
        ActivateFrame(isMain && AfxGetApp() ? AfxGetApp()->m_nCmdShow : -1);
    }
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    m_pViewActive = pViewNew;
    if (bNotify && pViewNew && ::GetFocus() != pViewNew->m_hWnd)
        pViewNew->SetFocus();
}

CDocument* CFrameWnd::GetActiveDocument() const
{
    return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, LPARAM lParam)
{
    if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, lParam))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, lParam))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, lParam);
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    if (m_pViewActive)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::OnDestroy()
{
    m_pViewActive = nullptr;
    CWnd::OnDestroy();
}

// Document templates ---------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                           const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass)
{
    assert(pDocClass && pDocClass->IsDerivedFrom(RUNTIME_CLASS(CDocument)));
    assert(pFrameClass && pFrameClass->IsDerivedFrom(RUNTIME_CLASS(CFrameWnd)));
    assert(pViewClass && pViewClass->IsDerivedFrom(RUNTIME_CLASS(CWnd)));
}

CDocument* CDocTemplate::CreateNewDocument()
{
    auto* pDoc = static_cast<CDocument*>(m_pDocClass->CreateObject());
    assert(pDoc && "the document class must be DECLARE_DYNCREATE");
    if (pDoc)
        pDoc->m_pDocTemplate = this;
    return pDoc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc)
{
    CCreateContext context;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    auto* pFrame = static_cast<CFrameWnd*>(m_pFrameClass->CreateObject());
    assert(pFrame && "the frame class must be DECLARE_DYNCREATE");
    if (!pFrame)
        return nullptr;
    context.m_pCurrentFrame = pFrame;
    // A frame that fails to create deletes itself.
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr,
                           &context))
        return nullptr;
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CSingleDocTemplate::~CSingleDocTemplate()
{
    delete m_pOnlyDoc;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const char* lpszPathName, BOOL bMakeVisible)
{
    assert(lpszPathName == nullptr && "documents are never opened from files");
    (void)lpszPathName;
    if (m_pOnlyDoc)
        return m_pOnlyDoc->OnNewDocument() ? m_pOnlyDoc : nullptr;
    CDocument* pDoc = CreateNewDocument();
    if (!pDoc)
        return nullptr;
    CFrameWnd* pFrame = CreateNewFrame(pDoc);
    if (!pFrame) {
        delete pDoc;
        return nullptr;
    }
    if (!pDoc->OnNewDocument()) {
        pFrame->DestroyWindow();
        delete pDoc;
        return nullptr;
    }
    m_pOnlyDoc = pDoc;
    CWinThread* pThread = AfxGetThread();
    if (pThread && !pThread->m_pMainWnd)
        pThread->m_pMainWnd = pFrame;
    InitialUpdateFrame(pFrame, pDoc, bMakeVisible);
    return pDoc;
}
