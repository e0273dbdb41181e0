// A single-document template builds a document, a frame and its views by
// dynamic creation; the frame splits its client area with a static splitter
// holding a view and a nested splitter of two more, laid out by their sizes.
#include "platform/mfc/win/DocView.h"
#include "platform/mfc/win/Splitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The left column and the top row get these fixed sizes; their neighbours are created with a size
// of 0 and take what is left. The expected rectangles in the layout test are computed from these
// four numbers, so a size can be changed here alone.
const int kLeftWidth = 120;
const int kTopHeight = 50;
const int kGap = 5;
const int kBorder = 1;
const UINT kFrameCommand = 300;
// Both the chat view and the frame map this command, so the logged event tells which of them was
// asked first.
const UINT kViewCommand = 301;

// Events are kept in call order. SetUp empties the list before it opens the document, so events of
// an earlier test do not leak into the counts.
std::vector<CString> g_events;

class CTestDoc : public CDocument {
    DECLARE_DYNCREATE(CTestDoc)
public:
    // The event is logged before the base does its work, and the base's result is returned, so a
    // refusal there still fails the opening.
    BOOL OnNewDocument() override
    {
        g_events.push_back("new document");
        return CDocument::OnNewDocument();
    }
};
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)

class CNamedView : public CView {
    // Type information alone is enough here, since the splitters create the derived classes, which
    // declare DYNCREATE themselves.
    DECLARE_DYNAMIC(CNamedView)
protected:
    void OnDraw(CDC*) override {}
    // The name comes from the object's runtime class, so each derived view logs its own name
    // without an override: a CChatView logs "initial update CChatView".
    void OnInitialUpdate() override
    {
        g_events.push_back(CString("initial update ") + GetRuntimeClass()->m_lpszClassName);
    }
};
IMPLEMENT_DYNAMIC(CNamedView, CView)

#define DEFINE_TEST_VIEW(name)          \
    class name : public CNamedView {    \
        DECLARE_DYNCREATE(name)         \
    };                                  \
    IMPLEMENT_DYNCREATE(name, CNamedView)

DEFINE_TEST_VIEW(CTableView)
DEFINE_TEST_VIEW(CButtonsView)

class CChatView : public CNamedView {
    DECLARE_DYNCREATE(CChatView)
protected:
    void OnViewCommand() { g_events.push_back("view command"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CChatView, CNamedView)
BEGIN_MESSAGE_MAP(CChatView, CNamedView)
    ON_COMMAND(kViewCommand, OnViewCommand)
END_MESSAGE_MAP()

// The bar sizes the table client uses, set the way a derived splitter does.
class CThinSplitter : public CSplitterWnd {
public:
    CThinSplitter()
    {
        // These must be set before the first layout, and the constructor comes ahead of
        // CreateStatic. Panes then lie 5 pixels apart and 1 pixel inside the splitter's edge on
        // both axes.
        m_cxSplitter = m_cySplitter = kGap;
        m_cxSplitterGap = m_cySplitterGap = kGap;
        m_cxBorder = m_cyBorder = kBorder;
    }
};

class CTestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CTestFrame)
public:
    CThinSplitter m_outer;
    CThinSplitter m_inner;

protected:
    // The order matters: a splitter must exist before its panes, and the inner splitter is a child
    // of the outer one. Giving it the id of cell (0, 1) is what makes it that cell's pane, in
    // place of a CreateView call. The && chain stops at the first failure and returns FALSE.
    // pContext is handed on to each view so that it is attached to the new document.
    BOOL OnCreateClient(LPCREATESTRUCTW, CCreateContext* pContext) override
    {
        return m_outer.CreateStatic(this, 1, 2) &&
               m_outer.CreateView(0, 0, RUNTIME_CLASS(CTableView), CSize(kLeftWidth, 0),
                                  pContext) &&
               m_inner.CreateStatic(&m_outer, 2, 1, WS_CHILD | WS_VISIBLE,
                                    m_outer.IdFromRowCol(0, 1)) &&
               m_inner.CreateView(0, 0, RUNTIME_CLASS(CButtonsView), CSize(0, kTopHeight),
                                  pContext) &&
               m_inner.CreateView(1, 0, RUNTIME_CLASS(CChatView), CSize(0, 0), pContext);
    }
    // This serves both command ids, so a view command that slipped past the active view would show
    // up in the log as "frame command".
    void OnFrameCommand() { g_events.push_back("frame command"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
    ON_COMMAND(kFrameCommand, OnFrameCommand)
    ON_COMMAND(kViewCommand, OnFrameCommand)  // shadowed by the active view's handler
END_MESSAGE_MAP()

// A pane's rectangle in its splitter's client coordinates.
CRect PaneRect(CWnd* pPane)
{
    CRect rect;
    // GetWindowRect answers in screen coordinates; converting through the parent makes the result
    // independent of where the frame stands on the desktop.
    pPane->GetWindowRect(&rect);
    pPane->GetParent()->ScreenToClient(&rect);
    return rect;
}

struct DocViewTest : ::testing::Test {
    // The frame's OnCreateClient builds the views itself and does not call the base, so the
    // CTableView named here adds no fourth view.
    CSingleDocTemplate docTemplate{128, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
                                   RUNTIME_CLASS(CTableView)};
    CDocument* pDoc = nullptr;
    // Null means there is no frame to destroy: either SetUp stopped early or the test has already
    // destroyed it.
    CTestFrame* pFrame = nullptr;

    void SetUp() override
    {
        g_events.clear();
        // A null path asks for a new, empty document, which leads to OnNewDocument; FALSE keeps
        // the frame hidden.
        pDoc = docTemplate.OpenDocumentFile(nullptr, FALSE);
        ASSERT_NE(pDoc, nullptr);
        POSITION pos = pDoc->GetFirstViewPosition();
        ASSERT_NE(pos, nullptr);
        // The frame is reached from the document by way of its first view. The cast yields null if
        // the template made some other frame class, and the next assertion stops the test.
        pFrame = dynamic_cast<CTestFrame*>(pDoc->GetNextView(pos)->GetParentFrame());
        ASSERT_NE(pFrame, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when pFrame may still be null.
        if (pFrame)
            pFrame->DestroyWindow();
    }
};

TEST_F(DocViewTest, TemplateCreatesEveryPaneByItsRuntimeClass)
{
    EXPECT_TRUE(pDoc->IsKindOf(RUNTIME_CLASS(CTestDoc)));
    EXPECT_TRUE(pFrame->m_outer.GetPane(0, 0)->IsKindOf(RUNTIME_CLASS(CTableView)));
    EXPECT_EQ(pFrame->m_outer.GetPane(0, 1), &pFrame->m_inner);
    EXPECT_TRUE(pFrame->m_inner.GetPane(0, 0)->IsKindOf(RUNTIME_CLASS(CButtonsView)));
    EXPECT_TRUE(pFrame->m_inner.GetPane(1, 0)->IsKindOf(RUNTIME_CLASS(CChatView)));
    // The two classes share CNamedView as base, so this shows that IsKindOf does not take siblings
    // for each other.
    EXPECT_FALSE(pFrame->m_inner.GetPane(1, 0)->IsKindOf(RUNTIME_CLASS(CButtonsView)));

    int views = 0;
    // GetNextView returns the view at pos and moves pos on, to null after the last one, which ends
    // the loop.
    for (POSITION pos = pDoc->GetFirstViewPosition(); pos; ++views)
        EXPECT_EQ(pDoc->GetNextView(pos)->GetDocument(), pDoc);
    EXPECT_EQ(views, 3);

    // The document is made first, then each view gets its initial update once.
    ASSERT_EQ(g_events.size(), 4u);
    EXPECT_EQ(g_events[0], CString("new document"));
    // The views are counted rather than looked up by index, so the test does not depend on the
    // order in which they are updated.
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), CString("initial update CChatView")), 1);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), CString("initial update CTableView")), 1);
}

TEST_F(DocViewTest, SplittersShareTheClientAreaByIdealSizes)
{
    pFrame->SetWindowPos(nullptr, 0, 0, 640, 480, SWP_NOZORDER | SWP_NOACTIVATE);
    CRect client;
    pFrame->GetClientRect(&client);
    // The left column, gap and borders need 120 + 5 + 2 = 127 pixels, so above 300 the right
    // column surely has room.
    ASSERT_GT(client.Width(), 300);

    EXPECT_EQ(PaneRect(&pFrame->m_outer), client);
    const int insideWidth = client.Width() - 2 * kBorder;
    const int insideHeight = client.Height() - 2 * kBorder;
    // The left pane spans x from 1 to 121, and the right one starts after the gap at 1 + 120 + 5 =
    // 126.
    EXPECT_EQ(PaneRect(pFrame->m_outer.GetPane(0, 0)),
              CRect(kBorder, kBorder, kBorder + kLeftWidth, kBorder + insideHeight));
    const int rightLeft = kBorder + kLeftWidth + kGap;
    EXPECT_EQ(PaneRect(&pFrame->m_inner),
              CRect(rightLeft, kBorder, kBorder + insideWidth, kBorder + insideHeight));

    CRect inner;
    pFrame->m_inner.GetClientRect(&inner);
    EXPECT_EQ(PaneRect(pFrame->m_inner.GetPane(0, 0)),
              CRect(kBorder, kBorder, inner.right - kBorder, kBorder + kTopHeight));
    // The upper pane ends at y = 51, so the lower one starts at 56 and fills the rest down to the
    // border.
    EXPECT_EQ(PaneRect(pFrame->m_inner.GetPane(1, 0)),
              CRect(kBorder, kBorder + kTopHeight + kGap, inner.right - kBorder,
                    inner.bottom - kBorder));
}

TEST_F(DocViewTest, ColumnBelowItsMinimumCollapsesAndTheNextTakesTheRoom)
{
    // The ideal width 5 lies below the minimum 10, so the layout gives the column no width at all.
    // SetColumnInfo just stores the numbers; RecalcLayout applies them.
    pFrame->m_outer.SetColumnInfo(0, 5, 10);
    pFrame->m_outer.RecalcLayout();
    // Starting from -1 shows that the 0 expected below was written by GetColumnInfo.
    int cxCur = -1, cxMin = -1;
    pFrame->m_outer.GetColumnInfo(0, cxCur, cxMin);
    EXPECT_EQ(cxCur, 0);
    CRect client;
    pFrame->m_outer.GetClientRect(&client);
    pFrame->m_outer.GetColumnInfo(1, cxCur, cxMin);
    // The gap is still taken off beside a collapsed column: a client 600 wide leaves 600 - 2 - 5 =
    // 593.
    EXPECT_EQ(cxCur, client.Width() - 2 * kBorder - kGap);
}

TEST_F(DocViewTest, CommandsRouteThroughTheActiveViewBeforeTheFrame)
{
    CWnd* pChat = pFrame->m_inner.GetPane(1, 0);
    pFrame->SetActiveView(static_cast<CView*>(pChat), FALSE);
    // This drops the events of the opening, so that the comparison below sees just the two
    // commands.
    g_events.clear();
    // Both commands are sent to the frame window. The chat view has an entry for the first and
    // takes it; it has none for the second, which falls through to the frame.
    pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(kViewCommand, 0));
    pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(kFrameCommand, 0));
    EXPECT_EQ(g_events, (std::vector<CString>{"view command", "frame command"}));
}

TEST_F(DocViewTest, DestroyingTheFrameDeletesItsViewsAndLeavesTheDocument)
{
    pFrame->DestroyWindow();
    // Clearing the pointer keeps TearDown from destroying the frame a second time.
    pFrame = nullptr;
    // Destroyed views have left the document's list, while the document itself can still be asked.
    EXPECT_EQ(pDoc->GetFirstViewPosition(), nullptr);
}

}  // namespace
