#pragma once
// Looking up and opening files, and the program's folder. Paths are GBK, in
// path buffers.

#include <cstdio>

// 1 when the first match of path (wildcards allowed) is a directory
// (wantDirectory 1) or is not one (wantDirectory 0); 0 otherwise.
int PathExists(const char* path, int wantDirectory);

// Drive and folder of the running program, with its trailing separator, into
// out (MAX_PATH bytes). 0, with an empty out, when it does not fit.
int GetExeDir(char* out);

// fopen of a GBK path (any code page on Windows); null when it fails.
std::FILE* OpenFile(const char* path, const char* mode);
