/*
 * Translates script source into flat instruction lines, with 缓存0 to 缓存4 holding intermediate
 * values. CompileScript walks the block and CompileStatement picks a path by the leading keyword:
 * copy the text, or compile a condition, loop head or assignment. Expressions go through
 * CompileExpression, which reorders tokens into postfix form with an operator stack, and Emit,
 * which turns that into 传出, 运算, 函数 and 传入 lines. The three work vectors are members reset for each
 * expression, so one must be finished before the next begins. Failures leave a message in
 * m_strError and return 0 up the call chain.
 */
#include "script/ScriptCompiler.h"

#include "script/ScriptText.h"

#include <cstring>

namespace {

const char* const kTempNames[CScriptCompiler::kTempCount] = {"缓存0", "缓存1", "缓存2", "缓存3",
                                                             "缓存4"};

// Statements opening with these words pass through unchanged apart from an indent.
bool IsCopiedKeyword(const CString& strWord)
{
    return IsOneOf(strWord, {"解释器", "传入", "传出", "变量", "全局变量", "函数", "跳转", "标记", "运算", "返回", "匹配"});
}

bool IsPunctuation(const CString& strWord)
{
    return IsOneOf(strWord, {"(", ")", ";", ","});
}

// Binding strength: an operator on the stack is popped by an incoming token
// whose rank is not above its own, so equal ranks associate to the left.
int Rank(const CString& strToken)
{
    // In a+b*c the incoming * (10) leaves + (5) on the stack, giving a b c * +. && and || share
    // rank 2, so a||b&&c groups as (a||b)&&c.
    static const struct { const char* pszToken; int nRank; } kRanks[] = {
        {";", 0}, {"", 0}, {",", 1}, {"&&", 2}, {"||", 2}, {"&", 3}, {"|", 3},
        {"==", 4}, {"!=", 4}, {"<", 4}, {">", 4}, {"<=", 4}, {">=", 4},
        {"+", 5}, {"-", 5}, {"*", 10}, {"/", 10}, {"%", 10},
    };
    for (const auto& r : kRanks)
        if (strToken == r.pszToken)
            return r.nRank;
    return 15;  // a function name or a block keyword
}

// A prefix minus outranks the binary operators: -a*b becomes (0-a)*b.
int Rank(const CScriptCompiler::Token& token)
{
    return token.bPrefix ? 15 : Rank(token.strText);
}

CString Join(const std::vector<CString>& arrItems, size_t nFirst)
{
    CString str;
    for (size_t i = nFirst; i < arrItems.size(); ++i)
    {
        if (i > nFirst)
            str += ',';
        str += arrItems[i];
    }
    return str;
}

}  // namespace

// ---------------------------------------------------------------------------
// Statements

int CScriptCompiler::CompileScript(const CString& strBlock, CString& strFlat)
{
    // After a failure strFlat still holds the lines compiled before the failing statement.
    m_strError.Empty();
    strFlat.Empty();
    int nPos = 0;
    while (SkipBlanks(strBlock, nPos) < strBlock.GetLength())
        if (!CompileStatement(strBlock, nPos, strFlat))
            return 0;
    return 1;
}

// On success nPos stands behind what was consumed. For conditions and loops that is only the head;
// the body's statements are picked up by the loop in CompileScript.
int CScriptCompiler::CompileStatement(const CString& strBlock, int& nPos, CString& strFlat)
{
    int nStart = SkipBlanks(strBlock, nPos);
    // The keyword is read with a separate position, because copied statements and assignments must
    // start again from nStart.
    int nAfter = nStart;
    CString strKeyword = ReadKeyword(strBlock, nAfter);
    if (strKeyword == "脚本开始" || strKeyword == "脚本结束")
        return CopyStatement(strBlock, nStart, nPos, false, strFlat);
    if (IsCopiedKeyword(strKeyword))
        return CopyStatement(strBlock, nStart, nPos, true, strFlat);
    if (IsBlockKeyword(strKeyword) || strKeyword == "否则")
    {
        strFlat += FlatLine(strKeyword);
        nPos = nAfter;
        return 1;
    }
    if (strKeyword == "如果" || strKeyword == "或者")
    {
        nPos = nAfter;
        // The condition's code has to precede the keyword line, which tests the value left in 缓存0.
        if (!CompileCondition(strBlock, nPos, strFlat))
            return 0;
        strFlat += FlatLine(strKeyword, "缓存0");
        return 1;
    }
    if (strKeyword == "从")
    {
        nPos = nAfter;
        return CompileFor(strBlock, nPos, strFlat);
    }
    if (strKeyword == "当")
    {
        nPos = nAfter;
        return CompileWhile(strBlock, nPos, strFlat);
    }
    // Anything else is an assignment or a bare expression, ending at the first semicolon outside
    // quotes.
    int nSemi = FindUnquoted(strBlock, ';', nStart);
    if (nSemi < 0)
        return Fail("语句缺少分号:%s", strBlock.Mid(nStart));
    nPos = nSemi + 1;
    return CompileAssignment(strBlock.Mid(nStart, nSemi + 1 - nStart), strFlat);
}

int CScriptCompiler::CopyStatement(const CString& strBlock, int nStart, int& nPos, bool bIndent,
                                   CString& strFlat)
{
    int nSemi = FindUnquoted(strBlock, ';', nStart);
    if (nSemi < 0)
        return Fail("语句缺少分号:%s", strBlock.Mid(nStart));
    if (bIndent)
        strFlat += "       ";
    strFlat += strBlock.Mid(nStart, nSemi + 1 - nStart);
    strFlat += "\r\n";
    nPos = nSemi + 1;
    return 1;
}

// The parenthesised condition from nPos, leaving its value in 缓存0.
int CScriptCompiler::CompileCondition(const CString& strBlock, int& nPos, CString& strFlat)
{
    CString strCondition;
    // ReadCondition writes its own message to m_strError, so no Fail is needed here.
    if (!ReadCondition(strBlock, nPos, strCondition, m_strError))
        return 0;
    // CompileExpression empties its output first; passing strFlat directly would lose the lines
    // already compiled.
    CString strCode;
    if (!CompileExpression(strCondition + ";", strCode))
        return 0;
    strFlat += strCode;
    strFlat += FlatLine("传入", "缓存0");
    return 1;
}

// Writes the parts in a different order from the source: start assignment, %ForStart%, step,
// %ForBeGin%, condition, %ForIF%. The step thus stands ahead of the condition, between its own two
// markers.
int CScriptCompiler::CompileFor(const CString& strBlock, int& nPos, CString& strFlat)
{
    CString strHead;
    if (!ReadCondition(strBlock, nPos, strHead, m_strError))
        return 0;
    int nFirst = FindUnquoted(strHead, ';', 0);
    int nSecond = nFirst < 0 ? -1 : FindUnquoted(strHead, ';', nFirst + 1);
    if (nSecond < 0)
        return Fail("循环条件格式错误:%s", strHead);
    CString strCondition;
    if (!CompileAssignment(strHead.Left(nFirst + 1), strFlat))
        return 0;
    strFlat += FlatLine("%ForStart%");
    if (!CompileAssignment(strHead.Mid(nSecond + 1) + ";", strFlat))
        return 0;
    strFlat += FlatLine("%ForBeGin%");
    // The slice keeps the second semicolon as the expression's terminator: in i=0;i<3;i=i+1 the
    // semicolons are at 3 and 7, so Mid(4, 4) is "i<3;". The step has none and gets one appended
    // above.
    if (!CompileExpression(strHead.Mid(nFirst + 1, nSecond - nFirst), strCondition))
        return 0;
    strFlat += strCondition;
    strFlat += FlatLine("传入", "缓存0");
    strFlat += FlatLine("%ForIF%", "缓存0");
    return SkipPastBrace(strBlock, nPos);
}

int CScriptCompiler::CompileWhile(const CString& strBlock, int& nPos, CString& strFlat)
{
    // The marker precedes the condition's code, so a jump back to it evaluates the condition
    // again.
    strFlat += FlatLine("%WhileStart%");
    if (!CompileCondition(strBlock, nPos, strFlat))
        return 0;
    strFlat += FlatLine("当", "缓存0");
    return SkipPastBrace(strBlock, nPos);
}

// A loop's opening brace is not compiled: the closing one jumps back.
int CScriptCompiler::SkipPastBrace(const CString& strBlock, int& nPos)
{
    int nBrace = FindUnquoted(strBlock, '{', nPos);
    if (nBrace < 0)
        return Fail("循环缺少左括号:%s", strBlock.Mid(nPos));
    nPos = nBrace + 1;
    return 1;
}

// x=a+b gives 传出 a,b, then 运算 +, then 传入 x. Without an assignment the final 传入 is left out and the
// result is not stored.
int CScriptCompiler::CompileAssignment(const CString& strText, CString& strFlat)
{
    int nPos = 0;
    CString strTarget;
    bool bAssign = HasAssignment(strText);
    if (bAssign)
    {
        if (!ReadPrefix(strText, nPos, strTarget, m_strError))
            return 0;
        if (strTarget.IsEmpty())
            return Fail("赋值目标为空:%s", strText);
    }
    CString strExpression;
    CString strCode;
    if (!ReadSuffix(strText, nPos, strExpression, m_strError) ||
        !CompileExpression(strExpression + ";", strCode))
        return 0;
    strFlat += strCode;
    if (bAssign)
        strFlat += FlatLine("传入", strTarget);
    return 1;
}

// ---------------------------------------------------------------------------
// Expressions

bool CScriptCompiler::NextToken(const CString& strText, int& nPos, Token& token)
{
    // Tested before the single characters, otherwise >= would be split after the >.
    static const char* const kTwoByte[] = {"==", "&&", "||", ">=", "<=", "!="};
    int i = SkipBlanks(strText, nPos);
    const char* p = strText.GetString() + i;
    int nLeft = strText.GetLength() - i;
    for (const char* psz : kTwoByte)
        if (nLeft >= 2 && p[0] == psz[0] && p[1] == psz[1])
        {
            // The second member is the operand count: 2 for operators, 0 for punctuation, -1 for a
            // plain value, and the number of arguments for a call.
            token = {CString(p, 2), 2};
            nPos = i + 2;
            return true;
        }
    // strchr also matches the terminating zero of its list, so a zero byte must be excluded first.
    if (nLeft >= 1 && *p != '\0' && strchr("%&*+-/<>|(),;", *p))
    {
        token = {CString(p, 1), strchr("(),;", *p) ? 0 : 2};
        nPos = i + 1;
        return true;
    }
    int nEnd = i;
    bool bQuoted = false;
    for (; nEnd < strText.GetLength(); nEnd = NextCharPos(strText, nEnd))
    {
        char c = strText.GetString()[nEnd];
        // Between quotes, blanks and operator characters belong to the word.
        if (c == '"')
            bQuoted = !bQuoted;
        else if (!bQuoted && (IsScriptBlank(c) || c == '\0' || strchr("!%&()*+,-/;<=>|", c)))
            break;
    }
    // Reached with an empty word on a lone = or !, for example, which CompileExpression reports as
    // unrecognised.
    if (nEnd == i)
        return false;
    token = {strText.Mid(i, nEnd - i), -1};
    if (IsBlockKeyword(token.strText))
    {
        token.nCount = 0;
        nPos = nEnd;
        return true;
    }
    int nNext = SkipBlanks(strText, nEnd);
    if (nNext < strText.GetLength() && strText.GetString()[nNext] == '(')
    {
        int nClose = FindMatchingParen(strText, nNext);
        // Arguments are counted ahead because the postfix form keeps neither parentheses nor
        // commas. The opening parenthesis is then skipped, and CompileExpression pushes one
        // itself.
        token.nCount = nClose < 0 ? 0 : CountArgs(strText.Mid(nNext + 1, nClose - nNext - 1));
        nNext += 1;
    }
    nPos = nNext;
    return true;
}

// The text must end in a semicolon: its rank 0 pops the pending operators into the postfix list,
// while it stays on the stack and is not emitted. For a+b*2; the list is a b 2 * +.
int CScriptCompiler::CompileExpression(const CString& strText, CString& strFlat)
{
    m_arrOperators.clear();
    m_arrPostfix.clear();
    m_arrOperands.clear();
    strFlat.Empty();
    int nPos = 0;
    while (SkipBlanks(strText, nPos) < strText.GetLength())
    {
        int nStart = SkipBlanks(strText, nPos);
        Token token;
        if (!NextToken(strText, nPos, token))
            return Fail("运算表达式无法识别:%s", strText);
        int nOk;
        // Words end at operator characters, so a function is never taken for one.
        if (IsOperatorToken(token.strText) || IsBlockKeyword(token.strText) ||
            IsPunctuation(token.strText))
        {
            nOk = 1;
            if (token.strText == "-" && IsUnaryPosition(strText, nStart))
            {
                token.bPrefix = true;
                // Negation is compiled as subtraction from zero, so -x becomes 0 x - and Emit
                // needs no one-operand case.
                nOk = Output({"0", -1});
            }
            nOk = nOk && PushOperator(token);
        }
        else if (token.nCount < 0)
            nOk = Output(token);
        else
        {
            // As a prefix token the name pops nothing. It waits under its parenthesis until the
            // arguments are output: f(a,b)+c gives a b f c +.
            token.bPrefix = true;
            nOk = PushOperator(token) && PushOperator({"(", 0});
        }
        if (!nOk)
            return 0;
    }
    return Emit(strFlat);
}

int CScriptCompiler::PushOperator(const Token& token)
{
    if (token.strText == ")")
    {
        while (!m_arrOperators.empty() && m_arrOperators.back().strText != "(")
        {
            if (!Output(m_arrOperators.back()))
                return 0;
            m_arrOperators.pop_back();
        }
        if (m_arrOperators.empty())
            return Fail("运算格式括号不匹配!", CString());
        // Only the parenthesis goes; a function name below it stays until a later operator or the
        // semicolon pops it.
        m_arrOperators.pop_back();
        return 1;
    }
    // Negations and calls bind tighter than any operator and pop nothing.
    if (token.strText != "(" && !token.bPrefix)
    {
        int nRank = Rank(token);
        while (!m_arrOperators.empty() && m_arrOperators.back().strText != "(" &&
               Rank(m_arrOperators.back()) >= nRank)
        {
            if (!Output(m_arrOperators.back()))
                return 0;
            m_arrOperators.pop_back();
        }
        // A comma has done its work once the argument before it is complete, so it is not stored.
        if (token.strText == ",")
            return 1;
    }
    if (static_cast<int>(m_arrOperators.size()) >= kMaxOperators)
        return Fail("运算表达式过长:%s", token.strText);
    m_arrOperators.push_back(token);
    return 1;
}

int CScriptCompiler::Output(const Token& token)
{
    if (static_cast<int>(m_arrPostfix.size()) >= kMaxPostfix)
        return Fail("运算表达式过长:%s", token.strText);
    m_arrPostfix.push_back(token);
    return 1;
}

// Runs the postfix list against a stack of operand names. For a b 2 * + it writes 传出 b,2; 运算 *; 传入
// 缓存0; 传出 a,缓存0; 运算 +.
int CScriptCompiler::Emit(CString& strFlat)
{
    for (size_t i = 0; i < m_arrPostfix.size(); ++i)
    {
        const Token& token = m_arrPostfix[i];
        if (token.nCount < 0)
        {
            if (static_cast<int>(m_arrOperands.size()) >= kMaxOperands)
                return Fail("运算表达式过长:%s", token.strText);
            m_arrOperands.push_back(token.strText);
            continue;
        }
        // A call without arguments takes nothing from the operand stack and adds no result to it.
        if (token.nCount == 0)
        {
            strFlat += IsBlockKeyword(token.strText) ? FlatLine(token.strText)
                                                     : FlatLine("函数", token.strText);
            continue;
        }
        size_t nCount = static_cast<size_t>(token.nCount);
        if (m_arrOperands.size() < nCount)
            return Fail("运算参数不足:%s", token.strText);
        size_t nFirst = m_arrOperands.size() - nCount;
        strFlat += FlatLine("传出", Join(m_arrOperands, nFirst));
        m_arrOperands.resize(nFirst);
        // Chosen after the operands are removed, so a temporary just consumed can be reused: a+b+c
        // needs only 缓存0.
        CString strTemp = NewTempName();
        if (strTemp.IsEmpty())
            return Fail("运算中间结果过多:%s", token.strText);
        strFlat += FlatLine(IsOperatorToken(token.strText) ? "运算" : "函数", token.strText);
        // The last result is not stored if no operand is left; the caller adds the 传入 with its own
        // target. In a,b+c the waiting a forces a store, so the closing 传出 can list a,缓存0.
        if (i + 1 < m_arrPostfix.size() || !m_arrOperands.empty())
        {
            strFlat += FlatLine("传入", strTemp);
            m_arrOperands.push_back(strTemp);
        }
    }
    // Also covers a bare value: x=5 has no operator and yields just 传出 5 here.
    if (!m_arrOperands.empty())
        strFlat += FlatLine("传出", Join(m_arrOperands, 0));
    return 1;
}

// Returns the first temporary not among the waiting operands, or an empty string when all five are
// waiting.
CString CScriptCompiler::NewTempName() const
{
    for (const char* pszTemp : kTempNames)
    {
        bool bUsed = false;
        for (const CString& str : m_arrOperands)
            bUsed = bUsed || str == pszTemp;
        if (!bUsed)
            return pszTemp;
    }
    return CString();
}

// Returns 0 so that callers can return the call directly; strText fills the format's %s, if it has
// one.
int CScriptCompiler::Fail(const char* pszFormat, const CString& strText)
{
    m_strError.Format(pszFormat, strText.GetString());
    return 0;
}
