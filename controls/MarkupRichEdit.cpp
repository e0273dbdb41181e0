/*
 * Renders chat markup into a rich edit and embeds face pictures. AppendMarkup cuts the input into
 * segments; AppendSegment parses each one, inserts its picture if it has one, then its text, and
 * formats the text by selecting it again. Pictures travel from a bitmap file through
 * CBitmapDataObject, which owns the bitmap, into a static OLE object created in memory storage.
 * Link targets are kept in m_linkMap under the visible text. The rich-edit library must be loaded
 * before the window is created, which Create sees to.
 */
#include "controls/MarkupRichEdit.h"

#include "platform/mfc/win/TextConv.h"
#include "support/FileUtil.h"
#include "support/Log.h"
#include "support/win/VersionFlags.h"

namespace {

const BYTE GB2312_CHARSET_ID = 134;
const int FACE_PATH_MAX = MAX_PATH;

CModuleHolder g_richEditLibrary;

} // namespace

// Library ---------------------------------------------------------------------

CModuleHolder::~CModuleHolder()
{
    if (m_hModule)
        ::FreeLibrary(m_hModule);
}

// Loads the library once and keeps the handle in g_richEditLibrary; a failed load leaves it null,
// so the next call tries again.
BOOL LoadRichEdit()
{
    if (!AfxInitRichEdit())
        return FALSE;
    if (!g_richEditLibrary.m_hModule)
        g_richEditLibrary.m_hModule = ::LoadLibraryW(L"RICHED20.DLL");
    return g_richEditLibrary.m_hModule != nullptr;
}

// Bitmap data object --------------------------------------------------------------

CBitmapDataObject::~CBitmapDataObject() { ReleaseHeld(); }

void CBitmapDataObject::ReleaseHeld()
{
    if (m_bRelease)
        ::ReleaseStgMedium(&m_medium);
    // Clearing the flag and the medium makes a second call a no-op, as when SetData or the
    // destructor finds nothing held.
    m_bRelease = FALSE;
    m_medium = STGMEDIUM{};
}

void CBitmapDataObject::SetBitmap(HBITMAP hBitmap)
{
    STGMEDIUM medium{};
    medium.tymed = TYMED_GDI;
    medium.hBitmap = hBitmap;
    FORMATETC format{};
    format.cfFormat = CF_BITMAP;
    format.dwAspect = DVASPECT_CONTENT;
    format.lindex = -1;
    format.tymed = TYMED_GDI;
    // TRUE passes ownership of the bitmap along with the medium, so ReleaseHeld will free it.
    SetData(&format, &medium, TRUE);
}

STDMETHODIMP CBitmapDataObject::QueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IUnknown || riid == IID_IDataObject) {
        *ppv = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CBitmapDataObject::AddRef() { return ++m_nRefs; }

STDMETHODIMP_(ULONG) CBitmapDataObject::Release()
{
    const ULONG nRefs = --m_nRefs;
    if (nRefs == 0)
        delete this;
    return nRefs;
}

STDMETHODIMP CBitmapDataObject::GetData(FORMATETC*, STGMEDIUM* pMedium)
{
    // Hands out a duplicate, because the receiver frees what it gets while m_medium must stay
    // valid until ReleaseHeld. Whatever format is asked for, the answer is a bitmap.
    HANDLE hCopy = ::OleDuplicateData(m_medium.hBitmap, CF_BITMAP, 0);
    if (!hCopy)
        return E_HANDLE;
    pMedium->tymed = TYMED_GDI;
    pMedium->hBitmap = static_cast<HBITMAP>(hCopy);
    pMedium->pUnkForRelease = nullptr;
    return S_OK;
}

STDMETHODIMP CBitmapDataObject::SetData(FORMATETC* pFormat, STGMEDIUM* pMedium, BOOL bRelease)
{
    ReleaseHeld();
    m_format = *pFormat;
    m_medium = *pMedium;
    m_bRelease = bRelease;
    return S_OK;
}

// Inserting a picture ------------------------------------------------------------

namespace {

template <class T>
void SafeRelease(T*& p)
{
    if (p)
        p->Release();
    p = nullptr;
}

// The references InsertBitmapIntoRichEdit takes, released together.
struct StaticPictureParts {
    IDataObject* pData = nullptr;
    IOleClientSite* pSite = nullptr;
    ILockBytes* pLockBytes = nullptr;
    IStorage* pStorage = nullptr;
    IOleObject* pObject = nullptr;
    ~StaticPictureParts()
    {
        SafeRelease(pObject);
        SafeRelease(pSite);
        SafeRelease(pStorage);
        SafeRelease(pLockBytes);
        SafeRelease(pData);
    }
};

} // namespace

HRESULT InsertBitmapIntoRichEdit(IRichEditOle* pRichEditOle, HBITMAP hBitmap)
{
    StaticPictureParts parts;
    CBitmapDataObject* pBitmapData = new CBitmapDataObject;
    // The object starts with a count of zero and this call takes the first reference. Dropping the
    // last one deletes the object and with it the bitmap.
    pBitmapData->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&parts.pData));
    pBitmapData->SetBitmap(hBitmap);
    FORMATETC format = pBitmapData->GetFormat();

    // Each step runs only if the one before succeeded, so hr keeps the first failure and the
    // destructor of parts releases whatever was obtained.
    HRESULT hr = pRichEditOle->GetClientSite(&parts.pSite);
    // TRUE ties the memory block to the lock bytes, which free it on their last release.
    if (SUCCEEDED(hr))
        hr = ::CreateILockBytesOnHGlobal(nullptr, TRUE, &parts.pLockBytes);
    if (SUCCEEDED(hr))
        hr = ::StgCreateDocfileOnILockBytes(
            parts.pLockBytes, STGM_SHARE_EXCLUSIVE | STGM_CREATE | STGM_READWRITE, 0,
            &parts.pStorage);
    if (SUCCEEDED(hr))
        hr = ::OleCreateStaticFromData(parts.pData, IID_IOleObject, OLERENDER_FORMAT, &format,
                                       parts.pSite, parts.pStorage,
                                       reinterpret_cast<void**>(&parts.pObject));
    if (SUCCEEDED(hr))
        hr = ::OleSetContainedObject(parts.pObject, TRUE);
    CLSID clsid{};
    if (SUCCEEDED(hr))
        hr = parts.pObject->GetUserClassID(&clsid);
    if (FAILED(hr))
        return hr;

    REOBJECT object{};
    object.cbStruct = sizeof(object);
    object.cp = REO_CP_SELECTION;
    object.clsid = clsid;
    object.poleobj = parts.pObject;
    object.pstg = parts.pStorage;
    object.polesite = parts.pSite;
    object.dvaspect = DVASPECT_CONTENT;
    // The rich edit takes its own references to the object, storage and site, so those in parts
    // can be dropped on return.
    return pRichEditOle->InsertObject(&object);
}

// The control ------------------------------------------------------------------

CMarkupRichEdit::CMarkupRichEdit() : m_linkMap(10) { m_linkMap.InitHashTable(17); }

void CMarkupRichEdit::SetAutoUrlDetect(BOOL bOn) { SendMessage(EM_AUTOURLDETECT, bOn); }

BOOL CMarkupRichEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!LoadRichEdit())
        return FALSE;
    return CWnd::Create(RICHEDIT_CLASSW, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CMarkupRichEdit::SetDefaultFont()
{
    m_fontDefault.DeleteObject();
    m_fontDefault.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET_ID,
                             OUT_TT_PRECIS, CLIP_STROKE_PRECIS, DRAFT_QUALITY,
                             VARIABLE_PITCH, "宋体");
    SetFont(&m_fontDefault, TRUE);
}

void CMarkupRichEdit::AppendMarkup(const char* pszMarkup)
{
    // Read before anything is added: the difference is the distance to scroll in the first branch
    // below, such as 3 when 5 lines grow to 8.
    const int nLinesBefore = GetLineCount();
    CStringArray segments;
    CChatMarkup::SplitSegments(pszMarkup, segments);
    for (INT_PTR i = 0; i < segments.GetSize(); ++i)
        AppendSegment(segments[i]);
    const int nLinesAfter = GetLineCount();

    DWORD dwVersion = 0;
    GetWindowsVersionFlags(&dwVersion);
    if (dwVersion < VERSION_FLAGS_NT_LINE)
        LineScroll(nLinesAfter - nLinesBefore);
    else
        SendMessage(WM_VSCROLL, SB_BOTTOM);
}

void CMarkupRichEdit::ApplyTagFormat(const ChatMarkupFormat& format, CHARFORMAT2W& cf) const
{
    cf.yHeight = format.nHeight;
    cf.crTextColor = format.crColour;
    const std::wstring face = GbkToWide(format.strFace);
    // Names longer than 31 characters are cut, which leaves room for the terminator in
    // LF_FACESIZE.
    lstrcpynW(cf.szFaceName, face.c_str(), LF_FACESIZE);
    if (format.bUnderline)
        cf.dwEffects |= CFE_UNDERLINE;
    if (format.bBold)
        cf.dwEffects |= CFE_BOLD;
    if (format.bItalic)
        cf.dwEffects |= CFE_ITALIC;
    if (format.bLink)
        cf.dwEffects |= CFE_LINK;
}

void CMarkupRichEdit::AppendSegment(const char* pszSegment)
{
    if (!pszSegment || !*pszSegment)
        return;
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof(cf);
    GetDefaultCharFormat(cf);
    cf.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_CHARSET | CFM_BOLD | CFM_ITALIC |
                CFM_UNDERLINE | CFM_LINK;
    // Starts from the default format with the styles off, since ApplyTagFormat only switches them
    // on. CFE_AUTOCOLOR has to go too, or crTextColor would be ignored.
    cf.dwEffects &= ~(CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_LINK | CFE_AUTOCOLOR);
    cf.bCharSet = GB2312_CHARSET_ID;

    const ChatMarkupSegment segment =
        CChatMarkup::ParseSegment(pszSegment, m_nMaxTagSize, m_bLinksAllowed);
    if (segment.bTagged) {
        ApplyTagFormat(segment.format, cf);
        if (segment.format.nFacePicture >= 0)
            InsertFace(segment.format.nFacePicture);
    }

    SetSel(-1, -1);
    long nStart = 0, nEnd = 0;
    // Remembers where the new text begins, after any picture, so that this run can be selected and
    // formatted once inserted.
    GetSel(nStart, nEnd);
    ReplaceSel(segment.strText, FALSE);
    // A later link with the same visible text replaces the earlier target.
    if (cf.dwEffects & CFE_LINK)
        m_linkMap.SetAt(segment.strText, segment.format.strTarget);
    SetSel(nStart, -1);
    SetSelectionCharFormat(cf);
    HideSelection(TRUE, FALSE);
}

void CMarkupRichEdit::InsertFace(int nFace)
{
    CString path;
    path.Format("%s%d.bmp", static_cast<const char*>(m_strFaceFolder), nFace);
    // The limit counts the terminator, so 259 bytes is the longest path accepted.
    if (path.GetLength() >= FACE_PATH_MAX) {
        ZkmLog("face picture path too long: %d bytes", path.GetLength());
        return;
    }
    if (!PathExists(path, 0))
        return;
    HBITMAP hBitmap = static_cast<HBITMAP>(::LoadImageW(
        nullptr, GbkToWide(path).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (!hBitmap)
        return;
    SetSel(-1, -1);
    IRichEditOle* pOle = GetIRichEditOle();
    // The bitmap has no other owner yet; once InsertBitmapIntoRichEdit is called, it is freed
    // there.
    if (!pOle) {
        ::DeleteObject(hBitmap);
        return;
    }
    const HRESULT hr = InsertBitmapIntoRichEdit(pOle, hBitmap);
    pOle->Release();
    if (FAILED(hr))
        ZkmLog("face picture %d not inserted: 0x%08lx", nFace, static_cast<unsigned long>(hr));
}

CString CMarkupRichEdit::GetLinkTarget(const char* pszLinkText) const
{
    CString target;
    // A failed lookup leaves target as constructed, which is the empty result.
    m_linkMap.Lookup(pszLinkText, target);
    return target;
}
