#pragma once
// Test helper: registers small 32-bit pictures with the process's resource
// manager. Each is a file in the program folder whose text
// "width frameheight frames colour [delay...]" a fake decoder turns into an
// image: frame n filled with colour + n (a canvas pixel, B in the low byte),
// the delays stored when given. Everything is removed again at the end.

#include "engine/EngineImage.h"
#include "engine/EnginePlatform.h"
#include "engine/EngineSupport.h"
#include "engine/ResourceManager.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

class CTestImages : public IPictureDecoder
{
public:
    CTestImages() { ResourceManager::Instance().SetPictureDecoder(this); }
    ~CTestImages()
    {
        for (uint32_t nId : m_ids)
            ResourceManager::Instance().RemoveResource(nId);
        for (const std::string& strPath : m_paths)
            DeleteEngineFile(strPath.c_str());
        ResourceManager::Instance().SetPictureDecoder(&GetEnginePictureDecoder());
    }

    // The id of a new picture.
    uint32_t Add(const char* pszName, int nWidth, int nFrameHeight, int nFrames, uint32_t nColor,
                 const std::vector<uint32_t>& delays = {})
    {
        std::ostringstream text;
        text << nWidth << ' ' << nFrameHeight << ' ' << nFrames << ' ' << nColor;
        for (uint32_t d : delays)
            text << ' ' << d;
        const std::string strPath = MakeExePath((std::string("testimg_") + pszName + ".png").c_str());
        FILE* pFile = OpenEngineFile(strPath.c_str(), "wb");
        if (!pFile)
            return 0;
        fputs(text.str().c_str(), pFile);
        fclose(pFile);
        m_paths.push_back(strPath);
        const uint32_t nId = ResourceManager::Instance().RegisterFile(strPath.c_str(), pszName, ".imge", 1, 0);
        m_ids.push_back(nId);
        return nId;
    }

    uint32_t DecodePps(const uint8_t*, size_t, EngineImage&) override { return 0; }
    int DecodeImage(const uint8_t* pData, size_t nSize, const char*, EngineImage& image) override
    {
        std::istringstream text(std::string(reinterpret_cast<const char*>(pData), nSize));
        int w = 0, h = 0, nFrames = 0;
        uint32_t nColor = 0;
        text >> w >> h >> nFrames >> nColor;
        if (w <= 0 || h <= 0 || nFrames <= 0)
            return 0;
        std::vector<uint32_t> delays;
        for (uint32_t d; text >> d;)
            delays.push_back(d);
        image.m_nWidth = static_cast<uint16_t>(w);
        image.m_nHeight = static_cast<uint16_t>(h);
        image.m_nFrames = static_cast<uint16_t>(nFrames);
        image.m_nPixelBytes = static_cast<uint32_t>(w * h * nFrames * 4);
        image.m_pPixels = new uint8_t[image.m_nPixelBytes];
        auto* pPixels = reinterpret_cast<uint32_t*>(image.m_pPixels);
        for (int f = 0; f < nFrames; ++f)
            for (int i = 0; i < w * h; ++i)
                pPixels[f * w * h + i] = nColor + static_cast<uint32_t>(f);
        if (!delays.empty()) {
            image.m_nFlags |= IMAGE_ANIMATED;
            image.m_pDelays = new uint32_t[nFrames]();
            for (int f = 0; f < nFrames && f < static_cast<int>(delays.size()); ++f)
                image.m_pDelays[f] = delays[f];
        }
        return 1;
    }

private:
    std::vector<uint32_t> m_ids;
    std::vector<std::string> m_paths;
};
