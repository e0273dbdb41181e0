#pragma once
// The line the hall starts the client with: twelve '|' fields
//   game id | server | room id | hall window | kept | user id | table | chair
//   | watcher | unused | caption | port
// (the hall window in decimal; the kept and unused fields 0; watcher 1 with
// --watch-chair).

#include "platform/mfc/core/CString.h"
#include "standins/hall/HallSettings.h"

#include <windows.h>

CString BuildClientArguments(const HallSettings& settings, HWND hHall);

// Starts the program with the arguments behind its quoted path, the way a
// program's own command line reads. TRUE, with the process and its first
// thread in *pInfo (the caller closes both handles).
BOOL StartClient(const char* pszProgram, const CString& arguments, PROCESS_INFORMATION* pInfo);
