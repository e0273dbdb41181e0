/*
 * Fills a pop-up window with one button per numbered bitmap of a folder and turns a click into a
 * message to the owner. The folder has to be set before CreatePicker, because OnCreate loads the
 * faces during window creation. Each button's control id is its face number, so the command
 * handler needs no lookup table. The picker is hidden, not destroyed, after a choice or a loss of
 * focus.
 */
#include "framework/win/FacePicker.h"

#include "framework/FrameworkMessages.h"
#include "framework/FrameworkProtocol.h"
#include "platform/mfc/win/TextConv.h"
#include "platform/mfc/win/WinApp.h"
#include "rules/IniFile.h"
#include "support/Log.h"

#include <cstdlib>
#include <string>

BEGIN_MESSAGE_MAP(CFacePicker, CWnd)
    ON_WM_CREATE()
    ON_WM_KILLFOCUS()
    ON_WM_ERASEBKGND()
    ON_COMMAND_RANGE(1, CFacePicker::MAX_FACES, OnSelectFace)
END_MESSAGE_MAP()

CFacePicker::CFacePicker() : m_buttons(new COwnerDrawButton[MAX_FACES]) {}

CFacePicker::~CFacePicker() = default;

void CFacePicker::SetFaceFolder(const char* pszPath)
{
    m_strFaceFolder = pszPath;
    if (!m_strFaceFolder.IsEmpty() && m_strFaceFolder[m_strFaceFolder.GetLength() - 1] != '\\')
        m_strFaceFolder += '\\';
}

BOOL CFacePicker::CreatePicker(CWnd* pParent)
{
    CWaitCursor wait;
    return CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_CHILD | WS_BORDER | WS_SYSMENU, 0, 0, 0, 0,
                    pParent->GetSafeHwnd(), nullptr);
}

int CFacePicker::OnCreate(LPCREATESTRUCTW lpCreateStruct)
{
    if (Default() == -1 || !lpCreateStruct)
        return -1;
    // The image list must exist before LoadFaces, since AddFace puts each picture into it.
    m_images.Create(FACE_SIZE, FACE_SIZE, ILC_COLOR24 | ILC_MASK, 50, 1);
    m_nFaceCount = LoadFaces();
    return 0;
}

int CFacePicker::LoadFaces()
{
    WIN32_FIND_DATAW found;
    HANDLE hFind = ::FindFirstFileW(GbkToWide(m_strFaceFolder + "*.bmp").c_str(), &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return 0;
    int nCount = 0;
    do {
        // In a do-while loop, continue jumps to the condition, so a skipped file still moves the
        // search on to the next one.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
            continue;
        const CString strName = WideToGbk(found.cFileName);
        const int nFace = FaceNumber(strName);
        if (nFace <= 0)
            continue;
        const std::wstring path = GbkToWide(m_strFaceFolder + strName);
        HBITMAP hBitmap = static_cast<HBITMAP>(::LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                                            LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        if (!hBitmap) {
            ZkmLog("face %s not loaded", (const char*)strName);
            continue;
        }
        // The count grows only for a loaded picture, so skipped files leave no gaps in the grid.
        // The loop stops at MAX_FACES, the size of m_buttons.
        AddFace(nCount++, nFace, hBitmap);
    } while (nCount < MAX_FACES && ::FindNextFileW(hFind, &found));
    ::FindClose(hFind);
    return nCount;
}

void CFacePicker::AddFace(int nCell, int nFace, HBITMAP hBitmap)
{
    CBitmap bitmap;
    bitmap.Attach(hBitmap);
    const int nImage = m_images.Add(&bitmap, RGB(255, 255, 255));
    // The image list keeps its own copy of the picture, so the bitmap can go at once.
    bitmap.DeleteObject();

    COwnerDrawButton& button = m_buttons[nCell];
    // Cells fill row by row: cell 23 is column 3 of row 2, so its corner is at (72, 48).
    const int nLeft = CELL * (nCell % COLUMNS), nTop = CELL * (nCell / COLUMNS);
    button.Create("", WS_CHILD | WS_VISIBLE, CRect(nLeft, nTop, nLeft + CELL, nTop + CELL), this, nFace);
    button.SetIcon(m_images.ExtractIcon(nImage), nullptr);
    button.SetTipText(ReadFaceTip(m_strFaceFolder, nFace), TRUE);
    button.SetStateColor(COwnerDrawButton::colorHoverBack, RGB(255, 255, 255));
    button.SetStateColor(COwnerDrawButton::colorNormalBack, RGB(255, 255, 255));
    button.ShiftStateColor(COwnerDrawButton::colorHoverBack, -255);
}

CSize CFacePicker::GetPickerSize() const
{
    // A partly filled last row counts as a whole one: 23 faces give 3 rows, a size of 240 x 72.
    const int nRows = m_nFaceCount / COLUMNS + (m_nFaceCount % COLUMNS != 0 ? 1 : 0);
    return CSize(CELL * COLUMNS, CELL * nRows);
}

int CFacePicker::FaceNumber(const char* pszFileName)
{
    // "12.bmp" gives 12; "abc.bmp" and "-3.bmp" both give 0.
    const int nFace = std::atoi(pszFileName);
    return nFace > 0 ? nFace : 0;
}

CString CFacePicker::ReadFaceTip(const CString& strFolder, int nFace)
{
    // face.ini is GBK text: read byte for byte, whatever the system's code page.
    const std::string tip =
        CIniFile((strFolder + "face.ini").GetString()).ReadString("Remark", std::to_string(nFace).c_str(), "");
    char szTip[MAX_TIP + 1];
    CutGbkText(tip.c_str(), szTip, MAX_TIP);
    return szTip;
}

void CFacePicker::OnSelectFace(UINT nID)
{
    ShowWindow(SW_HIDE);
    if (m_pOwner)
        m_pOwner->SendMessage(WM_CHAT_FACE, nID);
}

void CFacePicker::OnKillFocus(CWnd*)
{
    CRect rect;
    GetWindowRect(&rect);
    POINT cursor;
    // Focus also leaves when a button inside the picker is clicked. Hiding only with the cursor
    // outside lets that click arrive.
    if (::GetCursorPos(&cursor) && !rect.PtInRect(cursor))
        ShowWindow(SW_HIDE);
}

BOOL CFacePicker::OnEraseBkgnd(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    pDC->FillSolidRect(rect, RGB(255, 255, 255));
    return TRUE;
}
