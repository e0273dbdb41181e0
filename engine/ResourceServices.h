#pragma once
// What the resource manager needs from outside the registry, each behind a
// small interface so the manager can be tested on its own:
//   IPictureDecoder  - turns picture file bytes into an EngineImage
//   IScriptHost      - receives the text of ".script" resources
//   IResourceAlerts  - tells the user and ends the process on a fatal failure

#include <cstddef>
#include <cstdint>

struct EngineImage;
class CVariant;

class IPictureDecoder
{
public:
    virtual ~IPictureDecoder() = default;
    // A .pps picture into every field of image but the id; its pixel bytes,
    // or 0 (logged) when the data is not a well-formed picture.
    virtual uint32_t DecodePps(const uint8_t* pData, size_t nSize, EngineImage& image) = 0;
    // A standard picture file whose lower-case extension is pszExt; 1, or 0 (logged).
    virtual int DecodeImage(const uint8_t* pData, size_t nSize, const char* pszExt, EngineImage& image) = 0;
};

// The engine's own .pps reader and the standard picture layer.
IPictureDecoder& GetEnginePictureDecoder();

class IScriptHost
{
public:
    virtual ~IScriptHost() = default;
    // Compiles the script blocks of a resource text; -1 on failure.
    virtual int LoadScripts(const CVariant& text) = 0;
    // The scripts kept by name, and the runs not yet ended.
    virtual int GetLoadedCount() const = 0;
    virtual int GetRunningCount() const = 0;
};

class IResourceAlerts
{
public:
    virtual ~IResourceAlerts() = default;
    virtual void ShowMessage(const char* pszText) = 0;
    // Ends the process. A replacement for tests may return: the manager then
    // fails the operation that was running.
    virtual void EndProcess(int nExitCode) = 0;
};

// Message box and process end of the running system.
IResourceAlerts& GetSystemResourceAlerts();
