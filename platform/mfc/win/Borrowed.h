// CBorrowed<T>: a wrapper (CBitmap, CDC, CMenu, CImageList ...) of a handle
// that someone else owns. It attaches the handle when made and detaches it
// when destroyed, so the owning wrapper's destructor never frees it.
#pragma once

template <class TWrapper>
class CBorrowed : public TWrapper {
public:
    template <class THandle>
    explicit CBorrowed(THandle handle)
    {
        TWrapper::Attach(handle);
    }
    ~CBorrowed() { TWrapper::Detach(); }
    CBorrowed(const CBorrowed&) = delete;
    CBorrowed& operator=(const CBorrowed&) = delete;
};
