// CIconMenu: a menu whose popup items the program draws: an image column on
// the left, the text in the system menu font with its accelerator (after a
// tab) right-aligned, hand-drawn check marks, a bold default item and greyed
// disabled items, in a classic or a flat look chosen from the system colours.
//
// Every item of a popup is owner-drawn and carries a MenuItemRecord as its
// item data; the menu owns the records and the submenus it creates. Texts
// arrive as GBK and are kept as UTF-16. A loaded menu's top level stays a
// plain system-drawn menu bar.
#pragma once

#include "platform/mfc/win/Controls.h"
#include "platform/mfc/win/Menu.h"

#include <memory>
#include <string>
#include <vector>

struct MenuItemRecord {
    std::wstring m_strText;
    int m_nImageIndex = -1;    // in m_pImageList, -1 for none
    int m_nImageSource = -1;   // the toolbar and bitmap resource the image came from
    UINT m_nFlags = 0;         // MF_ flags the item was added with
    UINT_PTR m_nID = 0;        // command id, or the popup's menu handle
    std::unique_ptr<CImageList> m_pImageList;
};

class CIconMenu : public CMenu {
public:
    CIconMenu() = default;
    ~CIconMenu() override;

    // From a menu resource of the program; 0 when it is missing or bad.
    virtual BOOL LoadMenu(UINT nIDResource);
    virtual BOOL LoadMenu(const char* lpszResourceName);
    virtual BOOL DestroyMenu();

    // nIDNewItem 0 makes a separator; nImageSource is a toolbar resource
    // whose button with this command gives the image (-1: none).
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, const char* lpszNewItem = nullptr,
                    int nImageSource = -1);
    // Before nPosition: an index with MF_BYPOSITION (-1: at the end), else
    // the item with that command anywhere in the menu's tree.
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0,
                    const char* lpszNewItem = nullptr, int nImageSource = -1);
    // Every item with this command: a new text (unless null) and the image
    // nIndex of pImageList (no image without a list). The number changed.
    int ModifyItem(const char* lpszText, UINT nCommand, CImageList* pImageList, int nIndex);
    // A removed popup takes its submenu and its records with it.
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    // Changes only the text drawn next time; 0 when there is no such item.
    int SetMenuText(UINT nPosition, const char* lpszText, UINT nFlags);
    // The item with this command is drawn bold (in every submenu too).
    void SetDefaultItem(UINT nID);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

    // The classic look serves palette devices and systems whose 3-D face
    // colour is the menu colour.
    static BOOL UsesClassicLook(BOOL bPaletteDevice, COLORREF crFace, COLORREF crMenu);

    // The system's shell from a GetVersion value: 0 Win32s, 1 the Windows 95
    // line, 2 NT 3.x, 3 NT 4 or later. Levels 1 and 3 have the new shell
    // (menu font, 3-D face colour, framed images and check boxes).
    static int QueryShellLevel(DWORD dwVersion);
    static BOOL IsNewShell(int nLevel) { return nLevel == 1 || nLevel == 3; }
    // This process's level, read once.
    static int ShellLevel();

    // The record at nPosition of this menu, null outside.
    const MenuItemRecord* GetRecord(int nPosition) const;

protected:
    // The face colour of the classic look and of the flat look's image column.
    COLORREF FaceColour() const;
    void DrawItemClassic(CDC& dc, const DRAWITEMSTRUCT& item, const MenuItemRecord& record);
    void DrawItemFlat(CDC& dc, const DRAWITEMSTRUCT& item, const MenuItemRecord& record);

private:
    struct ItemGeometry;
    BOOL LoadFromResource(LPCWSTR lpszName);
    BOOL LoadFromTemplate(const BYTE* pData, size_t nSize);
    BOOL InsertRecord(int nIndex, UINT nFlags, UINT_PTR nID, const std::wstring& text,
                      int nImageSource);
    // The menu of the tree holding the item with nCommand, and its index.
    CIconMenu* FindCommand(UINT nCommand, int& nIndex);
    CIconMenu* SubMenuOf(const MenuItemRecord& record) const;
    void AlignAccelerators();
    void LoadToolbarImage(MenuItemRecord& record, int nImageSource) const;
    CSize ImageSize(const MenuItemRecord& record) const;
    void DrawText(CDC& dc, const MenuItemRecord& record, const CRect& textRect,
                  int nImageWidth, COLORREF crText) const;
    void DrawImage(CDC& dc, const MenuItemRecord& record, CPoint pt, BOOL bDisabled) const;
    static void DrawCheckMark(CDC& dc, int x, int y, BOOL bRadio, COLORREF crMark);

    std::vector<std::unique_ptr<MenuItemRecord>> m_items;  // in menu order
    std::vector<std::unique_ptr<CIconMenu>> m_subMenus;     // the popups it created
    CSize m_szImage{16, 15};
    UINT m_nDefaultID = 0;
    COLORREF m_crDisabledText = RGB(128, 128, 128);

protected:
    int m_nShellLevel = ShellLevel();
};

// Moves each channel toward 255: c + f * (255 - c), truncated; a factor
// outside (0, 1] leaves the colour.
COLORREF LightenColour(COLORREF colour, double factor);
