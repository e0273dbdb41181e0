#pragma once
// CScriptInterpreter: the engine's script host. Script resources handed to it
// (LoadScripts) are compiled block by block and kept by name; a script runs
// when started by name (RunScript, or the built-in 触发脚本 of another
// script). Calls go to the built-in functions first, then to other loaded
// scripts, which run to their end before the caller goes on, run in parallel
// (并行), or suspend the caller while they wait (等待).
//
// Runs are addressed by their id in the engine's resume and parallel-start
// messages, so a run that ended in the meantime is simply not found. A run
// that fails posts its error text and is freed. Nested calls, scripts
// started from scripts and statements per entry from the engine are bounded,
// so no script can exhaust the stack or keep the engine from its frame.

#include "engine/ResourceServices.h"
#include "engine/Variant.h"
#include "script/ScriptCompiler.h"
#include "script/ScriptRunContext.h"
#include "script/ScriptServices.h"

#include <list>
#include <map>
#include <memory>
#include <vector>

class CScriptInterpreter : public IScriptHost
{
public:
    static constexpr int kMaxRunDepth = 32;
    static constexpr int kMaxSteps = 100000;

    explicit CScriptInterpreter(IScriptServices& services);
    ~CScriptInterpreter() override;
    CScriptInterpreter(const CScriptInterpreter&) = delete;
    CScriptInterpreter& operator=(const CScriptInterpreter&) = delete;

    // The steps one run may take before it ends in an error (kMaxSteps unless
    // set): a runaway loop is cut off.
    void SetStepLimit(int nSteps) { m_nStepLimit = nSteps; }

    // The number of script blocks taken, or -1 when one fails to compile or load.
    int LoadScripts(const CVariant& text) override;
    // SCRIPT_DONE, SCRIPT_SUSPENDED or SCRIPT_ERROR.
    int RunScript(const CString& strName, const CString& strArgs);
    // 0 for the resume and parallel-start messages, 1 for any other.
    int OnMessage(int nMessage, int nContextId);

    // The built-in groups beyond the basic one.
    void EnableCreateFunctions() { m_nGroups |= GROUP_CREATE; }
    void EnableEntityFunctions() { m_nGroups |= GROUP_ENTITY; }
    void EnableResourceFunctions() { m_nGroups |= GROUP_RESOURCE; }
    int GetLoadedCount() const override { return static_cast<int>(m_mapScripts.size()); }
    int GetRunningCount() const override { return static_cast<int>(m_lstRunning.size()); }

protected:
    // A hook for further built-ins; SCRIPT_NOT_BUILTIN when not handled.
    virtual int CallExtension(CScriptRunContext& context);

private:
    typedef std::vector<CVariant> Args;
    enum : int
    {
        GROUP_CREATE = 1,
        GROUP_ENTITY = 2,
        GROUP_RESOURCE = 4,
    };
    // Codes of ReportCallError.
    enum : int
    {
        CALL_TOO_FEW_ARGS = 1,
        CALL_FAILED = 10,    // a missing or wrong entity, a failed creation
        CALL_BAD_WORD = 20,  // an unknown sub-word or an argument refused
    };

    int RunContext(CScriptRunContext& context);
    int CallFunction(CScriptRunContext& context);
    int RunNamed(const CString& strName, const Args& arrArgs, bool bReplaceArgs);
    CScriptRunContext* StartRun(const CScriptRunContext& prototype);
    CScriptRunContext* FindRunning(int nId);
    int EndRun(CScriptRunContext& context);
    int FailRun(CScriptRunContext& context);
    void FreeRun(CScriptRunContext& context);
    void PostText(const CString& strText);

    // Built-ins (ScriptBuiltins.cpp).
    int CallBuiltin(CScriptRunContext& context);
    int CallBasicFunction(CScriptRunContext& context);
    int ReportCallError(CScriptRunContext& context, int nCode);
    // (ScriptEntityFunctions.cpp)
    int CallCreateFunction(CScriptRunContext& context);
    int CallEntityFunction(CScriptRunContext& context);
    int CallResourceFunction(CScriptRunContext& context);
    int OperateEntity(CScriptRunContext& context, IScriptEntity& entity);
    int ReadEntity(CScriptRunContext& context, IScriptEntity& entity);
    int LinkEntities(CScriptRunContext& context);
    int OperatePicture(CScriptRunContext& context, IScriptEntity& picture);
    int OperatePlane(CScriptRunContext& context, IScriptEntity& plane);

    IScriptServices& m_services;
    int m_nGroups = 0;
    int m_nNextId = 1;
    std::map<CString, std::unique_ptr<CScriptRunContext>> m_mapScripts;
    std::list<std::unique_ptr<CScriptRunContext>> m_lstRunning;
    CScriptRunContext::VarMap m_mapGlobals;
    CScriptCompiler m_compiler;
    int m_nRunDepth = 0;
    int m_nStepLimit = kMaxSteps;
    int m_nStepsLeft = 0;
};
