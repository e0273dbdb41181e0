#pragma once
// The operating-system services the portable engine code needs, with a Win32
// side in win/ and a POSIX side in posix/. Paths are GBK byte strings with
// "\\" separators, as everywhere in the engine.

#include <cstdint>
#include <cstdio>
#include <string>

// Full path of the running program's file; "" when it cannot be told.
std::string QueryExePath();

// fopen of a GBK path; null when it cannot be opened.
FILE* OpenEngineFile(const char* pszPath, const char* pszMode);

// Whether a file search for the path finds an entry.
int EnginePathExists(const char* pszPath);

// Deletes a file; 1 when it was deleted.
int DeleteEngineFile(const char* pszPath);

// The system's millisecond counter (wraps after about 49.7 days).
uint32_t QueryMillisecondClock();

// A modal message box without owner; pszCaption null for the default caption.
void ShowEngineMessageBox(const char* pszText, const char* pszCaption);

// A cursor loaded from a cursor file (.cur, .ani); null when it cannot be.
void* LoadEngineCursor(const char* pszPath);
// A cursor of the system's set by its id (0x7F00 the arrow); null when none.
void* LoadEngineSystemCursor(int nId);
// Makes the cursor the pointer's shape (null hides the pointer).
void SetEngineCursor(void* hCursor);

// Asks the current thread's message loop to end (WM_QUIT where there is one).
void PostEngineQuit();

// Ends the process with the given exit code.
[[noreturn]] void EndEngineProcess(int nExitCode);
