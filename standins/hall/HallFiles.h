#pragma once
// The files the client reads from the hall's installation: the launcher ini
// that names the hall (section SYSTEM, ExePath), the hall ini with its PROXY
// section (no proxy), the per-user file with its PLAYER colours and one
// portrait picture per player. Paths are GBK; folders end with a backslash.

#include "platform/mfc/core/CString.h"

// ExePath of section SYSTEM of the launcher ini at pszIniPath. 1 or 0.
int WriteLauncherIni(const char* pszIniPath, const char* pszHallExePath);

// "<hall folder>RozeZero.ini", section PROXY: no proxy, the client's
// defaults for the rest. 1 or 0.
int WriteHallIni(const char* pszHallDir);

// "<hall folder>users\<user id>.dat", section PLAYER: the list's row
// colours. 1 or 0.
int WritePlayerFile(const char* pszHallDir, int nUserId);

// "<hall folder>Share\Image\portrait\<id>_0.bmp": a 32 x 32 picture of the
// colour (0x00BBGGRR) on the list's mask colour. 1 or 0.
int WritePortrait(const char* pszHallDir, int nPortraitId, unsigned long colour);

// The per-user file and portrait paths the client builds.
CString PlayerFilePath(const char* pszHallDir, int nUserId);
CString PortraitPath(const char* pszHallDir, int nPortraitId);
