#pragma once
// CScriptRunContext: one run of a compiled script, or the prototype that runs
// are copied from. It executes the flat statements one at a time (Step) over
// its own position, block stack, argument list and local variables; calls
// (函数) are left to the interpreter, which sees SCRIPT_CALL.

#include "engine/Variant.h"
#include "platform/mfc/core/CString.h"

#include <map>
#include <vector>

// Results of a statement, a run and a call.
enum : int
{
    SCRIPT_DONE = 10000,         // the run has finished
    SCRIPT_NEXT = 10500,         // go on with the next statement
    SCRIPT_SUSPENDED = 11000,    // the run waits
    SCRIPT_CALL = 12000,         // the statement is a call for the host
    SCRIPT_ERROR = 13000,        // the error text says why
    SCRIPT_NOT_BUILTIN = 15000,  // no built-in group knows the name
};

class CScriptRunContext
{
public:
    typedef std::map<CString, CVariant> VarMap;
    static constexpr int kMaxBlocks = 12;

    explicit CScriptRunContext(VarMap* pGlobals) : m_pGlobals(pGlobals) {}

    // Takes the flat text and reads its header; 0 (error text set, or none
    // for a header without parentheses) when it cannot be read.
    int Load(const CString& strFlat);
    // Executes the statement at the position.
    int Step();

    // [Arguments] values passed to and returned from calls and operations.
    void ClearArgs() { m_arrArgs.clear(); }
    void PushArg(const CVariant& value) { m_arrArgs.push_back(value); }
    CVariant PopArg();
    // Comma-separated pieces (quotes respected) as text values; blanks around
    // each piece are cut, and an empty last piece is not added.
    void SetArgsFromText(const CString& strText);
    int GetArgCount() const { return static_cast<int>(m_arrArgs.size()); }
    // An empty value outside the list.
    CVariant GetArg(int nIndex) const;
    const std::vector<CVariant>& GetArgs() const { return m_arrArgs; }
    void SetArgs(const std::vector<CVariant>& arrArgs) { m_arrArgs = arrArgs; }

    // [Variables] GetVar: the local, else the global, else the name itself.
    void SetVar(const CString& strName, const CVariant& value) { m_mapLocals[strName] = value; }
    CVariant GetVar(const CString& strName) const;

    // [State]
    const CString& GetName() const { return m_strName; }
    const CString& GetError() const { return m_strError; }
    void SetError(const CString& strError) { m_strError = strError; }
    const CString& GetCallee() const { return m_strCallee; }
    int GetId() const { return m_nId; }
    void SetId(int nId) { m_nId = nId; }
    int GetParentId() const { return m_nParentId; }
    void SetParentId(int nId) { m_nParentId = nId; }
    int GetAwaitedId() const { return m_nAwaitedId; }
    void SetAwaitedId(int nId) { m_nAwaitedId = nId; }
    int GetStatus() const { return m_nStatus; }
    void SetStatus(int nStatus) { m_nStatus = nStatus; }
    int GetParamCount() const { return m_nParamCount; }
    // Takes one pending 并行 for the call about to be made; false when none.
    bool TakeParallel();

private:
    int ParseHeader();
    int Fail(const char* pszFormat, const CString& strText);
    // Fail, giving SCRIPT_ERROR.
    int Refuse(const char* pszFormat, const CString& strText);
    int RefuseRest(const char* pszFormat);
    int PushBlock(int nValue);
    void PopBlock();
    int TakeParams();
    int GetParamValue(int nIndex, const CString& strName);
    int ReadName(CString& strName);

    int DoVariable(bool bGlobal);
    int DoPassOut();
    int DoCall();
    int DoOperation();
    int DoJump();
    int DoMatch();
    int DoCondition();
    int DoElse();
    int DoWhile();
    int DoForStart();
    int DoForIf();
    int TestLoopCondition(const char* pszBraceError);
    int DoCloseBrace();
    int DoBreak();
    int DoVersion();
    int DoScriptStart();
    // Moves behind the ";" after the "}" that brings the brace count, starting
    // at nCount before nFrom, down to 0; false at the end of the text.
    bool SkipToClose(int nFrom, int nCount);
    // The same from the first "{" at or after the position.
    bool SkipBraceBlock();
    void MoveBehindSemicolon(int nFrom);

    VarMap* m_pGlobals;
    int m_nParallel = 0;
    int m_nParamCount = 0;
    CString m_strText;
    int m_nParentId = 0;
    CString m_strName;
    CString m_strError;
    double m_dVersion = 1.0;
    int m_nPos = 0;
    int m_nStatus = 0;
    int m_nId = 0;
    int m_nAwaitedId = 0;
    int m_nOperandType = 0;  // 0 默认类型, 1 整数, 2 句柄, 3 小数, 4 字符
    int m_arrBlocks[kMaxBlocks] = {};  // a loop's start position, or 0
    int m_nDepth = 0;
    CString m_strCallee;
    std::vector<CVariant> m_arrArgs;
    VarMap m_mapLocals;
};
