// The built-in functions of the script interpreter. They take their
// arguments from the run's argument list and leave their results there.
#include "script/ScriptInterpreter.h"
#include "script/ScriptText.h"

// Posts a message naming the script and the called function, and returns SCRIPT_ERROR so that a
// built-in can return the call itself. Any code other than the two tested here gets the
// illegal-argument text.
int CScriptInterpreter::ReportCallError(CScriptRunContext& context, int nCode)
{
    const char* pszFormat =
        nCode == CALL_TOO_FEW_ARGS ? "<color=255>脚本<rgb=0,0,255;>%s<rgb=255,255,255>调用函数<rgb=0,255,0>%s<rgb=255,255,255>参数不足!"
        : nCode == CALL_FAILED       ? "<color=255>脚本<rgb=0,0,255;>%s<rgb=255,255,255>调用函数<rgb=0,255,0>%s<rgb=255,255,255>失败!"
                                   : "<color=255>脚本<rgb=0,0,255;>%s<rgb=255,255,255>调用函数<rgb=0,255,0>%s<rgb=255,255,255>失败,参数不合法!";
    CString strText;
    strText.Format(pszFormat, context.GetName().GetString(), context.GetCallee().GetString());
    PostText(strText);
    return SCRIPT_ERROR;
}

// Asks the groups in a fixed order, and goes on only while the answer is SCRIPT_NOT_BUILTIN, so a
// basic function wins over one of the same name in a later group. The last three groups need their
// bit in m_nGroups.
int CScriptInterpreter::CallBuiltin(CScriptRunContext& context)
{
    int nStatus = CallBasicFunction(context);
    if (nStatus == SCRIPT_NOT_BUILTIN && (m_nGroups & GROUP_CREATE))
        nStatus = CallCreateFunction(context);
    if (nStatus == SCRIPT_NOT_BUILTIN && (m_nGroups & GROUP_ENTITY))
        nStatus = CallEntityFunction(context);
    if (nStatus == SCRIPT_NOT_BUILTIN && (m_nGroups & GROUP_RESOURCE))
        nStatus = CallResourceFunction(context);
    return nStatus;
}

int CScriptInterpreter::CallBasicFunction(CScriptRunContext& context)
{
    const CString& strName = context.GetCallee();
    int nArgs = context.GetArgCount();
    if (IsOneOf(strName, {"等待", "WAIT"}))
    {
        if (nArgs < 1)
            return ReportCallError(context, CALL_TOO_FEW_ARGS);
        // The resume message carries the run's id and the first argument; the run is suspended
        // right after posting it.
        m_services.PostToSelf(SCRIPT_MSG_RESUME, context.GetId(), context.GetArg(0).ToInt());
        return SCRIPT_SUSPENDED;
    }
    if (IsOneOf(strName, {"红黄绿", "颜色", "RGB"}))
    {
        if (nArgs < 3)
            return ReportCallError(context, CALL_TOO_FEW_ARGS);
        // Red lands in the low byte: 255, 128, 0 gives 0x0080FF. The masks keep a component out of
        // its neighbours, so 256 counts as 0.
        unsigned int nColour = (context.GetArg(0).ToInt() & 0xFF) | (context.GetArg(1).ToInt() & 0xFF) << 8 |
                               (context.GetArg(2).ToInt() & 0xFF) << 16;
        context.ClearArgs();
        context.PushArg(CVariant(nColour));
        return SCRIPT_NEXT;
    }
    if (IsOneOf(strName, {"触发脚本", "RUNSCRIPT"}))
    {
        if (nArgs < 1)
            return ReportCallError(context, CALL_TOO_FEW_ARGS);
        // Both the name and the remaining arguments are copied out before ClearArgs empties the
        // list they come from.
        Args arrArgs(context.GetArgs().begin() + 1, context.GetArgs().end());
        CString strScript = context.GetArg(0).GetString();
        context.ClearArgs();
        RunNamed(strScript, arrArgs, !arrArgs.empty());
        return SCRIPT_NEXT;
    }
    if (strName == "获取当前屏幕大小")
    {
        context.ClearArgs();
        // Results are pushed width first, then height; scripts depend on this order.
        context.PushArg(CVariant(m_services.GetViewWidth()));
        context.PushArg(CVariant(m_services.GetViewHeight()));
        return SCRIPT_NEXT;
    }
    if (strName == "时间戳")
    {
        if (nArgs < 1)
            return ReportCallError(context, CALL_TOO_FEW_ARGS);
        CString strLine;
        strLine.Format("%d:%s", m_services.GetEngineTime(), context.GetArg(0).GetString().GetString());
        m_services.WriteLog(strLine);
        return SCRIPT_NEXT;
    }
    if (strName == "播放音效")
    {
        if (nArgs < 1)
            return ReportCallError(context, CALL_TOO_FEW_ARGS);
        m_services.PlaySoundFile(context.GetArg(0).GetString());
        return SCRIPT_NEXT;
    }
    // Not an error: this value makes CallBuiltin try the next enabled group.
    return SCRIPT_NOT_BUILTIN;
}
