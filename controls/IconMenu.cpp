/*
 * Builds popup menus whose items the program measures and paints itself. Template loading,
 * appending and inserting all end in InsertRecord, which gives Windows the address of a heap
 * record as the item data; the same pointer comes back in MeasureItem and DrawItem. The records of
 * a menu stay in the same order as its Windows items, so an index found in one is used as a
 * position in the other, and adding or removing must change both. Lookups by command walk down the
 * tree by turning a popup's handle back into its menu object. DrawItem chooses one of two looks
 * afresh for each item it paints.
 */
#include "controls/IconMenu.h"

#include "controls/MemoryDC.h"
#include "platform/mfc/win/Borrowed.h"
#include "platform/mfc/win/TextConv.h"

#include <algorithm>
#include <cstring>

namespace {

const WORD kEndOfLevel = 0x80;  // MF_END in a menu template
// Serves as the resource type when LoadToolbarImage looks up a toolbar; the toolbar's own number
// is the resource name.
const WORD kToolbarResource = 241;

// The system menu font, bold for the default item.
struct MenuFont {
    CFont font;
    explicit MenuFont(BOOL bBold)
    {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof(metrics);
        ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
        // Only the weight changes, so the bold font keeps the face and height of the regular one.
        if (bBold)
            metrics.lfMenuFont.lfWeight = FW_BOLD;
        font.CreateFontIndirect(&metrics.lfMenuFont);
    }
};

// A screen context for measuring, with the menu font selected unless the
// shell is an old one (whose menus keep the context's own font).
struct MeasureContext {
    CDC dc;
    MenuFont menuFont{FALSE};
    HGDIOBJ oldFont = nullptr;
    explicit MeasureContext(BOOL bMenuFont = TRUE)
    {
        dc.CreateCompatibleDC(nullptr);
        if (bMenuFont)
            oldFont = dc.SelectObject(&menuFont.font);
    }
    // A font must not be deleted while a context has it selected. This body runs before the
    // members are destroyed, so the old font is back in place by the time menuFont goes.
    ~MeasureContext()
    {
        if (oldFont)
            dc.SelectObject(oldFont);
    }
    int Width(const std::wstring& text)
    {
        // Starts at zero, so a failed measurement counts as width 0.
        SIZE size{};
        ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }
    // Win32s: the drawn width, widened by 3 pixels and three average characters.
    int Win32sWidth(const std::wstring& text)
    {
        // DT_CALCRECT makes the call grow the rectangle to fit the text without drawing anything.
        RECT rect{0, 0, 0, 0};
        ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_SINGLELINE | DT_CALCRECT);
        TEXTMETRICW metrics{};
        ::GetTextMetricsW(dc, &metrics);
        return rect.right - rect.left + 3 + 3 * metrics.tmAveCharWidth;
    }
};

std::wstring Before(const std::wstring& text, wchar_t c)
{
    // Without the character, find gives npos and substr returns the whole text: "Open\tCtrl+O"
    // gives "Open", and "Open" stays "Open".
    return text.substr(0, text.find(c));
}

BOOL IsRadioItem(HMENU hMenu, UINT nItem)
{
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    // The item is looked up by command, not position. One that has its own checked bitmap counts
    // as a radio item; a failed query counts as an ordinary check.
    info.fMask = MIIM_CHECKMARKS;
    return ::GetMenuItemInfoW(hMenu, nItem, FALSE, &info) && info.hbmpChecked != nullptr;
}

void Frame(CDC& dc, const CRect& rect, COLORREF colour)
{
    dc.Draw3dRect(rect, colour, colour);
}

}  // namespace

COLORREF LightenColour(COLORREF colour, double factor)
{
    if (factor <= 0.0 || factor > 1.0)
        return colour;
    // With factor 0.7 a channel of 120 becomes 120 + 94.5, cut to 214, while 255 stays 255. Factor
    // 1 turns every colour white.
    auto lighten = [factor](int c) { return static_cast<int>(c + factor * (255 - c)); };
    return RGB(lighten(GetRValue(colour)), lighten(GetGValue(colour)), lighten(GetBValue(colour)));
}

CIconMenu::~CIconMenu()
{
    DestroyMenu();
}

BOOL CIconMenu::DestroyMenu()
{
    // The submenus go first: each one's destructor runs this same method on its own handle.
    // Destroying the parent handle first would take the attached popups' handles with it, leaving
    // the submenu objects with dead ones.
    m_subMenus.clear();
    m_items.clear();
    return CMenu::DestroyMenu();
}

// Loading -------------------------------------------------------------------------

BOOL CIconMenu::LoadMenu(UINT nIDResource)
{
    return LoadFromResource(MAKEINTRESOURCEW(nIDResource));
}

BOOL CIconMenu::LoadMenu(const char* lpszResourceName)
{
    return LoadFromResource(GbkToWide(lpszResourceName).c_str());
}

BOOL CIconMenu::LoadFromResource(LPCWSTR lpszName)
{
    // A null name means the executable's own module, so a menu held in a DLL's resources is not
    // found here.
    HMODULE hModule = ::GetModuleHandleW(nullptr);
    HRSRC hResource = ::FindResourceW(hModule, lpszName, RT_MENU);
    HGLOBAL hData = hResource ? ::LoadResource(hModule, hResource) : nullptr;
    if (!hData)
        return FALSE;
    // Locked resource data stays mapped as long as the module is loaded, so there is nothing to
    // release after parsing.
    return LoadFromTemplate(static_cast<const BYTE*>(::LockResource(hData)),
                            ::SizeofResource(hModule, hResource));
}

// Parses a menu template: two header words, then items of a flags word, a command word (absent for
// popups) and zero-terminated UTF-16 text. A popup's items follow it directly, and a stack of open
// levels takes the place of recursion. Running out of data while a level is open fails the load
// and leaves the menu destroyed.
BOOL CIconMenu::LoadFromTemplate(const BYTE* pData, size_t nSize)
{
    // Drops earlier contents, so loading twice does not mix two menus; a load that then fails
    // leaves the menu empty.
    DestroyMenu();
    if (!pData || nSize < 4 || !CreateMenu())
        return FALSE;
    size_t pos = 0;
    // Reads one word if it lies wholly inside the data. Otherwise neither pos nor value changes,
    // so callers keep their zero defaults. The copy through memcpy puts no alignment demand on
    // pData.
    auto readWord = [&](WORD& value) {
        if (pos + 2 > nSize)
            return false;
        std::memcpy(&value, pData + pos, 2);
        pos += 2;
        return true;
    };
    WORD version = 0, headerExtra = 0;
    readWord(version);
    readWord(headerExtra);
    // Skips the extra header bytes. A count that runs past the end makes the next read fail, which
    // ends in the failure branch below.
    pos += headerExtra;

    // Each level: its menu, and whether finishing it also finishes its parent.
    struct Level {
        // Not an owner. The pointer stays good while m_subMenus grows, because only the unique_ptr
        // moves and not the menu it points to.
        CIconMenu* pMenu;
        bool endsParent;
    };
    std::vector<Level> levels{{this, false}};
    while (!levels.empty()) {
        WORD flags = 0, id = 0;
        // The command word is read only for items that are not popups; reading it for a popup
        // would swallow the first character of its text.
        if (!readWord(flags) || (!(flags & MF_POPUP) && !readWord(id)))
            break;
        std::wstring text;
        for (WORD c = 0; readWord(c) && c;)
            text.push_back(static_cast<wchar_t>(c));
        CIconMenu* pMenu = levels.back().pMenu;
        // The end mark has the same value as MF_HILITE, so it must not reach InsertMenuW as an
        // item flag.
        const UINT itemFlags = flags & ~kEndOfLevel;
        if (flags & MF_POPUP) {
            auto pSub = std::make_unique<CIconMenu>();
            pSub->CreatePopupMenu();
            // The popup is still empty when it is attached. Items added to its handle afterwards
            // appear under the parent's entry, since both refer to the same menu.
            pMenu->InsertRecord(-1, itemFlags, reinterpret_cast<UINT_PTR>(pSub->m_hMenu), text,
                                -1);
            // An end mark on a popup says it is the last item of its parent, but the popup's own
            // items still follow. The mark is therefore kept until the popup's level closes. The
            // raw pointer is taken before the next line moves ownership away.
            levels.push_back({pSub.get(), (flags & kEndOfLevel) != 0});
            pMenu->m_subMenus.push_back(std::move(pSub));
            continue;
        }
        pMenu->InsertRecord(-1, itemFlags, id, text, -1);
        if (!(flags & kEndOfLevel))
            continue;
        bool endsParent = true;
        // Closes the current level, and its parent too when the popup was the parent's last item.
        // With levels {bar, false} and {File, true}, an end mark on File's last item pops File,
        // then the bar, and parsing is done. Had File been stored with false, only File would be
        // popped and the bar's next item read.
        while (endsParent && !levels.empty()) {
            endsParent = levels.back().endsParent;
            // A popup can be aligned only now that all its items are known, since the widest label
            // decides the padding.
            if (levels.back().pMenu != this)
                levels.back().pMenu->AlignAccelerators();
            levels.pop_back();
        }
    }
    if (!levels.empty()) {  // the template ended inside a level
        DestroyMenu();
        return FALSE;
    }
    // The menu bar itself is drawn by the system.
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        // Passing MF_STRING in place of MF_OWNERDRAW hands drawing back to Windows. MF_POPUP must
        // be kept, because m_nID is then a menu handle and not a command. The records remain for
        // lookups through the tree.
        const MenuItemRecord& record = *m_items[static_cast<size_t>(i)];
        ::ModifyMenuW(m_hMenu, static_cast<UINT>(i),
                      MF_BYPOSITION | MF_STRING | (record.m_nFlags & MF_POPUP), record.m_nID,
                      record.m_strText.c_str());
    }
    return TRUE;
}

// Pads each label that has an accelerator with spaces up to the widest label plus one space.
// MeasureItem measures the whole text, so every such item then asks for room for the longest label
// as well as its own accelerator.
void CIconMenu::AlignAccelerators()
{
    MeasureContext measure;
    int widest = 0;
    for (const auto& record : m_items)
        widest = std::max(widest, measure.Width(Before(record->m_strText, L'\t') + L" "));
    for (auto& record : m_items) {
        std::wstring& text = record->m_strText;
        const size_t tab = text.find(L'\t');
        if (tab == std::wstring::npos)
            continue;
        std::wstring label = text.substr(0, tab);
        // The result may pass the target by less than one space. With 4-pixel spaces, a label of
        // 30 and a target of 49, five spaces are added and the label ends at 50.
        while (measure.Width(label) < widest)
            label.push_back(L' ');
        text = label + text.substr(tab);
    }
}

// Items ------------------------------------------------------------------------------

BOOL CIconMenu::InsertRecord(int nIndex, UINT nFlags, UINT_PTR nID, const std::wstring& text,
                             int nImageSource)
{
    auto record = std::make_unique<MenuItemRecord>();
    record->m_strText = text;
    // Command 0 means a separator, except for a popup, whose m_nID is a handle. The stored flag is
    // what the measuring, drawing and lookup code tests.
    record->m_nFlags = nID == 0 && !(nFlags & MF_POPUP) ? nFlags | MF_SEPARATOR : nFlags;
    record->m_nID = nID;
    if (nImageSource >= 0)
        LoadToolbarImage(*record, nImageSource);
    // With MF_OWNERDRAW, Windows keeps the last argument of InsertMenuW as the item data instead
    // of reading it as text.
    const UINT flags = (record->m_nFlags & ~MF_STRING) | MF_OWNERDRAW | MF_BYPOSITION;
    const int count = static_cast<int>(m_items.size());
    // Negative or too large positions append, so -1 means the end.
    if (nIndex < 0 || nIndex > count)
        nIndex = count;
    // Windows is asked first: if it refuses, the record is freed on return and m_items is
    // untouched. On success the address handed over stays valid, as moving the unique_ptr into the
    // vector does not move the record.
    if (!::InsertMenuW(m_hMenu, static_cast<UINT>(nIndex), flags, nID,
                       reinterpret_cast<LPCWSTR>(record.get())))
        return FALSE;
    m_items.insert(m_items.begin() + nIndex, std::move(record));
    return TRUE;
}

BOOL CIconMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const char* lpszNewItem,
                           int nImageSource)
{
    return InsertRecord(-1, nFlags, nIDNewItem, GbkToWide(lpszNewItem), nImageSource);
}

BOOL CIconMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem,
                           const char* lpszNewItem, int nImageSource)
{
    const std::wstring text = GbkToWide(lpszNewItem);
    // An nPosition of -1 arrives as the largest UINT and the cast turns it back into -1, which
    // InsertRecord takes as the end.
    if (nFlags & MF_BYPOSITION)
        return InsertRecord(static_cast<int>(nPosition), nFlags & ~MF_BYPOSITION, nIDNewItem,
                            text, nImageSource);
    int index = 0;
    // The new item goes into whichever submenu holds the command, directly before it, and not
    // necessarily into this menu. An unknown command inserts nothing and returns FALSE.
    CIconMenu* pOwner = FindCommand(nPosition, index);
    return pOwner && pOwner->InsertRecord(index, nFlags, nIDNewItem, text, nImageSource);
}

CIconMenu* CIconMenu::SubMenuOf(const MenuItemRecord& record) const
{
    if (!(record.m_nFlags & MF_POPUP))
        return nullptr;
    // Gives null when the handle has no permanent object or the object is a plain CMenu, so
    // callers do not descend into such popups.
    return dynamic_cast<CIconMenu*>(
        CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(record.m_nID)));
}

CIconMenu* CIconMenu::FindCommand(UINT nCommand, int& nIndex)
{
    // Searches depth first in menu order and stops at the first match. nIndex is written only on
    // success and counts within the returned menu, not within this one.
    for (size_t i = 0; i < m_items.size(); ++i) {
        const MenuItemRecord& record = *m_items[i];
        if (CIconMenu* pSub = SubMenuOf(record)) {
            if (CIconMenu* pFound = pSub->FindCommand(nCommand, nIndex))
                return pFound;
        } else if (record.m_nID == nCommand && !(record.m_nFlags & MF_SEPARATOR)) {
            nIndex = static_cast<int>(i);
            return this;
        }
    }
    return nullptr;
}

int CIconMenu::ModifyItem(const char* lpszText, UINT nCommand, CImageList* pImageList, int nIndex)
{
    // Unlike FindCommand, this goes through the whole tree and adds up the changes made in each
    // submenu, so a command that appears twice is changed twice.
    int changed = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        MenuItemRecord& record = *m_items[i];
        if (CIconMenu* pSub = SubMenuOf(record)) {
            changed += pSub->ModifyItem(lpszText, nCommand, pImageList, nIndex);
            continue;
        }
        if (record.m_nID != nCommand || (record.m_nFlags & MF_SEPARATOR))
            continue;
        if (lpszText)
            record.m_strText = GbkToWide(lpszText);
        // The old image goes before the new one is built, so a failed copy leaves the item without
        // an image instead of with an outdated one.
        record.m_pImageList.reset();
        record.m_nImageIndex = -1;
        if (pImageList) {
            int cx = 0, cy = 0;
            pImageList->GetIconSize(cx, cy);
            // The record gets a list of its own holding just this image, hence index 0 below, so
            // the caller may destroy pImageList afterwards. The extracted icon is a new object and
            // has to be destroyed here.
            auto list = std::make_unique<CImageList>();
            HICON hIcon = pImageList->ExtractIcon(nIndex);
            if (hIcon && list->Create(cx, cy, ILC_COLOR32 | ILC_MASK, 1, 1) &&
                list->Add(hIcon) == 0) {
                record.m_pImageList = std::move(list);
                record.m_nImageIndex = 0;
            }
            if (hIcon)
                ::DestroyIcon(hIcon);
        }
        ::ModifyMenuW(m_hMenu, static_cast<UINT>(i),
                      MF_BYPOSITION | MF_OWNERDRAW | (record.m_nFlags & ~MF_STRING), record.m_nID,
                      reinterpret_cast<LPCWSTR>(&record));
        ++changed;
    }
    return changed;
}

BOOL CIconMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    if (!(nFlags & MF_BYPOSITION)) {
        int index = 0;
        CIconMenu* pOwner = FindCommand(nPosition, index);
        return pOwner && pOwner->RemoveMenu(static_cast<UINT>(index), MF_BYPOSITION);
    }
    // The Win32 RemoveMenu detaches a popup without destroying it, so its CIconMenu still holds a
    // live handle to clean up.
    if (nPosition >= m_items.size() || !::RemoveMenu(m_hMenu, nPosition, MF_BYPOSITION))
        return FALSE;
    // Must come before the erase, because the record holds the handle that leads to the submenu.
    CIconMenu* pSub = SubMenuOf(*m_items[nPosition]);
    m_items.erase(m_items.begin() + nPosition);
    // Dropping the owner runs the submenu's destructor, which destroys its handle and records. For
    // a plain command pSub is null and matches nothing; a popup that this menu does not own is
    // left to its owner.
    m_subMenus.erase(std::remove_if(m_subMenus.begin(), m_subMenus.end(),
                                    [pSub](const auto& owned) { return owned.get() == pSub; }),
                     m_subMenus.end());
    return TRUE;
}

int CIconMenu::SetMenuText(UINT nPosition, const char* lpszText, UINT nFlags)
{
    if (!(nFlags & MF_BYPOSITION)) {
        int index = 0;
        CIconMenu* pOwner = FindCommand(nPosition, index);
        return pOwner ? pOwner->SetMenuText(static_cast<UINT>(index), lpszText, MF_BYPOSITION)
                      : 0;
    }
    if (nPosition >= m_items.size())
        return 0;
    // The record keeps its address, so the item data held by Windows remains valid.
    m_items[nPosition]->m_strText = GbkToWide(lpszText);
    return 1;
}

void CIconMenu::SetDefaultItem(UINT nID)
{
    // Submenus added later do not inherit this value; they start at 0, which means no default
    // item.
    m_nDefaultID = nID;
    for (const auto& pSub : m_subMenus)
        pSub->SetDefaultItem(nID);
}

const MenuItemRecord* CIconMenu::GetRecord(int nPosition) const
{
    if (nPosition < 0 || nPosition >= static_cast<int>(m_items.size()))
        return nullptr;
    return m_items[static_cast<size_t>(nPosition)].get();
}

// The image of the toolbar resource's button for the item's command, from
// the bitmap resource of the same number.
void CIconMenu::LoadToolbarImage(MenuItemRecord& record, int nImageSource) const
{
    HMODULE hModule = ::GetModuleHandleW(nullptr);
    const LPCWSTR name = MAKEINTRESOURCEW(nImageSource);
    HRSRC hToolbar = ::FindResourceW(hModule, name, MAKEINTRESOURCEW(kToolbarResource));
    HGLOBAL hData = hToolbar ? ::LoadResource(hModule, hToolbar) : nullptr;
    const DWORD size = hToolbar ? ::SizeofResource(hModule, hToolbar) : 0;
    // version, image width, image height, button count, then the commands
    // (0 for a separator, which has no image).
    const auto* words = static_cast<const WORD*>(hData ? ::LockResource(hData) : nullptr);
    if (!words || size < 8)
        return;
    // The header takes four words, 8 bytes, and the stated count is capped by what the resource
    // can hold: 20 bytes leave room for 6 commands at most.
    const size_t count = std::min<size_t>(words[3], (size - 8) / 2);
    // The image number advances only past real buttons. For the commands 101, 0, 102 the last sits
    // at position 2 but uses image 1.
    int image = 0, index = 0;
    for (size_t i = 0; i < count; ++i) {
        if (words[4 + i] == record.m_nID) {
            index = image;
            break;
        }
        if (words[4 + i] != 0)
            ++image;
    }
    // A 16-colour bitmap takes the system's button colours.
    HBITMAP hBitmap = static_cast<HBITMAP>(
        ::LoadImageW(hModule, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    BITMAP info{};
    if (!hBitmap || !::GetObjectW(hBitmap, sizeof(info), &info))
        return;
    if (info.bmBitsPixel == 4) {
        ::DeleteObject(hBitmap);
        hBitmap = static_cast<HBITMAP>(::LoadImageW(hModule, name, IMAGE_BITMAP, 0, 0,
                                                    LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS));
    }
    // Takes over the handle, so the bitmap is deleted on every return below; the image list keeps
    // its own copy of the pixels.
    CBitmap bitmap;
    bitmap.Attach(hBitmap);
    auto list = std::make_unique<CImageList>();
    // Pixels in the button face colour become transparent. The whole strip is added at once and
    // cut into images of m_szImage's width.
    if (!list->Create(m_szImage.cx, m_szImage.cy, ILC_COLOR32 | ILC_MASK, 0, 1) ||
        list->Add(&bitmap, ::GetSysColor(COLOR_BTNFACE)) < 0)
        return;
    // The record is touched only after every step has worked, so a failed load simply leaves an
    // item without an image.
    record.m_pImageList = std::move(list);
    record.m_nImageIndex = index;
    record.m_nImageSource = nImageSource;
}

// Measuring and drawing ----------------------------------------------------------------

CSize CIconMenu::ImageSize(const MenuItemRecord& record) const
{
    int cx = 0, cy = 0;
    if (record.m_pImageList && record.m_pImageList->GetIconSize(cx, cy))
        return CSize(cx, cy);
    // Items without an image reserve the menu's standard size, which keeps their text in line with
    // that of items showing images of that size.
    return m_szImage;
}

void CIconMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    const auto* pRecord = reinterpret_cast<const MenuItemRecord*>(lpMeasureItemStruct->itemData);
    if (!pRecord)
        return;
    const int lineHeight = ::GetSystemMetrics(SM_CYMENU);
    // Width 0 keeps a separator from widening the popup, and it takes half the height of a normal
    // line.
    if (pRecord->m_nFlags & MF_SEPARATOR) {
        lpMeasureItemStruct->itemWidth = 0;
        lpMeasureItemStruct->itemHeight = static_cast<UINT>(lineHeight / 2);
        return;
    }
    MeasureContext measure(IsNewShell(m_nShellLevel));
    const int textWidth = m_nShellLevel == 0 ? measure.Win32sWidth(pRecord->m_strText)
                                             : measure.Width(pRecord->m_strText);
    const CSize image = ImageSize(*pRecord);
    // One image width covers the column on the left, the other the gap DrawText leaves to the
    // right of the accelerator. Text of 80 pixels with a 16 x 15 image gives 80 + 32 + 1 = 113;
    // the height is at least 15 + 4 = 19.
    lpMeasureItemStruct->itemWidth = static_cast<UINT>(textWidth + 2 * image.cx + 1);
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(std::max<int>(image.cy + 4, lineHeight));
}

BOOL CIconMenu::UsesClassicLook(BOOL bPaletteDevice, COLORREF crFace, COLORREF crMenu)
{
    return bPaletteDevice || crFace == crMenu;
}

int CIconMenu::QueryShellLevel(DWORD dwVersion)
{
    // The major version is in the lowest byte, and the top bit is set on systems that are not NT.
    // 0xC0000004 has major 4 and the top bit, giving 1; 0x08930005 has major 5 without it, giving
    // 3.
    const int major = LOBYTE(LOWORD(dwVersion));
    if (dwVersion & 0x80000000u)
        return major < 4 ? 0 : 1;
    return major < 4 ? 2 : 3;
}

int CIconMenu::ShellLevel()
{
    static const int s_nLevel = QueryShellLevel(::GetVersion());
    return s_nLevel;
}

COLORREF CIconMenu::FaceColour() const
{
    // On an old shell this is the menu colour itself, so the comparison in UsesClassicLook holds
    // and DrawItem takes the classic look there.
    return ::GetSysColor(IsNewShell(m_nShellLevel) ? COLOR_3DFACE : COLOR_MENU);
}

void CIconMenu::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const auto* pRecord = reinterpret_cast<const MenuItemRecord*>(lpDrawItemStruct->itemData);
    if (!pRecord)
        return;
    CBorrowed<CDC> dc(lpDrawItemStruct->hDC);
    const BOOL palette = (dc.GetDeviceCaps(RASTERCAPS) & RC_PALETTE) != 0;
    if (UsesClassicLook(palette, FaceColour(), ::GetSysColor(COLOR_MENU)))
        DrawItemClassic(dc, *lpDrawItemStruct, *pRecord);
    else
        DrawItemFlat(dc, *lpDrawItemStruct, *pRecord);
}

// Where an item's parts go: the image (w x h) centred in the item's height.
struct CIconMenu::ItemGeometry {
    // The constructor computes offset and text from item and image, and members are initialised in
    // declaration order, so these two must stay first.
    CRect item;
    CSize image;
    // The 4 stands for two pixels above and two below the image. An item 22 high with a 15-high
    // image gives (22 - 15 - 4) / 2 = 1; an item too low for its image gives 0.
    int offset;  // of the image column from the item's top
    CRect text;
    ItemGeometry(const CIconMenu& menu, const DRAWITEMSTRUCT& dis, const MenuItemRecord& record)
        : item(dis.rcItem), image(menu.ImageSize(record)),
          offset(std::max(0, (item.Height() - static_cast<int>(image.cy) - 4) / 2)),
          text(item.left + image.cx + 9, item.top + 1, item.right, item.bottom - 1)
    {
    }
    int Middle() const { return item.top + item.Height() / 2; }
};

void CIconMenu::DrawText(CDC& dc, const MenuItemRecord& record, const CRect& textRect,
                         int nImageWidth, COLORREF crText) const
{
    // The check for 0 keeps items with id 0 from turning bold while no default is set.
    MenuFont font(record.m_nID == m_nDefaultID && m_nDefaultID != 0);
    const HGDIOBJ oldFont = dc.SelectObject(&font.font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(crText);
    const UINT format = DT_SINGLELINE | DT_VCENTER;
    CRect rect = textRect;
    std::wstring label = Before(record.m_strText, L'\t');
    ::DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &rect, format | DT_LEFT);
    // The label ends at the first tab and the accelerator starts after the last one. Drawing them
    // separately lets one sit left and the other right in the same rectangle.
    const size_t tab = record.m_strText.rfind(L'\t');
    if (tab != std::wstring::npos) {
        const std::wstring accelerator = record.m_strText.substr(tab + 1);
        rect.right -= nImageWidth;
        ::DrawTextW(dc, accelerator.c_str(), static_cast<int>(accelerator.size()), &rect,
                    format | DT_RIGHT);
    }
    // The font object is destroyed on return, so it must be out of the context by then.
    dc.SelectObject(oldFont);
}

void CIconMenu::DrawImage(CDC& dc, const MenuItemRecord& record, CPoint pt, BOOL bDisabled) const
{
    // Callers must have checked that the record has an image list and a valid index, since both
    // are used below without a test.
    const CSize size = ImageSize(record);
    if (!bDisabled) {
        record.m_pImageList->Draw(&dc, record.m_nImageIndex, pt, ILD_TRANSPARENT);
        return;
    }
    // The shape in the highlight colour one pixel down-right, then in the
    // shadow colour in place.
    HICON hIcon = record.m_pImageList->ExtractIcon(record.m_nImageIndex);
    dc.DrawState(pt, size, hIcon, DSS_DISABLED);
    ::DestroyIcon(hIcon);
}

// A tick of seven three-pixel columns, or a radio dot, at (x, y).
void CIconMenu::DrawCheckMark(CDC& dc, int x, int y, BOOL bRadio, COLORREF crMark)
{
    if (bRadio) {
        CBrush brush;
        brush.CreateSolidBrush(crMark);
        CPen pen;
        pen.CreatePen(PS_SOLID, 1, crMark);
        const HGDIOBJ oldBrush = dc.SelectObject(&brush);
        const HGDIOBJ oldPen = dc.SelectObject(&pen);
        dc.Ellipse(x, y, x + 6, y + 6);
        // Pen and brush have to leave the context before their objects are destroyed at the end of
        // this block.
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
        return;
    }
    // Offsets of each column's top from y. Column 0 covers rows 2 to 4, column 2 rows 4 to 6 and
    // column 6 rows 0 to 2, so the stroke falls for three columns and then rises to the right.
    static const int kColumnTop[7] = {2, 3, 4, 3, 2, 1, 0};
    for (int column = 0; column < 7; ++column)
        dc.FillSolidRect(x + column, y + kColumnTop[column], 1, 3, crMark);
}

void CIconMenu::DrawItemClassic(CDC& dc, const DRAWITEMSTRUCT& dis, const MenuItemRecord& record)
{
    const ItemGeometry g(*this, dis, record);
    const COLORREF face = FaceColour();
    const BOOL newShell = IsNewShell(m_nShellLevel);
    const BOOL selected = (dis.itemState & ODS_SELECTED) != 0;
    const BOOL disabled = (dis.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    const BOOL checked = (dis.itemState & ODS_CHECKED) != 0;
    const BOOL hasImage = record.m_pImageList && record.m_nImageIndex >= 0;
    const int left = g.item.left, top = g.item.top, o = g.offset;

    // The whole item is repainted whatever its previous state, so nothing from an earlier
    // selection remains.
    dc.FillSolidRect(g.item, face);
    if (record.m_nFlags & MF_SEPARATOR) {
        CRect line(left, g.Middle(), g.item.right, g.Middle() + 2);
        dc.DrawEdge(&line, EDGE_ETCHED, BF_TOP);
        return;
    }
    if (selected) {
        CRect highlight = g.item;
        // The bar starts to the right of the column so that the image or check box keeps its own
        // background; with a 16-pixel image that is at left + 21.
        if (hasImage || checked)
            highlight.left = left + g.image.cx + 5;
        dc.FillSolidRect(highlight, ::GetSysColor(COLOR_HIGHLIGHT));
    }
    // One pixel larger than the image on each side: a 16 x 15 image at (left + 2, top + o + 2)
    // gets an 18 x 17 column, leaving its border free for the frame.
    const CRect column(left + 1, top + o + 1, left + g.image.cx + 3, top + o + g.image.cy + 3);
    if (hasImage) {
        const BOOL lightColumn = !selected && checked && !disabled;
        dc.FillSolidRect(column, lightColumn ? ::GetSysColor(COLOR_3DLIGHT) : face);
        // Shadow on the top left and highlight on the bottom right make a checked image look
        // pressed in; the reverse makes a selected one look raised.
        if (!disabled && (selected || checked) && newShell)
            dc.Draw3dRect(column, ::GetSysColor(checked ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT),
                          ::GetSysColor(checked ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW));
        DrawImage(dc, record, CPoint(left + 2, top + o + 2), disabled);
    } else if (checked) {
        CRect box(left + 1, top + o + 2, left + g.image.cx + 1, top + o + g.image.cy + 2);
        dc.FillSolidRect(box, ::GetSysColor(selected || !newShell ? COLOR_MENU : COLOR_3DLIGHT));
        if (newShell)
            dc.DrawEdge(&box, EDGE_SUNKEN, BF_RECT);
        const BOOL radio = IsRadioItem(m_hMenu, dis.itemID);
        DrawCheckMark(dc, left + (radio ? 5 : 4), top + 4, radio, ::GetSysColor(COLOR_MENUTEXT));
    }
    if (!disabled) {
        DrawText(dc, record, g.text, g.image.cx,
                 ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    } else if (selected) {
        // On the highlight bar a disabled text is drawn once in the face colour, without the
        // embossed double.
        DrawText(dc, record, g.text, g.image.cx, face);
    } else {
        CRect embossed = g.text;
        embossed.OffsetRect(1, 1);
        // The light copy goes down first, one pixel right and down; the grey text then covers it
        // except along its lower right edges.
        DrawText(dc, record, embossed, g.image.cx, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawText(dc, record, g.text, g.image.cx, m_crDisabledText);
    }
}

void CIconMenu::DrawItemFlat(CDC& target, const DRAWITEMSTRUCT& dis,
                             const MenuItemRecord& record)
{
    const ItemGeometry g(*this, dis, record);
    const BOOL disabled = (dis.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    // Here a disabled item shows no selection at all, unlike in the classic look.
    const BOOL selected = (dis.itemState & ODS_SELECTED) != 0 && !disabled;
    const BOOL checked = (dis.itemState & ODS_CHECKED) != 0;
    const BOOL hasImage = record.m_pImageList && record.m_nImageIndex >= 0;
    const COLORREF background = ::GetSysColor(COLOR_MENU);
    const COLORREF columnColour = FaceColour();
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    // The larger factor makes the checked background paler than the selection: a channel of 100
    // becomes 208 here and 231 below.
    const COLORREF selection = LightenColour(highlight, 0.7);
    const COLORREF checkedBack = LightenColour(highlight, 0.85);
    const int left = g.item.left, top = g.item.top, o = g.offset;

    // A disabled item is composed off-screen.
    std::unique_ptr<CMemoryDC> memory;
    if (disabled)
        memory = std::make_unique<CMemoryDC>(&target, g.item);
    // Everything below draws through dc, which may refer to the object in memory, so memory must
    // live until the method ends.
    CDC& dc = memory ? static_cast<CDC&>(*memory) : target;

    const CRect column(left, top, left + g.image.cx + 5, g.item.bottom);
    if (selected) {
        dc.FillSolidRect(g.item, selection);
        Frame(dc, g.item, highlight);
    } else {
        dc.FillSolidRect(g.item, background);
        Frame(dc, g.item, background);
        // Painted after the background, which covers the full width. A selected item skips this,
        // so its fill runs across the column too.
        dc.FillSolidRect(column, columnColour);
        Frame(dc, column, columnColour);
    }
    if (record.m_nFlags & MF_SEPARATOR) {
        // Starts where the texts start: with a 16-pixel image the column ends at left + 21, and 4
        // more give left + 25, the same as the text's 16 + 9.
        CRect line(column.right + 4, g.Middle(), g.item.right, g.Middle() + 2);
        dc.DrawEdge(&line, EDGE_ETCHED, BF_TOP);
        return;
    }
    if (hasImage) {
        if (checked && !disabled) {
            const CRect mark(left + 1, top, left + g.image.cx + 5, g.item.bottom);
            // A selected item keeps the selection fill and gets only the frame, so both states
            // stay visible.
            if (!selected)
                dc.FillSolidRect(mark, checkedBack);
            Frame(dc, mark, highlight);
        }
        DrawImage(dc, record, CPoint(left + (disabled ? 2 : 3), top + o + 2), disabled);
    } else if (checked) {
        const CRect box(left + 2, top + o + 2, left + g.image.cx + 2, top + o + g.image.cy + 3);
        dc.FillSolidRect(box, checkedBack);
        Frame(dc, box, highlight);
        const BOOL radio = IsRadioItem(m_hMenu, dis.itemID);
        DrawCheckMark(dc, left + 5, top + 4, radio, ::GetSysColor(COLOR_MENUTEXT));
    }
    DrawText(dc, record, g.text, g.image.cx,
             disabled ? m_crDisabledText : ::GetSysColor(COLOR_MENUTEXT));
}
