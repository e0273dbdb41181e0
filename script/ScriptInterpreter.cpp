/*
 * Compiles script text into named prototypes and executes copies of them as runs. A run steps
 * until it ends, fails or is suspended; calls go to the built-in functions, then to the extension
 * hook, then to the loaded scripts. A called script is a run of its own that hands its argument
 * list back to its caller as results. Suspended runs stay in m_lstRunning until a message, or the
 * end of the run they await, continues them.
 */
#include "script/ScriptInterpreter.h"

#include "script/ScriptText.h"

CScriptInterpreter::CScriptInterpreter(IScriptServices& services) : m_services(services) {}

CScriptInterpreter::~CScriptInterpreter() = default;

// ---------------------------------------------------------------------------
// Loading

int CScriptInterpreter::LoadScripts(const CVariant& text)
{
    CString strText = text.GetString();
    int nPos = 0;
    int nBlocks = 0;
    CString strBlock;
    while (NextScriptBlock(strText, nPos, strBlock))
    {
        ++nBlocks;
        CString strFlat;
        if (!m_compiler.CompileScript(StripLineComments(strBlock), strFlat))
        {
            PostText(m_compiler.GetError());
            // Loading stops at the first bad block, but the scripts stored from earlier blocks
            // stay available.
            return -1;
        }
        // A prototype is never run itself; StartRun copies it. All are given the same map of
        // globals.
        auto pPrototype = std::make_unique<CScriptRunContext>(&m_mapGlobals);
        if (!pPrototype->Load(strFlat))
        {
            PostText(pPrototype->GetError());
            return -1;
        }
        // The first script of a name stays.
        CString strName = pPrototype->GetName();
        if (!m_mapScripts.count(strName))
            m_mapScripts[strName] = std::move(pPrototype);
    }
    return nBlocks;
}

// ---------------------------------------------------------------------------
// Runs

int CScriptInterpreter::RunScript(const CString& strName, const CString& strArgs)
{
    // A scratch context, used only to split the text into arguments; it is never run and needs no
    // globals.
    CScriptRunContext parsed(nullptr);
    parsed.SetArgsFromText(strArgs);
    // An empty text leaves the arguments the prototype was loaded with.
    return RunNamed(strName, parsed.GetArgs(), !strArgs.IsEmpty());
}

int CScriptInterpreter::RunNamed(const CString& strName, const Args& arrArgs, bool bReplaceArgs)
{
    auto it = m_mapScripts.find(strName);
    if (it == m_mapScripts.end())
    {
        CString strText;
        strText.Format("<break;break;>   脚本运行错误,%s不存在!<break;break>", strName.GetString());
        PostText(strText);
        return SCRIPT_ERROR;
    }
    CScriptRunContext* pContext = StartRun(*it->second);
    if (bReplaceArgs)
        pContext->SetArgs(arrArgs);
    return RunContext(*pContext);
}

int CScriptInterpreter::OnMessage(int nMessage, int nContextId)
{
    if (nMessage != SCRIPT_MSG_RESUME && nMessage != SCRIPT_MSG_PARALLEL)
        return 1;
    // Only a run that still waits for this message goes on.
    CScriptRunContext* pContext = FindRunning(nContextId);
    // A non-zero awaited id means the run waits for a callee, so only EndRun or FailRun may deal
    // with it. A message for a run already gone finds nothing and is dropped.
    if (pContext && pContext->GetStatus() == SCRIPT_SUSPENDED && pContext->GetAwaitedId() == 0)
    {
        pContext->SetStatus(SCRIPT_NEXT);
        RunContext(*pContext);
    }
    return 0;
}

// The list owns the runs through pointers, so a context keeps its address while others are added
// or removed.
CScriptRunContext* CScriptInterpreter::StartRun(const CScriptRunContext& prototype)
{
    m_lstRunning.push_back(std::make_unique<CScriptRunContext>(prototype));
    CScriptRunContext* pContext = m_lstRunning.back().get();
    pContext->SetId(m_nNextId++);
    return pContext;
}

CScriptRunContext* CScriptInterpreter::FindRunning(int nId)
{
    for (auto& pContext : m_lstRunning)
        if (pContext->GetId() == nId)
            return pContext.get();
    return nullptr;
}

// Destroys the context, so the reference is dead afterwards; callers fetch ids and results
// beforehand.
void CScriptInterpreter::FreeRun(CScriptRunContext& context)
{
    m_lstRunning.remove_if([&](const std::unique_ptr<CScriptRunContext>& p) { return p.get() == &context; });
}

int CScriptInterpreter::RunContext(CScriptRunContext& context)
{
    // The step budget is refilled only for an outermost run, and nested runs draw on the same one.
    // Otherwise scripts calling each other could go on without limit.
    if (m_nRunDepth == 0)
        m_nStepsLeft = m_nStepLimit;
    if (m_nRunDepth >= kMaxRunDepth)
    {
        CString strError;
        strError.Format("脚本%s调用嵌套过深!", context.GetName().GetString());
        context.SetError(strError);
        return FailRun(context);
    }
    // Lowers the depth again on every way out of the loop, including the early returns.
    struct DepthGuard
    {
        int& nDepth;
        explicit DepthGuard(int& n) : nDepth(n) { ++nDepth; }
        ~DepthGuard() { --nDepth; }
    } guard(m_nRunDepth);

    for (;;)
    {
        // With a limit of 3, three steps are executed and the fourth attempt fails.
        if (--m_nStepsLeft < 0)
        {
            CString strError;
            strError.Format("脚本%s运行步数过多!", context.GetName().GetString());
            context.SetError(strError);
            return FailRun(context);
        }
        int nStatus = context.Step();
        if (nStatus == SCRIPT_DONE)
            return EndRun(context);
        if (nStatus == SCRIPT_ERROR)
            return FailRun(context);
        if (nStatus != SCRIPT_CALL)
            continue;
        nStatus = CallFunction(context);
        if (nStatus == SCRIPT_SUSPENDED)
        {
            context.SetStatus(SCRIPT_SUSPENDED);
            return SCRIPT_SUSPENDED;
        }
        if (nStatus == SCRIPT_ERROR)
            return FailRun(context);
    }
}

// The results go to the caller, which goes on when it waits for this run.
int CScriptInterpreter::EndRun(CScriptRunContext& context)
{
    int nId = context.GetId();
    CScriptRunContext* pParent = context.GetParentId() ? FindRunning(context.GetParentId()) : nullptr;
    if (pParent)
        pParent->SetArgs(context.GetArgs());
    FreeRun(context);
    // True only if the caller was suspended on this run. In a direct call the awaited id is not
    // set, and the caller's own RunContext loop, still on the stack, goes on instead; resuming it
    // here as well would run it twice.
    if (pParent && pParent->GetAwaitedId() == nId)
    {
        pParent->SetAwaitedId(0);
        pParent->SetStatus(SCRIPT_NEXT);
        RunContext(*pParent);
    }
    return SCRIPT_DONE;
}

// A caller waiting for a failed run fails with it.
int CScriptInterpreter::FailRun(CScriptRunContext& context)
{
    PostText(context.GetError());
    int nId = context.GetId();
    CScriptRunContext* pParent = context.GetParentId() ? FindRunning(context.GetParentId()) : nullptr;
    FreeRun(context);
    // Passes the failure up a chain of suspended callers. A caller still on the stack gets
    // SCRIPT_ERROR from CallFunction and fails in its own RunContext.
    if (pParent && pParent->GetAwaitedId() == nId)
        FailRun(*pParent);
    return SCRIPT_ERROR;
}

int CScriptInterpreter::CallFunction(CScriptRunContext& context)
{
    // Built-in and extension functions come first, so a loaded script with the same name as one of
    // them is not reached.
    int nStatus = CallBuiltin(context);
    if (nStatus == SCRIPT_NOT_BUILTIN)
        nStatus = CallExtension(context);
    if (nStatus != SCRIPT_NOT_BUILTIN)
        return nStatus;
    auto it = m_mapScripts.find(context.GetCallee());
    if (it == m_mapScripts.end())
    {
        CString strText;
        strText.Format("<color=255>脚本<rgb=0,0,255;>%s<rgb=255,255,255>调用了一个不支持的函数<rgb=0,255,0>%s",
                       context.GetName().GetString(), context.GetCallee().GetString());
        PostText(strText);
        return SCRIPT_ERROR;
    }
    CScriptRunContext* pCallee = StartRun(*it->second);
    pCallee->SetArgs(context.GetArgs());
    // Emptied so that the caller does not take its own arguments for results; EndRun fills in the
    // callee's list.
    context.ClearArgs();
    // Kept now because the callee may be freed by the time RunContext returns.
    int nCalleeId = pCallee->GetId();
    if (context.TakeParallel())
    {
        // A parallel run starts later, when OnMessage receives the posted id, and must be
        // suspended to be accepted there. It gets no parent, so its results go to nobody.
        pCallee->SetStatus(SCRIPT_SUSPENDED);
        m_services.PostToSelf(SCRIPT_MSG_PARALLEL, nCalleeId, 0);
        return SCRIPT_NEXT;
    }
    // Set before the run starts, because EndRun may need it to deliver the results before
    // RunContext returns.
    pCallee->SetParentId(context.GetId());
    nStatus = RunContext(*pCallee);
    if (nStatus == SCRIPT_ERROR)
        return SCRIPT_ERROR;
    if (nStatus == SCRIPT_SUSPENDED)
    {
        // Recorded only once the callee is really suspended; this is what lets EndRun resume the
        // caller later.
        context.SetAwaitedId(nCalleeId);
        return SCRIPT_SUSPENDED;
    }
    return SCRIPT_NEXT;
}

// Accepts no name, so CallFunction goes on to the loaded scripts.
int CScriptInterpreter::CallExtension(CScriptRunContext&)
{
    return SCRIPT_NOT_BUILTIN;
}

void CScriptInterpreter::PostText(const CString& strText)
{
    // A run can fail without an error text of its own, for instance after an unknown function was
    // already reported, so empty texts are not shown.
    if (!strText.IsEmpty())
        m_services.ShowText(strText);
}
