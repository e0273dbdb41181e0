#pragma once
// Byte-level reading of script texts, shared by the compiler and the run-time.
//
//   [Blocks]  NextScriptBlock, StripLineComments
//   [Readers] ReadKeyword, ReadPrefix, ReadSuffix, ReadCondition, ReadScriptName
//   [Scans]   FindText, SkipBlanks, NextCharPos, FindUnquoted, FindMatchingParen, CountArgs,
//             HasAssignment, IsUnaryPosition
//   [Words]   IsOneOf, IsBlockKeyword, IsOperatorToken, FlatLine
//
// Texts are GBK: every scan steps over a double-byte character as a whole,
// so a second byte that equals "{", "}", "|" or "\\" is never taken for one.
// Positions are byte indexes into the text; a reader moves its position
// behind what it consumed and leaves it unchanged when it fails.

#include "platform/mfc/core/CString.h"

#include <initializer_list>

// Limits of the readers, in bytes.
constexpr int SCRIPT_MAX_KEYWORD = 16;
constexpr int SCRIPT_MAX_PREFIX = 256;
constexpr int SCRIPT_MAX_SUFFIX = 1024;
constexpr int SCRIPT_MAX_CONDITION = 1024;
constexpr int SCRIPT_MAX_NAME = 32;

// [Blocks] The text from the next 脚本开始 through the first ";" after the
// following 脚本结束; nPos moves behind it. 0 (nothing taken) when any of the
// three is missing.
int NextScriptBlock(const CString& strText, int& nPos, CString& strBlock);
// Deletes each "//" with the rest of its line and the line feed, also inside
// quoted texts: a literal cannot hold "//".
CString StripLineComments(const CString& strBlock);

// [Readers] Each skips leading blanks and line breaks first.
// A brace, or a word of at most 16 bytes up to a blank, line break, "(", ";"
// or "{"; one following blank or ";" is consumed too. A longer word gives the
// empty keyword and consumes nothing.
CString ReadKeyword(const CString& strText, int& nPos);
// Reading results: 1 with the text in strOut, or 0 with strError set.
// Up to "=" or ";" (consumed), trailing blanks cut; *pcEnd gets the
// terminator ('\0' at the end of the text).
int ReadPrefix(const CString& strText, int& nPos, CString& strOut, CString& strError,
               char* pcEnd = nullptr);
// Up to the next ";" outside double quotes (consumed), trailing blanks cut.
// Fails without a ";".
int ReadSuffix(const CString& strText, int& nPos, CString& strOut, CString& strError);
// Between the first "(" and its matching ")"; consumed through the ")".
int ReadCondition(const CString& strText, int& nPos, CString& strOut, CString& strError);
// Up to a blank, "(", ")", ",", ";", "=" or the end; may be empty.
int ReadScriptName(const CString& strText, int& nPos, CString& strOut, CString& strError);

// [Scans]
// First occurrence of pszWord at or after nPos on a character boundary, or -1.
int FindText(const CString& strText, const char* pszWord, int nPos);
bool IsScriptBlank(char c);
int SkipBlanks(const CString& strText, int nPos);
// Position of the character after the one at nPos.
int NextCharPos(const CString& strText, int nPos);
// First cFind at or after nPos outside double quotes, or -1.
int FindUnquoted(const CString& strText, char cFind, int nPos);
// The ")" matching the "(" at nOpen (quotes respected), or -1.
int FindMatchingParen(const CString& strText, int nOpen);
// Top-level comma-separated items; 0 for a text of blanks.
int CountArgs(const CString& strText);
// An "=" outside quotes that is not part of "==", "<=", ">=" or "!=".
bool HasAssignment(const CString& strText);
// Whether a "-" at nPos stands where an operand is expected.
bool IsUnaryPosition(const CString& strText, int nPos);

// [Words]
// Whether the word is one of the names, byte for byte.
bool IsOneOf(const CString& strWord, std::initializer_list<const char*> names);
// 并行 整数 小数 字符 句柄 默认类型 匹配完毕 { } 跳出
bool IsBlockKeyword(const CString& strWord);
// One of the fifteen two-operand operators.
bool IsOperatorToken(const CString& strWord);
// "       keyword operand;\r\n" (no blank without an operand).
CString FlatLine(const char* pszKeyword, const CString& strOperand = CString());
