// The Win32 side of the MFC classes, one include for the subsystems above it:
//   RuntimeClass.h  CObject, CRuntimeClass, CCmdTarget, DECLARE/IMPLEMENT_DYNCREATE
//   MessageMap.h    BEGIN_MESSAGE_MAP ... END_MESSAGE_MAP and the ON_ entries
//   Wnd.h           CWnd
//   WinApp.h        CWinThread, CWinApp, CWaitCursor, AfxBeginThread, AfxWinMain
//   Gdi.h           CDC, CPaintDC, CClientDC, CWindowDC, CPen, CBrush, CFont,
//                   CBitmap, CRgn
//   Borrowed.h      CBorrowed<>, the wrapper of a handle owned elsewhere
//   DocView.h       CDocument, CView, CControlBar, CFrameWnd, CSingleDocTemplate
//   Splitter.h      CSplitterWnd
//   Dialog.h        CDialog, CFormView, CDialogBar, DDX_ functions
//   Controls.h      CButton, CStatic, CEdit, CComboBox, CListCtrl, CHeaderCtrl,
//                   CRichEditCtrl, CToolTipCtrl, CImageList
//   Menu.h          CMenu
//   AsyncSocket.h   CAsyncSocket
//   Internet.h      CInternetSession, CHttpFile
//   TextConv.h      GbkToWide, WideToGbk
//
// A program defines one global object of its CWinApp class and a WinMain
// that hands over to the framework (linked with -municode -mwindows):
//   int WINAPI wWinMain(HINSTANCE h, HINSTANCE p, LPWSTR cmd, int show)
//   { return AfxWinMain(h, p, cmd, show); }
#pragma once

#include "platform/mfc/core/MfcCore.h"
#include "platform/mfc/win/AsyncSocket.h"
#include "platform/mfc/win/Borrowed.h"
#include "platform/mfc/win/Controls.h"
#include "platform/mfc/win/Dialog.h"
#include "platform/mfc/win/DocView.h"
#include "platform/mfc/win/Gdi.h"
#include "platform/mfc/win/Internet.h"
#include "platform/mfc/win/Menu.h"
#include "platform/mfc/win/MessageMap.h"
#include "platform/mfc/win/RuntimeClass.h"
#include "platform/mfc/win/Splitter.h"
#include "platform/mfc/win/TextConv.h"
#include "platform/mfc/win/WinApp.h"
#include "platform/mfc/win/Wnd.h"
