// CMarkupRichEdit: the chat display, a Rich Edit 2.0 control that renders
// chat markup (controls/ChatMarkup.h): sized, coloured and styled runs, links
// whose targets it keeps by their visible text, and face pictures inserted
// as static OLE pictures. Also here: loading the rich-edit library once for
// the process, and inserting a bitmap into a rich edit.
#pragma once

#include "controls/ChatMarkup.h"
#include "platform/mfc/win/Controls.h"

#include <ole2.h>

// Loads the rich-edit library for the life of the process; FALSE when it
// cannot be loaded.
BOOL LoadRichEdit();

// One module handle, freed when the holder goes.
class CModuleHolder {
public:
    CModuleHolder() = default;
    ~CModuleHolder();
    CModuleHolder(const CModuleHolder&) = delete;
    CModuleHolder& operator=(const CModuleHolder&) = delete;
    HMODULE m_hModule = nullptr;
};

// A data object carrying one bitmap, for creating a static OLE picture.
class CBitmapDataObject : public IDataObject {
public:
    CBitmapDataObject() = default;
    virtual ~CBitmapDataObject();
    CBitmapDataObject(const CBitmapDataObject&) = delete;
    CBitmapDataObject& operator=(const CBitmapDataObject&) = delete;

    // Hands the bitmap over: the object owns it from then on.
    void SetBitmap(HBITMAP hBitmap);
    const FORMATETC& GetFormat() const { return m_format; }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetData(FORMATETC* pFormat, STGMEDIUM* pMedium) override;
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP SetData(FORMATETC* pFormat, STGMEDIUM* pMedium, BOOL bRelease) override;
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP DUnadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

private:
    void ReleaseHeld();
    ULONG m_nRefs = 0;
    BOOL m_bRelease = FALSE;  // the held medium is ours to release
    STGMEDIUM m_medium{};
    FORMATETC m_format{};
};

// Inserts the bitmap at the rich edit's selection as a static embedded
// picture; the bitmap is freed in every case. S_OK, or the failing step's
// HRESULT (nothing is inserted then).
HRESULT InsertBitmapIntoRichEdit(IRichEditOle* pRichEditOle, HBITMAP hBitmap);

class CMarkupRichEdit : public CRichEditCtrl {
public:
    CMarkupRichEdit();

    virtual void SetAutoUrlDetect(BOOL bOn);
    // A Rich Edit 2.0 window without a caption; FALSE when the library is missing.
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void SetMaxFontSize(int nTwips) { m_nMaxTagSize = nTwips; }
    // The folder of the face pictures "<folder><n>.bmp", ending with a backslash.
    void SetFaceFolder(const char* pszPath) { m_strFaceFolder = pszPath; }
    void EnableLinks(BOOL bAllow) { m_bLinksAllowed = bAllow; }
    // "宋体" at 12 pixels, GB2312, as the format of text without a tag.
    void SetDefaultFont();

    // Appends markup at the end and scrolls it into view.
    void AppendMarkup(const char* pszMarkup);
    // Appends one segment (a tag and its text) at the end, without scrolling.
    void AppendSegment(const char* pszSegment);
    // Inserts face picture n at the end; nothing when it is missing or unreadable.
    void InsertFace(int nFace);
    // The target stored for a link's visible text; empty when none.
    CString GetLinkTarget(const char* pszLinkText) const;

private:
    void ApplyTagFormat(const ChatMarkupFormat& format, CHARFORMAT2W& cf) const;

    int m_nMaxTagSize = 2000;
    CFont m_fontDefault;
    CString m_strFaceFolder;
    BOOL m_bLinksAllowed = TRUE;
    CMapStringToString m_linkMap;
};
