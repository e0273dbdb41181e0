#pragma once
// Free functions shared by the engine, its resource manager, the text drawer,
// the sound player and the script interpreter.
//
//   [Log]    WriteGameLog
//   [Paths]  GetExeFolder, MakeExePath, FileExistsInExeFolder,
//            SplitPathExt, SplitPathName, ReplaceSeparatorsGBK
//   [Files]  LoadWholeFile, LoadWholeFileNoLen, ReadFileRange
//   [Text]   MakeLowerGBK, GbkCharLength, StrToInt, StripQuotes, SplitComma
//   [Memory] GrowArray
// The string hashes live in EngineHash.h, the block pool in MemPool.h.
//
// Texts are GBK: a byte with its high bit set starts a two-byte character
// whose second byte may be anything, "\\" and "A".."Z" included.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Path buffers across the engine's interfaces hold 259 bytes and a NUL.
constexpr int ENGINE_MAX_PATH = 260;

// [Log] Appends one line to the daily engine log. Always writes; the callers
// decide whether logging is on.
void WriteGameLog(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

// [Paths] Folder of the program file with its trailing separator; computed on
// the first call.
const char* GetExeFolder();
// Program folder + relative path, in a buffer shared by all calls. A result
// that would not fit in ENGINE_MAX_PATH is refused with a log line ("").
const char* MakeExePath(const char* pszRelative);
// 1 when program folder + relative path names an existing entry, else 0.
int FileExistsInExeFolder(const char* pszRelative);
// The extension with its dot, lower-cased, "" when none.
void SplitPathExt(const char* pszPath, char szExt[ENGINE_MAX_PATH]);
// The file name without folder and extension.
void SplitPathName(const char* pszPath, char szName[ENGINE_MAX_PATH]);
// Replaces every single-byte cFrom by cTo, in place; second bytes of GBK
// characters are left alone.
void ReplaceSeparatorsGBK(char* pszText, char cFrom, char cTo);

// [Files] The file's bytes in a new[] buffer with a NUL after them, its length
// in *pnLength; null when the path is empty or the file cannot be read. Every
// "/" of pszPath becomes "\\" (the caller's text is changed).
char* LoadWholeFile(char* pszPath, uint32_t* pnLength);
char* LoadWholeFileNoLen(char* pszPath);
// *pnSize bytes at nOffset of an open file (a size of 0 is replaced by the
// file's length) in a new[] buffer with a NUL after them; null, with a log
// line, for a stretch reaching past the end of the file or a short read.
char* ReadFileRange(FILE* pFile, const char* pszPath, uint32_t nOffset, uint32_t* pnSize);

// [Text] A-Z to a-z in place, leaving both bytes of each GBK character alone.
void MakeLowerGBK(char* pszText);
// Length in bytes (1 or 2) of the character starting at psz; 1 for a lead
// byte directly before the end.
int GbkCharLength(const char* psz);
// Bytes of the longest run of whole characters from psz that fits a buffer
// of nBufferSize bytes with its NUL.
size_t GbkFitLength(const char* psz, size_t nBufferSize);
// Decimal value as atoi reads it, saturated to the int range.
int StrToInt(const char* pszText);
// The text between its first and last double quote; unchanged with fewer than two.
std::string StripQuotes(const char* pszText);
// Appends the pieces between commas to arrPieces and returns its size.
int SplitComma(const char* pszText, std::vector<std::string>& arrPieces);

// [Memory] A new zero-filled new[] array of *pnCapacity + nGrowth items (twice
// the capacity when nGrowth is 0) holding the old items; pOld (new[]) is freed
// and *pnCapacity updated.
unsigned char* GrowArray(unsigned char* pOld, int nItemSize, int* pnCapacity, int nGrowth);
