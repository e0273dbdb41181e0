#pragma once
// CFacePicker: the pop-up grid of face pictures under the chat's face
// button. Faces are the "<n>.bmp" files of the face folder (n > 0, at most
// 256 of them), 20 x 20 pictures with white as the transparent colour, shown
// ten to a row in 24-pixel cells, each with its tooltip from face.ini
// (section "Remark", key n). A click hides the picker and sends
// WM_CHAT_FACE with n to the owner.

#include "controls/OwnerDrawButton.h"
#include "platform/mfc/win/Controls.h"
#include "platform/mfc/win/MessageMap.h"
#include "platform/mfc/win/Wnd.h"

#include <memory>

class CFacePicker : public CWnd {
public:
    enum { MAX_FACES = 256, CELL = 24, COLUMNS = 10, FACE_SIZE = 20, MAX_TIP = 253 };

    CFacePicker();
    ~CFacePicker() override;

    void SetOwner(CWnd* pOwner) { m_pOwner = pOwner; }
    // Kept with a trailing backslash.
    void SetFaceFolder(const char* pszPath);
    const CString& GetFaceFolder() const { return m_strFaceFolder; }
    // The hidden pop-up window, child of pParent; its creation loads the faces.
    BOOL CreatePicker(CWnd* pParent);
    // Adds a button for each face of the folder; the number of faces added.
    int LoadFaces();
    // Button nCell for face nFace with the picture (the picker deletes it).
    void AddFace(int nCell, int nFace, HBITMAP hBitmap);
    int GetFaceCount() const { return m_nFaceCount; }
    CSize GetPickerSize() const;

    // The face number a file name stands for: its leading decimal number, 0
    // for none (such files are no faces).
    static int FaceNumber(const char* pszFileName);
    // The tooltip of face nFace from the folder's face.ini; empty without one.
    static CString ReadFaceTip(const CString& strFolder, int nFace);

protected:
    int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    void OnKillFocus(CWnd* pNewWnd);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnSelectFace(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    CWnd* m_pOwner = nullptr;
    CString m_strFaceFolder;
    CImageList m_images;
    int m_nFaceCount = 0;
    std::unique_ptr<COwnerDrawButton[]> m_buttons;
};
