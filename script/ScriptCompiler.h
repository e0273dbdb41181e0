#pragma once
// CScriptCompiler: turns one script block of the source language into its
// flat form, one keyword statement per line, which the run-time executes.
// Conditions and loops become the loop markers and the flat statements
// 传出 (set the argument list), 运算 (apply an operator), 函数 (call) and
// 传入 (take the argument list into variables); expressions go through an
// operator-precedence pass into postfix order and then into those statements,
// with 缓存0..缓存4 holding intermediate results.
//
// Every failure leaves its reason in GetError(); nothing is cut or overflowed:
// an expression too large for the fixed stacks is refused.

#include "platform/mfc/core/CString.h"

#include <vector>

class CScriptCompiler
{
public:
    // Capacity of the expression stacks and number of temporaries.
    static constexpr int kMaxOperators = 40;
    static constexpr int kMaxPostfix = 60;
    static constexpr int kMaxOperands = 60;
    static constexpr int kTempCount = 5;

    // A token of an expression and its count: -1 for an operand, 2 for an
    // operator, the argument count for a function name, 0 for punctuation
    // and block keywords.
    struct Token
    {
        CString strText;
        int nCount;
        // A negation ("-" standing for 0 minus the operand) or a function
        // name: it has no left operand, so pushing it pops nothing.
        bool bPrefix = false;
    };

    // 1 with the flat text of a comment-free block, or 0.
    int CompileScript(const CString& strBlock, CString& strFlat);
    // 1 with the flat statements of an expression ending in ";", or 0.
    int CompileExpression(const CString& strText, CString& strFlat);
    // An assignment (target = expression;) or a bare expression statement.
    int CompileAssignment(const CString& strText, CString& strFlat);
    // The first temporary not on the operand stack; empty when all are.
    CString NewTempName() const;

    // One token from nPos (moved behind it); false when nothing could be read.
    static bool NextToken(const CString& strText, int& nPos, Token& token);

    const CString& GetError() const { return m_strError; }

private:
    int CompileStatement(const CString& strBlock, int& nPos, CString& strFlat);
    int CompileCondition(const CString& strBlock, int& nPos, CString& strFlat);
    int CompileFor(const CString& strBlock, int& nPos, CString& strFlat);
    int CompileWhile(const CString& strBlock, int& nPos, CString& strFlat);
    int CopyStatement(const CString& strBlock, int nStart, int& nPos, bool bIndent, CString& strFlat);
    int SkipPastBrace(const CString& strBlock, int& nPos);

    int PushOperator(const Token& token);
    int Output(const Token& token);
    int Emit(CString& strFlat);
    int Fail(const char* pszFormat, const CString& strText);

    std::vector<Token> m_arrOperators;
    std::vector<Token> m_arrPostfix;
    std::vector<CString> m_arrOperands;
    CString m_strError;
};
