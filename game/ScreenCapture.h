#pragma once
// The whole screen saved as a JPEG file.

// Captures the desktop at 16 or 32 bits per pixel and writes it with
// JpegFile (quality 1..100). 1 when the file was written; 0 for another
// screen depth (logged) or a failed write.
int SaveScreenToJpeg(const char* pszPath, int nQuality);
