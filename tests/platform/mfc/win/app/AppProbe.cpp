// A whole program on the MFC layer: a global application whose InitInstance
// makes the main frame through a single-document template and asks it to
// close; the message loop ends when the frame is gone, and ExitInstance
// reports what it saw as the exit code (AppProbe.h).
#include "platform/mfc/win/Mfc.h"
#include "tests/platform/mfc/win/app/AppProbe.h"

#include <cstring>

namespace {

int g_initialUpdates = 0;

class CProbeDoc : public CDocument {
    DECLARE_DYNCREATE(CProbeDoc)
};
IMPLEMENT_DYNCREATE(CProbeDoc, CDocument)

class CProbeView : public CView {
    DECLARE_DYNCREATE(CProbeView)
protected:
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override { ++g_initialUpdates; }
};
IMPLEMENT_DYNCREATE(CProbeView, CView)

class CProbeApp : public CWinApp {
public:
    CProbeApp() : CWinApp("探针") {}

    BOOL InitInstance() override
    {
        AddDocTemplate(new CSingleDocTemplate(1, RUNTIME_CLASS(CProbeDoc),
                                              RUNTIME_CLASS(CFrameWnd),
                                              RUNTIME_CLASS(CProbeView)));
        CCommandLineInfo info;
        ParseCommandLine(info);
        if (!ProcessShellCommand(info))
            return FALSE;
        m_bMainWndWasFrame = dynamic_cast<CFrameWnd*>(m_pMainWnd) != nullptr;
        m_pMainWnd->PostMessage(WM_CLOSE);
        return TRUE;
    }

    int ExitInstance() override
    {
        int code = kProbeRan;
        if (AfxGetApp() == this && std::strcmp(AfxGetAppName(), "探针") == 0)
            code |= kProbeGlobalApp;
        if (std::strcmp(m_lpCmdLine, kProbeCommandLine) == 0)
            code |= kProbeCommandLineGbk;
        if (m_bMainWndWasFrame && m_pMainWnd == nullptr)
            code |= kProbeFrameCameAndWent;
        if (g_initialUpdates == 1)
            code |= kProbeViewUpdated;
        return code;
    }

private:
    bool m_bMainWndWasFrame = false;
};

CProbeApp theApp;

}  // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow)
{
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
