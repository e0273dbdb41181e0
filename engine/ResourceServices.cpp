/*
 * Adapts the engine's picture loaders, message box and process end to the interfaces the resource
 * manager takes, and hands out one shared instance of each adapter by reference.
 */
#include "engine/ResourceServices.h"

#include "engine/EnginePlatform.h"
#include "engine/PpsDecoder.h"
#include "platform/image/ImageDecode.h"

namespace {

class CEnginePictureDecoder : public IPictureDecoder
{
public:
    uint32_t DecodePps(const uint8_t* pData, size_t nSize, EngineImage& image) override
    {
        return LoadPps(pData, nSize, image);
    }
    int DecodeImage(const uint8_t* pData, size_t nSize, const char* pszExt, EngineImage& image) override
    {
        // The leading :: reaches the global function; without it the call would find this method
        // and recurse without end.
        return ::DecodeImage(pData, nSize, pszExt, image);
    }
};

class CSystemResourceAlerts : public IResourceAlerts
{
public:
    void ShowMessage(const char* pszText) override { ShowEngineMessageBox(pszText, nullptr); }
    void EndProcess(int nExitCode) override { EndEngineProcess(nExitCode); }
};

} // namespace

IPictureDecoder& GetEnginePictureDecoder()
{
    // Built on the first call and kept until the program ends, so callers must not delete it.
    static CEnginePictureDecoder s_decoder;
    return s_decoder;
}

IResourceAlerts& GetSystemResourceAlerts()
{
    static CSystemResourceAlerts s_alerts;
    return s_alerts;
}
