#pragma once
// IScriptServices: everything the script interpreter needs from the engine,
// so that the interpreter can run against a fake engine in tests. The engine
// side turns each call into its world-object operation.

#include <cstdint>

// Engine messages the interpreter sends to its own control.
enum : int
{
    SCRIPT_MSG_RESUME = 131,    // a run suspended by 等待 goes on
    SCRIPT_MSG_PARALLEL = 132,  // a parallel call starts
};

class IScriptServices
{
public:
    virtual ~IScriptServices() = default;

    // Engine message 88: the popup text box shows the (markup) text.
    virtual void ShowText(const char* pszText) = 0;
    // Delivers nMessage with the run context id to the interpreter's
    // OnMessage nDelayMs later, on a later frame (0: the next one); never
    // from inside this call.
    virtual void PostToSelf(int nMessage, int nContextId, int nDelayMs) = 0;
    virtual int GetViewWidth() = 0;
    virtual int GetViewHeight() = 0;
    // The engine's clock in ms.
    virtual int GetEngineTime() = 0;
    // One line of the engine log.
    virtual void WriteLog(const char* pszLine) = 0;
    virtual void PlaySoundFile(const char* pszFile) = 0;
};
