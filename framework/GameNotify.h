#pragma once
// CGameNotify: the framework's notification dispatcher. Every message the
// server pushes reaches OnNotify with its id and data block (owned by the
// caller, freed after the call); OnNotify calls the framework's handler of
// the id. The game derives its dispatcher from it, takes its own ids first
// and passes the rest down. Bodies are checked against their length before
// they are read; a short or malformed one is refused with a log line.
// User-interface thread only.

#include "framework/FrameworkApp.h"

#include <cstddef>
#include <cstdint>

class CGameNotify {
public:
    explicit CGameNotify(IFrameworkApp* pApp) : m_pApp(pApp) {}
    virtual ~CGameNotify() = default;
    CGameNotify(const CGameNotify&) = delete;
    CGameNotify& operator=(const CGameNotify&) = delete;

    // 1 when the id is a framework notification (handled or refused), 0 for
    // any other id, which is ignored.
    virtual int OnNotify(uint32_t nId, const void* pData, size_t nLength);

    virtual void OnScoresChanged(const void* pData, size_t nLength);   // 211030
    virtual void OnPlayerLeft(const void* pData, size_t nLength);      // 211000
    virtual void OnUserChat(const void* pData, size_t nLength);        // 201210
    virtual void OnUserCall(const void* pData, size_t nLength);        // 201200
    virtual void ForwardToHall(const void* pData, size_t nLength);     // 211025
    virtual void OnLookOnLeave(const void* pData, size_t nLength);     // 211020
    virtual void OnSilverShort(const void* pData, size_t nLength);     // 211110
    virtual void OnScoreShort(const void* pData, size_t nLength);      // 211130
    virtual void OnScoreOverLimit(const void* pData, size_t nLength);  // 211132
    virtual void OnUserRoundLimit(const void* pData, size_t nLength);  // 211134
    virtual void OnTableRoundLimit(const void* pData, size_t nLength); // 211136
    virtual void OnServerText(const void* pData, size_t nLength);      // 211138

protected:
    IFrameworkApp* GetApp() const { return m_pApp; }

private:
    // A table-end notice about the user of a UserNotice body.
    void ShowUserNotice(uint32_t nId, const char* pszFormat, const void* pData, size_t nLength);
    void ShowTableEndBox(const char* pszText);

    IFrameworkApp* m_pApp;
};
