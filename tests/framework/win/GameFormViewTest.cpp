/*
 * Drives a form pane inside a real MFC document, frame and splitter. The fixture lets a document
 * template build the frame, whose splitter makes the game view and a dialog-based pane, and then
 * finds the frame again through the document's first view. The pane tests work on that live
 * window: its placing, the size it remembers and the background it erases. A last test, without
 * windows, checks that an interface holder gives back its reference.
 */
#include "framework/GameDoc.h"
#include "framework/GameFormView.h"
#include "framework/GameView.h"
#include "framework/SkinLibrary.h"
#include "tests/framework/win/ViewTestResources.h"
#include "tests/platform/skin/SkinFixture.h"

#include <gtest/gtest.h>

namespace {

// The splitter creates its panes from a runtime class, so the pane needs dynamic creation and a
// constructor without arguments that fixes the dialog template.
class CTestPane : public CGameFormView {
    DECLARE_DYNCREATE(CTestPane)
public:
    CTestPane() : CGameFormView(IDD_TEST_PANE) {}
};
IMPLEMENT_DYNCREATE(CTestPane, CGameFormView)

// The main frame's layout in small: one row, the game view left of a pane.
class CTestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CTestFrame)
public:
    CSplitterWnd m_splitter;

protected:
    BOOL OnCreateClient(LPCREATESTRUCTW, CCreateContext* pContext) override
    {
        // The creation context has to be passed on: through it a view joins the new document, and
        // FindFrame() starts from the document's views.
        return m_splitter.CreateStatic(this, 1, 2) &&
               m_splitter.CreateView(0, 0, RUNTIME_CLASS(CGameView), CSize(100, 100), pContext) &&
               m_splitter.CreateView(0, 1, RUNTIME_CLASS(CTestPane), CSize(100, 100), pContext);
    }
};
IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)

class GameFormViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pDoc = m_template.OpenDocumentFile(nullptr, FALSE);
        ASSERT_NE(m_pDoc, nullptr);
        m_pFrame = FindFrame();
        ASSERT_NE(m_pFrame, nullptr);
        m_pPane = dynamic_cast<CTestPane*>(m_pFrame->m_splitter.GetPane(0, 1));
        ASSERT_NE(m_pPane, nullptr);
    }
    void TearDown() override
    {
        // Destroying the frame takes its views with it, and MFC by default deletes a document when
        // its last view goes, so nothing is deleted here. The pointer is null if SetUp() stopped
        // early.
        if (m_pFrame)
            m_pFrame->DestroyWindow();
    }
    CTestFrame* FindFrame() const
    {
        POSITION pos = m_pDoc->GetFirstViewPosition();
        // The view's direct parent is the splitter; GetParentFrame() climbs on to the frame.
        return pos ? dynamic_cast<CTestFrame*>(m_pDoc->GetNextView(pos)->GetParentFrame()) : nullptr;
    }

    CSingleDocTemplate m_template{128, RUNTIME_CLASS(CGameDoc), RUNTIME_CLASS(CTestFrame),
                                  RUNTIME_CLASS(CGameView)};
    CDocument* m_pDoc = nullptr;
    CTestFrame* m_pFrame = nullptr;
    CTestPane* m_pPane = nullptr;
};

TEST_F(GameFormViewTest, TheDocumentTemplateMakesTheFrameWithTheGameDocumentAndView)
{
    EXPECT_TRUE(m_pDoc->IsKindOf(RUNTIME_CLASS(CGameDoc)));
    EXPECT_TRUE(m_pFrame->m_splitter.GetPane(0, 0)->IsKindOf(RUNTIME_CLASS(CGameView)));
    EXPECT_EQ(m_pPane->GetDlgItemText(IDC_TEST_PANE_LABEL), CString("玩家"));
    EXPECT_FALSE(m_pDoc->IsModified());
    m_pDoc->SetModifiedFlag();
    EXPECT_TRUE(m_pDoc->IsModified());
}

TEST_F(GameFormViewTest, APaneGrowsOverItsCellAndRemembersItsLastSize)
{
    m_pPane->SetWindowPos(nullptr, 10, 20, 200, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    CRect placed;
    m_pPane->GetWindowRect(&placed);
    m_pFrame->m_splitter.ScreenToClient(&placed);
    // The pane ends one pixel beyond the requested rectangle on each side: 10 - 1 = 9, 20 - 1 =
    // 19, 10 + 200 + 1 = 211 and 20 + 300 + 1 = 321.
    EXPECT_EQ(placed, CRect(9, 19, 211, 321));
    CRect client;
    m_pPane->GetClientRect(&client);
    EXPECT_EQ(m_pPane->GetLastWidth(), client.Width());
    EXPECT_EQ(m_pPane->GetLastHeight(), client.Height());

    // A size with either side zero changes neither value: the 50 and the 70 of these two messages
    // are dropped.
    m_pPane->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(0, 50));
    m_pPane->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(70, 0));
    EXPECT_EQ(m_pPane->GetLastWidth(), client.Width());
    EXPECT_EQ(m_pPane->GetLastHeight(), client.Height());
    m_pPane->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(70, 50));
    EXPECT_EQ(m_pPane->GetLastWidth(), 70);
    EXPECT_EQ(m_pPane->GetLastHeight(), 50);
}

TEST_F(GameFormViewTest, APanePaintsNoBackgroundAndLeavesTheSkinWhenHidden)
{
    EXPECT_EQ(ErasedColour(m_pPane->m_hWnd), RGB(255, 255, 255));

    // Skinned by the library, the pane's background comes from the skin
    // until the pane is hidden.
    CTempSkinFolder folder("formview-test");
    const std::string skinIni = folder.Path() + "skin.ini";
    WriteIniFile(skinIni, "[WINDOW]\r\nFrameColor=10 20 30\r\n");
    CSkinLibrary& library = CSkinLibrary::Get();
    ASSERT_EQ(library.LoadSkin(skinIni.c_str(), 1), 1);
    library.SkinWindow(m_pPane->m_hWnd, SKIN_WINDOW_BACKGROUND);
    EXPECT_EQ(ErasedColour(m_pPane->m_hWnd), RGB(10, 20, 30));

    m_pPane->ShowView(SW_SHOW);
    EXPECT_TRUE(m_pPane->GetStyle() & WS_VISIBLE);  // the frame itself stays hidden
    EXPECT_EQ(ErasedColour(m_pPane->m_hWnd), RGB(10, 20, 30));
    m_pPane->ShowView(SW_HIDE);
    EXPECT_FALSE(m_pPane->GetStyle() & WS_VISIBLE);
    // The library still has the skin loaded at this point, so the white shows that hiding took the
    // pane out of it.
    EXPECT_EQ(ErasedColour(m_pPane->m_hWnd), RGB(255, 255, 255));
    library.UnloadSkin();
}

// Starts with one reference, which the test hands to the holder by plain assignment. Release()
// just counts down, so the object can live on the stack and be read after the holder is gone.
class CCountedUnknown : public IUnknown {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_nRefs; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_nRefs; }
    ULONG m_nRefs = 1;
};

TEST(InterfaceHolderTest, ReleasesWhatItHoldsWhenDestroyed)
{
    CCountedUnknown unknown;
    {
        CInterfaceHolder holder;
        holder.m_pInterface = &unknown;
        holder.m_nValues[2] = 7;
    }
    EXPECT_EQ(unknown.m_nRefs, 0u);
    CInterfaceHolder empty;
    empty.Release();
    EXPECT_EQ(empty.m_pInterface, nullptr);
}

}  // namespace
