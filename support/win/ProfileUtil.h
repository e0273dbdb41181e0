#pragma once
// Ini files through the profile functions, with GBK file names, sections,
// keys and values.

#include "platform/mfc/core/CString.h"

// The value of the key, or pszDefault when the key is missing. A value longer
// than nMaxBytes is ignored with a log line (the default is returned): a
// value is never cut.
CString ReadProfileText(const char* pszFile, const char* pszSection, const char* pszKey,
                        const char* pszDefault, int nMaxBytes);

// The key's decimal value, or nDefault when the key is missing.
int ReadProfileInt(const char* pszFile, const char* pszSection, const char* pszKey, int nDefault);

// Writes the key; FALSE when the file could not be written.
BOOL WriteProfileText(const char* pszFile, const char* pszSection, const char* pszKey,
                      const char* pszValue);
