#include "game/core/JpegFile.h"

#include "engine/EnginePlatform.h"
#include "platform/mfc/core/CString.h"
#include "support/Log.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

static_assert(JPEG_LIB_VERSION == 62, "screenshots are written through the libjpeg 6b interface");

namespace {

// The standard error manager, except that a fatal error jumps back into
// CompressRows instead of ending the process.
struct JpegErrorTrap {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

void JumpBack(j_common_ptr pInfo)
{
    longjmp(reinterpret_cast<JpegErrorTrap*>(pInfo->err)->jump, 1);
}

// Warnings go to the log, not to stderr.
void LogMessage(j_common_ptr pInfo)
{
    char szMessage[JMSG_LENGTH_MAX];
    (*pInfo->err->format_message)(pInfo, szMessage);
    ZkmLog("libjpeg: %s", szMessage);
}

// Compresses the rows into the open file; 1, or 0 after a library error,
// whose message is logged. Nothing here may need a destructor: a library
// error leaves by longjmp.
int CompressRows(FILE* pFile, const BYTE* pRgb, int nWidth, int nHeight, int nQuality)
{
    jpeg_compress_struct info;
    std::memset(&info, 0, sizeof(info));
    JpegErrorTrap trap;
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = JumpBack;
    trap.manager.output_message = LogMessage;
    if (setjmp(trap.jump))
    {
        LogMessage(reinterpret_cast<j_common_ptr>(&info));
        jpeg_destroy_compress(&info);
        return 0;
    }
    jpeg_CreateCompress(&info, JPEG_LIB_VERSION, sizeof(info));
    jpeg_stdio_dest(&info, pFile);
    info.image_width = static_cast<JDIMENSION>(nWidth);
    info.image_height = static_cast<JDIMENSION>(nHeight);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, nQuality, TRUE);
    jpeg_start_compress(&info, TRUE);

    // The image's first row is the buffer's last. libjpeg only reads the
    // rows, so they are handed over in place.
    JSAMPARRAY pRows = static_cast<JSAMPARRAY>(
        (*info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, sizeof(JSAMPROW) * nHeight));
    const size_t nStride = static_cast<size_t>(nWidth) * 3;
    for (int y = 0; y < nHeight; ++y)
        pRows[y] = const_cast<JSAMPROW>(pRgb + (nHeight - 1 - y) * nStride);
    jpeg_write_scanlines(&info, pRows, static_cast<JDIMENSION>(nHeight));
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return 1;
}

class CMessageBoxAlerts : public IJpegFileAlerts
{
public:
    void ShowCannotOpen(const char* pszMessage) override { ShowEngineMessageBox(pszMessage, nullptr); }
};

}  // namespace

IJpegFileAlerts& MessageBoxJpegAlerts()
{
    static CMessageBoxAlerts s_alerts;
    return s_alerts;
}

int JpegFile::WriteRgbToFile(const char* pszPath, const BYTE* pRgb, int nWidth, int nHeight, int nQuality)
{
    if (!pRgb)
        return 0;
    if (std::strlen(pszPath) >= MAX_PATH)
    {
        ZkmLog("JPEG文件路径过长:%s", pszPath);
        return 0;
    }
    FILE* pFile = OpenEngineFile(pszPath, "wb");
    if (!pFile)
    {
        CString strMessage;
        strMessage.Format("JpegFile :\nCan't open %s\n", pszPath);
        m_alerts.ShowCannotOpen(strMessage);
        return 0;
    }
    int bWritten = CompressRows(pFile, pRgb, nWidth, nHeight, nQuality);
    if (fclose(pFile) != 0)
        bWritten = 0;
    if (!bWritten)
    {
        ZkmLog("JPEG文件%s未能写入", pszPath);
        DeleteEngineFile(pszPath);
    }
    return bWritten;
}
