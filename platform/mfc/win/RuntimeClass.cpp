/*
 * Answers class questions by walking linked class records up to the root, creates objects through
 * a record's factory pointer, and feeds commands into the same OnWndMsg path as other messages.
 */
#include "platform/mfc/win/RuntimeClass.h"

const CRuntimeClass CObject::classCObject = {"CObject", nullptr, nullptr};

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    for (const CRuntimeClass* p = this; p; p = p->m_pBaseClass) {
        if (p == pBaseClass)
            return TRUE;
    }
    return FALSE;
}

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

BOOL CCmdTarget::OnWndMsg(UINT, WPARAM, LPARAM, LRESULT*)
{
    return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, LPARAM lParam)
{
    // The handler's result is dropped; a command's caller learns just whether it was handled.
    LRESULT result = 0;
    return OnWndMsg(WM_COMMAND, MAKEWPARAM(nID, nCode), lParam, &result);
}
