#pragma once
// Fixed-size NUL-terminated strings, '|' fields, paths and small text formats.
// Texts are GBK byte strings; path buffers hold MAX_PATH bytes.

#include "platform/mfc/core/CString.h"

// Nothing for a null dst or src. n == -1 copies the whole string with its NUL;
// n >= 0 is the bounded copy (NUL padding, no NUL when src has n characters or more);
// other negative counts copy nothing.
void CopyStringN(char* dst, const char* src, int n);

// Removes leading and trailing spaces (0x20 only) in place; returns buf.
char* TrimSpaces(char* buf);

// Splits text in place at '|' into at most maxCount fields (one at least),
// storing each field's start in fields. *rest (when rest is not null) points
// behind the '|' that ended the last field, or is null when the text ended.
// Returns the number of fields; 0 for a null text.
int SplitFields(char* text, char** fields, int maxCount, char** rest);

enum PathPartFlags {
    PATH_DRIVE = 1,
    PATH_DIR = 2,
    PATH_NAME = 4,
    PATH_EXT = 8,
};

// Writes to out (MAX_PATH bytes; may be path itself) the chosen parts of
// path in the order drive, directory (with its trailing separator), name,
// extension (with its dot). Double-byte characters are never split.
// A path that does not fit a path buffer gives 0 and an empty out.
int SplitPathParts(const char* path, int flags, char* out);

// Writes folder followed by relative to out (MAX_PATH bytes) when relative
// stays inside the folder: no drive or colon, no leading separator, no
// component made of two or more dots (with spaces, which Windows drops).
// 0, with a log line and an empty out, for a path that would escape the
// folder or not fit a path buffer.
int JoinInsidePath(const char* folder, const char* relative, char* out);

// Red, green and blue from "r g b" text (one number stands for all three);
// the empty text gives defaultColour. Result is 0x00BBGGRR.
COLORREF ParseRGB(const char* text, COLORREF defaultColour);

// Copies the wealth title of value into out (11 bytes at least); returns out.
char* GetWealthTitle(int value, char* out);

// Appends two lowercase hexadecimal digits per byte to out (not cleared first).
void BytesToHex(const BYTE* bytes, int count, CString& out);

// "%d" of n.
CString IntToStr(int n);

// Puts "http://" in front of a URL that names no scheme ("name://") yet.
void EnsureHttpPrefix(CString& url);
