/*
 * Executes the flat text of a script one statement per Step, straight from the text, with m_nPos
 * as the only program counter. Load must come first; it checks the header but leaves the position
 * at 0, so the first Steps run the script start statement, which binds the arguments to the
 * parameter names. m_arrArgs is the common channel: operations, passed-out values, calls and
 * closed blocks leave their results there, and parameters and the else branch read them. Loops,
 * jumps and skipped branches work by moving m_nPos and keeping m_arrBlocks in step with the
 * braces. Failures put a text in m_strError and come back to the caller as SCRIPT_ERROR.
 */
#include "script/ScriptRunContext.h"

#include "engine/EngineSupport.h"
#include "script/ScriptText.h"

#include <cstring>

namespace {

// Positions outside the text give '\0', so callers may test the character at a position that has
// run past the end without checking the length first.
char At(const CString& s, int nPos)
{
    return nPos >= 0 && nPos < s.GetLength() ? s.GetString()[nPos] : '\0';
}

CVariant TextValue(const CString& str)
{
    CVariant v;
    v = str;
    return v;
}

// The comma-separated pieces of a text, quotes respected, untrimmed.
std::vector<CString> SplitUnquoted(const CString& strText)
{
    // Pieces number one more than the unquoted commas: "a,,b" gives "a", "" and "b", and an empty
    // text still gives one empty piece. Callers decide what an empty piece means.
    std::vector<CString> arrPieces;
    int nStart = 0;
    for (;;)
    {
        int nComma = FindUnquoted(strText, ',', nStart);
        if (nComma < 0)
            break;
        arrPieces.push_back(strText.Mid(nStart, nComma - nStart));
        nStart = nComma + 1;
    }
    arrPieces.push_back(strText.Mid(nStart));
    return arrPieces;
}

CString TrimBlanks(CString str)
{
    return str.Trim(" \t\r\n");
}

}  // namespace

// ---------------------------------------------------------------------------
// Loading

int CScriptRunContext::Load(const CString& strFlat)
{
    m_strText = strFlat;
    // Only text, position, status and version start afresh here; arguments, variables and open
    // blocks are left as they are.
    m_nPos = 0;
    m_nStatus = 0;
    m_dVersion = 1.0;
    return ParseHeader();
}

// Works on a local position and leaves m_nPos alone, because the header is executed again by
// DoScriptStart when the script runs. This pass only learns the name and the parameter count.
int CScriptRunContext::ParseHeader()
{
    int nStart = FindText(m_strText, "脚本开始", 0);
    if (nStart < 0)
        return Fail("脚本名为空!", CString());
    // strlen counts bytes, as the positions in m_strText do; a count of characters would land
    // inside the keyword.
    int nPos = nStart + static_cast<int>(strlen("脚本开始"));
    if (!ReadScriptName(m_strText, nPos, m_strName, m_strError))
        return 0;
    if (m_strName.IsEmpty())
        return Fail("脚本名为空!", CString());
    int nOpen = FindUnquoted(m_strText, '(', nPos);
    int nClose = nOpen < 0 ? -1 : FindMatchingParen(m_strText, nOpen);
    if (nClose < 0)
        return 0;
    m_nParamCount = CountArgs(m_strText.Mid(nOpen + 1, nClose - nOpen - 1));
    return 1;
}

// ---------------------------------------------------------------------------
// Arguments and variables

CVariant CScriptRunContext::PopArg()
{
    if (m_arrArgs.empty())
        return CVariant();
    CVariant v = m_arrArgs.back();
    m_arrArgs.pop_back();
    return v;
}

// Appends to the list without clearing it. "1, ,2," adds "1", an empty text and "2": a gap in the
// middle keeps its place so that later arguments keep their index, and only the empty piece behind
// the last comma is dropped. Quotes stay part of the piece, unlike in DoPassOut.
void CScriptRunContext::SetArgsFromText(const CString& strText)
{
    std::vector<CString> arrPieces = SplitUnquoted(strText);
    for (size_t i = 0; i < arrPieces.size(); ++i)
    {
        CString strPiece = TrimBlanks(arrPieces[i]);
        if (i + 1 < arrPieces.size() || !strPiece.IsEmpty())
            m_arrArgs.push_back(TextValue(strPiece));
    }
}

CVariant CScriptRunContext::GetArg(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetArgCount() ? m_arrArgs[nIndex] : CVariant();
}

// Locals hide globals of the same name. The fallback to the name itself is what makes literals
// work: 5 is looked up like a variable, not found, and comes back as the text "5". A misspelt
// variable therefore raises no error but yields its own name.
CVariant CScriptRunContext::GetVar(const CString& strName) const
{
    auto it = m_mapLocals.find(strName);
    if (it != m_mapLocals.end())
        return it->second;
    if (m_pGlobals)
    {
        auto itGlobal = m_pGlobals->find(strName);
        if (itGlobal != m_pGlobals->end())
            return itGlobal->second;
    }
    return TextValue(strName);
}

// 并行 statements add up in m_nParallel, and each successful call here uses up one of them.
bool CScriptRunContext::TakeParallel()
{
    if (m_nParallel <= 0)
        return false;
    --m_nParallel;
    return true;
}

// ---------------------------------------------------------------------------
// Helpers of the statements

int CScriptRunContext::Fail(const char* pszFormat, const CString& strText)
{
    m_strError.Format(pszFormat, strText.GetString());
    return 0;
}

int CScriptRunContext::Refuse(const char* pszFormat, const CString& strText)
{
    Fail(pszFormat, strText);
    return SCRIPT_ERROR;
}

// An error text about the rest of the script from the position.
int CScriptRunContext::RefuseRest(const char* pszFormat)
{
    return Refuse(pszFormat, m_strText.Mid(m_nPos));
}

int CScriptRunContext::PushBlock(int nValue)
{
    // At most kMaxBlocks (12) blocks can be open; the 13th ends the run with an error instead of
    // writing past m_arrBlocks.
    if (m_nDepth >= kMaxBlocks)
        return Fail("段落嵌套过多!", CString());
    m_arrBlocks[m_nDepth++] = nValue;
    return 1;
}

void CScriptRunContext::PopBlock()
{
    if (m_nDepth > 0)
        --m_nDepth;
}

int CScriptRunContext::ReadName(CString& strName)
{
    return ReadPrefix(m_strText, m_nPos, strName, m_strError);
}

// Without a further ";" the position goes to the end of the text, which the next Step reports as
// SCRIPT_DONE.
void CScriptRunContext::MoveBehindSemicolon(int nFrom)
{
    int nSemi = FindUnquoted(m_strText, ';', nFrom);
    m_nPos = nSemi < 0 ? m_strText.GetLength() : nSemi + 1;
}

// nCount is the number of braces already open at nFrom. For "a { b } c } ;" entered with 1, the
// count goes 2, 1, 0 and the position lands behind the ";". Quoted braces do not count. On failure
// m_nPos is unchanged, so the caller's error text can still quote the script from there.
bool CScriptRunContext::SkipToClose(int nFrom, int nCount)
{
    bool bQuoted = false;
    for (int i = nFrom; i < m_strText.GetLength(); i = NextCharPos(m_strText, i))
    {
        char c = At(m_strText, i);
        if (c == '"')
            bQuoted = !bQuoted;
        else if (bQuoted)
            continue;
        else if (c == '{')
            ++nCount;
        else if (c == '}' && --nCount == 0)
        {
            MoveBehindSemicolon(i + 1);
            return true;
        }
    }
    return false;
}

bool CScriptRunContext::SkipBraceBlock()
{
    int nOpen = FindUnquoted(m_strText, '{', m_nPos);
    return nOpen >= 0 && SkipToClose(nOpen + 1, 1);
}

// Arguments are read by index and stay in the list, so a value bound to a name here can still be
// popped afterwards, for instance by DoElse.
int CScriptRunContext::GetParamValue(int nIndex, const CString& strName)
{
    if (nIndex >= GetArgCount())
        return Fail("%s:GetParamValue错误,传入参数不足!", m_strName);
    SetVar(strName, m_arrArgs[nIndex]);
    return 1;
}

// Names up to ")" or ";" take the arguments of their index; the position
// then moves behind the next ";".
int CScriptRunContext::TakeParams()
{
    int nIndex = 0;
    int i = SkipBlanks(m_strText, m_nPos);
    if (At(m_strText, i) == '(')
        ++i;
    for (;;)
    {
        // With arguments "1" and "2", "(a, b)" sets a to "1", the comma raises nIndex to 1, and b
        // becomes "2". Only a comma raises the index, so two names separated by a blank take the
        // same argument.
        i = SkipBlanks(m_strText, i);
        int nEnd = i;
        while (nEnd < m_strText.GetLength() && !strchr(" \t\r\n(),;=", At(m_strText, nEnd)))
            nEnd = NextCharPos(m_strText, nEnd);
        CString strName = m_strText.Mid(i, nEnd - i);
        if (!strName.IsEmpty() && !GetParamValue(nIndex, strName))
            return SCRIPT_ERROR;
        i = SkipBlanks(m_strText, nEnd);
        // Text behind "=" is passed over up to the next ",", ")" or ";" and has no effect on the
        // value; the parameter still needs its argument.
        if (At(m_strText, i) == '=')
            while (i < m_strText.GetLength() && !strchr(",);", At(m_strText, i)))
                i = NextCharPos(m_strText, i);
        char c = At(m_strText, i);
        if (c == ',')
        {
            // A comma needs a name before it, so "(,a)" is refused, while "(a,)" and "()" end
            // normally at the parenthesis.
            if (strName.IsEmpty())
                return Refuse("传入：接受参数名不能为空!", CString());
            ++nIndex;
            ++i;
        }
        else if (c == ')' || c == ';' || i >= m_strText.GetLength())
            break;
        else if (strName.IsEmpty())
            i = NextCharPos(m_strText, i);
    }
    MoveBehindSemicolon(i);
    return SCRIPT_NEXT;
}

// ---------------------------------------------------------------------------
// Step

int CScriptRunContext::Step()
{
    // Running off the end leaves the status at SCRIPT_DONE, so further Steps keep returning it
    // until the status is changed from outside.
    if (m_nPos >= m_strText.GetLength() || m_nStatus == SCRIPT_DONE)
    {
        m_nStatus = SCRIPT_DONE;
        return SCRIPT_DONE;
    }
    m_nStatus = SCRIPT_NEXT;
    int nStart = m_nPos;
    CString strKeyword = ReadKeyword(m_strText, m_nPos);

    typedef int (CScriptRunContext::*Action)();
    // Keywords are compared whole, so the order of the table does not matter. The %...% entries
    // and %WhileStart% below are the marks that loops are made of in the flat text.
    static const struct { const char* pszKeyword; Action action; } kActions[] = {
        {"传入", &CScriptRunContext::TakeParams},
        {"传出", &CScriptRunContext::DoPassOut},
        {"函数", &CScriptRunContext::DoCall},
        {"运算", &CScriptRunContext::DoOperation},
        {"跳转", &CScriptRunContext::DoJump},
        {"匹配", &CScriptRunContext::DoMatch},
        {"如果", &CScriptRunContext::DoCondition},
        {"或者", &CScriptRunContext::DoCondition},
        {"否则", &CScriptRunContext::DoElse},
        {"当", &CScriptRunContext::DoWhile},
        {"%ForStart%", &CScriptRunContext::DoForStart},
        {"%ForIF%", &CScriptRunContext::DoForIf},
        {"}", &CScriptRunContext::DoCloseBrace},
        {"跳出", &CScriptRunContext::DoBreak},
        {"解释器", &CScriptRunContext::DoVersion},
        {"脚本开始", &CScriptRunContext::DoScriptStart},
    };
    for (const auto& a : kActions)
        if (strKeyword == a.pszKeyword)
            return (this->*a.action)();

    static const char* const kTypes[] = {"默认类型", "整数", "句柄", "小数", "字符"};
    for (int i = 0; i < 5; ++i)
        if (strKeyword == kTypes[i])
        {
            // The index doubles as the index into kTypes of DoOperation. The choice stays in force
            // for later operations until another type word replaces it.
            m_nOperandType = i;
            return SCRIPT_NEXT;
        }
    if (strKeyword == "变量" || strKeyword == "全局变量")
        return DoVariable(strKeyword == "全局变量");
    if (strKeyword == "标记")
    {
        CString strName;
        if (!ReadName(strName))
            return SCRIPT_ERROR;
        // A label is a local variable holding the position behind its name. It exists only once
        // this statement has run, and a variable of the same name overwrites it.
        SetVar(strName, CVariant(static_cast<unsigned int>(m_nPos)));
        return SCRIPT_NEXT;
    }
    // A loop start saves the position where its condition follows, while a plain "{" saves 0. The
    // two can be told apart because a position behind a keyword is never 0.
    if (strKeyword == "%WhileStart%" || strKeyword == "{")
        return PushBlock(strKeyword == "{" ? 0 : m_nPos) ? SCRIPT_NEXT : SCRIPT_ERROR;
    if (strKeyword == "脚本结束" || strKeyword == "返回")
    {
        // Position and status go back to the start, so another Step would begin at the header
        // again, unlike after running off the end of the text.
        m_nStatus = 0;
        m_nPos = 0;
        return SCRIPT_DONE;
    }
    if (strKeyword == "并行")
    {
        ++m_nParallel;
        return SCRIPT_NEXT;
    }
    if (strKeyword == "%ForBeGin%" || strKeyword == "匹配完毕")
        return SCRIPT_NEXT;
    if (strKeyword.IsEmpty())
    {
        // Nothing readable here: step over one character.
        if (m_nPos == nStart)
            m_nPos = NextCharPos(m_strText, SkipBlanks(m_strText, nStart));
        return SCRIPT_NEXT;
    }
    return Refuse("脚本调用了一个无法识别的符号:%s!", strKeyword);
}

// ---------------------------------------------------------------------------
// Statements

int CScriptRunContext::DoVariable(bool bGlobal)
{
    // The value is stored as text, empty without "=", and gets a number type only in DoOperation.
    // Declaring a local again simply replaces it.
    CString strName;
    CString strValue;
    char cEnd = '\0';
    if (!ReadPrefix(m_strText, m_nPos, strName, m_strError, &cEnd))
        return SCRIPT_ERROR;
    if (cEnd == '=' && !ReadSuffix(m_strText, m_nPos, strValue, m_strError))
        return SCRIPT_ERROR;
    if (!bGlobal)
    {
        SetVar(strName, TextValue(strValue));
        return SCRIPT_NEXT;
    }
    // Globals live in a map outside the run, so a name that is already there, even from an earlier
    // run, makes the declaration fail.
    if (!m_pGlobals || m_pGlobals->count(strName))
    {
        m_strError.Format("脚本%s全局变量%s重复定义!", m_strName.GetString(), strName.GetString());
        return SCRIPT_ERROR;
    }
    (*m_pGlobals)[strName] = TextValue(strValue);
    return SCRIPT_NEXT;
}

int CScriptRunContext::DoPassOut()
{
    int nSemi = FindUnquoted(m_strText, ';', m_nPos);
    int nEnd = nSemi < 0 ? m_strText.GetLength() : nSemi;
    std::vector<CString> arrItems = SplitUnquoted(m_strText.Mid(m_nPos, nEnd - m_nPos));
    // The old arguments are dropped before the new ones are built, so "传出 ;" leaves an empty list.
    // From "x, ,"a b"" come the value of x, an empty value and the text a b without its quotes.
    m_arrArgs.clear();
    for (size_t i = 0; i < arrItems.size(); ++i)
    {
        CString strItem = TrimBlanks(arrItems[i]);
        if (strItem.IsEmpty() && i + 1 == arrItems.size())
            break;
        if (strItem.IsEmpty())
            m_arrArgs.push_back(CVariant());
        else if (At(strItem, 0) == '"')
            m_arrArgs.push_back(TextValue(StripQuotes(strItem).c_str()));
        else
            m_arrArgs.push_back(GetVar(strItem));
    }
    m_nPos = nSemi < 0 ? nEnd : nSemi + 1;
    return SCRIPT_NEXT;
}

int CScriptRunContext::DoCall()
{
    CString strName;
    if (!ReadName(strName))
        return SCRIPT_ERROR;
    // "@f" calls the script or function whose name is the value of f. If f is not set, GetVar
    // gives "f" itself. The position is already behind the name, so the run goes on from there
    // after the host has made the call.
    m_strCallee = At(strName, 0) == '@' ? GetVar(strName.Mid(1)).GetString() : strName;
    return SCRIPT_CALL;
}

int CScriptRunContext::DoOperation()
{
    if (GetArgCount() < 2)
        return RefuseRest("运算传入参数不能小于2,%s");
    CString strOp;
    if (!ReadSuffix(m_strText, m_nPos, strOp, m_strError))
        return SCRIPT_ERROR;
    CVariant a = m_arrArgs[0];
    CVariant b = m_arrArgs[1];
    static const uint8_t kTypes[] = {0, CVariant::typeInt, CVariant::typeUInt, CVariant::typeReal,
                                     CVariant::typeText};
    // Under the default type each operand settles its own type, so the two may differ; a type word
    // forces the same type on both.
    if (m_nOperandType == 0)
    {
        a.GuessType();
        b.GuessType();
    }
    else
    {
        a.SetType(kTypes[m_nOperandType], a.GetFlag());
        b.SetType(kTypes[m_nOperandType], b.GetFlag());
    }
    // The operands are used up, extra arguments included. On success the list holds just the
    // result; after a refused operator or a zero divisor it is empty.
    m_arrArgs.clear();
    bool bText = a.GetType() == CVariant::typeText;
    // Each operator tests the divisor in the form it divides by: "/" as a real number, "%" as an
    // integer. A text on the left is exempt from the test for "/".
    if ((strOp == "/" && !bText && b.ToDouble() == 0) || (strOp == "%" && b.ToInt() == 0))
        return Refuse("运算除数不能为零:%s", a.GetString() + strOp + b.GetString());
    CVariant result;
    if (strOp == "+")
        result = a + b;
    else if (strOp == "-")
        result = a - b;
    else if (strOp == "*")
        result = a * b;
    else if (strOp == "/")
        result = a / b;
    else if (strOp == "%")
        result = CVariant(static_cast<int>(static_cast<long long>(a.ToInt()) % b.ToInt()));
    else if (strOp == "==")
        result = CVariant(a == b);
    else if (strOp == "!=")
        result = CVariant(a != b);
    else if (strOp == "<")
        result = CVariant(a < b);
    else if (strOp == ">=")
        result = CVariant(a >= b);
    // "<=" and ">" compare under the operand type as "<" and ">=" do, so
    // that 1.5 > 1.2 holds and texts compare as texts.
    else if (strOp == "<=")
        result = CVariant(a < b || a == b);
    else if (strOp == ">")
        result = CVariant(!(a < b) && !(a == b));
    else if (strOp == "&&")
        result = CVariant(a.ToBool() != 0 && b.ToBool() != 0);
    else if (strOp == "||")
        result = CVariant(a.ToBool() != 0 || b.ToBool() != 0);
    else if (strOp == "&")
        result = CVariant(static_cast<unsigned int>(a.ToInt() & b.ToInt()));
    else if (strOp == "|")
        result = CVariant(static_cast<unsigned int>(a.ToInt() | b.ToInt()));
    else
        return Refuse("无法匹配的运算操作符%s!", strOp);
    m_arrArgs.push_back(result);
    return SCRIPT_NEXT;
}

int CScriptRunContext::DoJump()
{
    CString strName;
    if (!ReadName(strName))
        return SCRIPT_ERROR;
    // Only labels that have already run are found, so a jump to one further ahead does nothing and
    // the run goes on with the next statement.
    auto it = m_mapLocals.find(strName);
    if (it == m_mapLocals.end())
        return SCRIPT_NEXT;
    int nTarget = it->second.ToInt();
    if (nTarget < 0 || nTarget > m_strText.GetLength())
        return Refuse("跳转失败!%s", strName);
    // The open blocks are forgotten because the target may lie outside them. A label inside a
    // block is therefore a poor target: its "}" then meets an empty block stack and DoCloseBrace
    // refuses it.
    m_nDepth = 0;
    m_nPos = nTarget;
    return SCRIPT_NEXT;
}

int CScriptRunContext::DoMatch()
{
    CString strName;
    if (!ReadName(strName))
        return SCRIPT_ERROR;
    CVariant value = GetVar(strName);
    if (value.GetType() == CVariant::typeNone)
        return Refuse("匹配语句不能匹配空.", CString());
    // The first 匹配完毕 behind the position bounds the search, so labels beyond it are not
    // considered.
    int nEnd = FindText(m_strText, "匹配完毕", m_nPos);
    if (nEnd < 0)
        return Refuse("匹配错误，没有正确的结束语.", CString());
    // The label whose whole name is the value, not one that merely starts with it.
    CString strLabel = CString("标记 ") + value.GetString();
    for (int i = FindText(m_strText, strLabel, m_nPos); i >= 0 && i < nEnd;
         i = FindText(m_strText, strLabel, NextCharPos(m_strText, i)))
    {
        int nAfter = SkipBlanks(m_strText, i + strLabel.GetLength());
        if (At(m_strText, nAfter) == ';')
        {
            // Execution goes on behind the label and does not stop at the next one, since a label
            // is an ordinary statement. With the value 1, "标记 10;" is passed over because "0"
            // follows, and "标记 1;" is taken. Without a match the run continues behind 匹配完毕.
            m_nPos = nAfter + 1;
            return SCRIPT_NEXT;
        }
    }
    MoveBehindSemicolon(nEnd);
    return SCRIPT_NEXT;
}

int CScriptRunContext::DoCondition()
{
    CString strName;
    if (!ReadName(strName))
        return SCRIPT_ERROR;
    // When true, the "{" is left for Step, which opens a plain block. When false, the whole block
    // is skipped unexecuted, so neither the block stack nor the argument list changes; DoElse
    // relies on that.
    if (GetVar(strName).ToBool() == 0 && !SkipBraceBlock())
        return RefuseRest("条件句括号匹配错误!%s");
    return SCRIPT_NEXT;
}

int CScriptRunContext::DoElse()
{
    if (m_arrArgs.empty())
        return RefuseRest("Else语法错误，缺乏前置条件%s");
    // Pops the last argument as the outcome of the branch before it. A branch that ran left "TRUE"
    // through DoCloseBrace, so the else block is skipped; a skipped branch left the list as it
    // was, typically with the false result of the comparison.
    if (PopArg().ToBool() != 0 && !SkipBraceBlock())
        return RefuseRest("条件句Else括号匹配错误!%s");
    return SCRIPT_NEXT;
}

// The condition of a loop: true goes on into the body; false skips to the
// body's closing brace and leaves the loop's block.
int CScriptRunContext::TestLoopCondition(const char* pszBraceError)
{
    CString strName;
    if (!ReadName(strName))
        return SCRIPT_ERROR;
    if (GetVar(strName).ToBool() != 0)
        return SCRIPT_NEXT;
    // Counting starts at 1 because the loop's block is already open and its own "{" is not
    // expected ahead. The skip passes the "}" without executing it, so the block has to be popped
    // here.
    if (!SkipToClose(m_nPos, 1))
        return RefuseRest(pszBraceError);
    PopBlock();
    return SCRIPT_NEXT;
}

int CScriptRunContext::DoWhile()
{
    return TestLoopCondition("While条件句括号匹配错误!%s");
}

int CScriptRunContext::DoForStart()
{
    // The saved position is the part between %ForStart% and %ForBeGin%. The first pass jumps over
    // that part to the condition; each "}" returns to it, so it runs before every later test, as
    // the step of a for loop does.
    if (!PushBlock(m_nPos))
        return SCRIPT_ERROR;
    int nBegin = FindText(m_strText, "%ForBeGin%", m_nPos);
    if (nBegin < 0)
        return RefuseRest("For循环格式错误!%s");
    MoveBehindSemicolon(nBegin);
    return SCRIPT_NEXT;
}

int CScriptRunContext::DoForIf()
{
    return TestLoopCondition("条件句括号匹配错误!%s");
}

int CScriptRunContext::DoCloseBrace()
{
    if (m_nDepth == 0)
        return Refuse("右括号匹配错误!少了一个左括号,大哥!", CString());
    // A loop keeps its block and returns to the saved position, where the condition is tested
    // again; TestLoopCondition pops the block once it is false.
    if (int nLoop = m_arrBlocks[m_nDepth - 1])
    {
        m_nPos = nLoop;
        return SCRIPT_NEXT;
    }
    // The single "TRUE" tells a following DoElse that this block ran. Values put in the list
    // inside a plain block are therefore gone behind its "}".
    m_arrArgs.clear();
    m_arrArgs.push_back(TextValue("TRUE"));
    PopBlock();
    return SCRIPT_NEXT;
}

int CScriptRunContext::DoBreak()
{
    // Outside any block the statement has no effect and is not an error.
    if (m_nDepth == 0)
        return SCRIPT_NEXT;
    int nCount = 0;
    bool bQuoted = false;
    for (int i = m_nPos; i < m_strText.GetLength(); i = NextCharPos(m_strText, i))
    {
        char c = At(m_strText, i);
        if (c == '"')
            bQuoted = !bQuoted;
        else if (bQuoted)
            continue;
        else if (c == '{')
            ++nCount;
        else if (c == '}' && --nCount <= 0)
        {
            if (m_nDepth == 0)
                break;
            if (m_arrBlocks[m_nDepth - 1])
            {
                m_nPos = i + 1;
                PopBlock();
                return SCRIPT_NEXT;
            }
            PopBlock();
            nCount = 0;
        }
    }
    return RefuseRest("跳出失败!%s");
}

int CScriptRunContext::DoVersion()
{
    CString strVersion;
    if (!ReadName(strVersion))
        return SCRIPT_ERROR;
    // Version 1.0 is the highest accepted; a refused number leaves m_dVersion unchanged.
    double dVersion = TextValue(strVersion).ToDouble();
    if (dVersion > 1.0)
        return Refuse("脚本版本号过高,请换用更高级的脚本解释器!", CString());
    m_dVersion = dVersion;
    return SCRIPT_NEXT;
}

int CScriptRunContext::DoScriptStart()
{
    CString strName;
    if (!ReadScriptName(m_strText, m_nPos, strName, m_strError))
        return SCRIPT_ERROR;
    if (strName.IsEmpty())
        return Refuse("脚本名为空!", CString());
    m_strName = strName;
    // The parameter list follows the name directly, so the arguments set before the run become
    // local variables here. Too few of them end the run with an error, while surplus ones are
    // ignored.
    return TakeParams();
}
