#pragma once
// JpegFile: writes a 24-bit RGB picture as a baseline JPEG file with libjpeg.
// An error inside the library (a write that fails on a full disk, a size it
// cannot code) never ends the program: the file is removed and the write
// reported as failed, with the library's message in the support log.

#include "platform/mfc/core/Types.h"

// Tells the user that the file could not be opened.
class IJpegFileAlerts
{
public:
    virtual ~IJpegFileAlerts() = default;
    virtual void ShowCannotOpen(const char* pszMessage) = 0;
};

// Shows the message in a message box.
IJpegFileAlerts& MessageBoxJpegAlerts();

class JpegFile
{
public:
    explicit JpegFile(IJpegFileAlerts& alerts = MessageBoxJpegAlerts()) : m_alerts(alerts) {}

    // pRgb holds nHeight rows of nWidth * 3 bytes (red, green, blue), the
    // bottom row first; nQuality is libjpeg's 1..100. 1 written, 0 not: a
    // null buffer, a path that does not fit a path buffer (logged), a file
    // that cannot be opened ("JpegFile :\nCan't open <path>\n" to the
    // alerts) or a library error.
    int WriteRgbToFile(const char* pszPath, const BYTE* pRgb, int nWidth, int nHeight, int nQuality);

private:
    IJpegFileAlerts& m_alerts;
};
