// Sound fixtures of the Windows tests: a small wave image and the file that
// the test wave device plays into (see cmake/wine-run.in).
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

// nSamples of 8 kHz, 8-bit mono square wave as a RIFF image.
inline std::string SquareWaveRiff(uint32_t nSamples)
{
    std::string wave(44 + nSamples, '\0');
    auto put32 = [&](int at, uint32_t v) { std::memcpy(&wave[at], &v, 4); };
    auto put16 = [&](int at, uint16_t v) { std::memcpy(&wave[at], &v, 2); };
    std::memcpy(&wave[0], "RIFF", 4);
    put32(4, 36 + nSamples);
    std::memcpy(&wave[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, WAVE_FORMAT_PCM);
    put16(22, 1);
    put32(24, 8000);
    put32(28, 8000);
    put16(32, 1);
    put16(34, 8);
    std::memcpy(&wave[36], "data", 4);
    put32(40, nSamples);
    for (uint32_t i = 0; i < nSamples; ++i)
        wave[44 + i] = static_cast<char>(i % 20 < 10 ? 0xC0 : 0x40);
    return wave;
}

// The file the test device plays into, seen through Wine's Z: drive; empty
// outside the test launcher.
inline std::string TestSoundFilePath()
{
    const char* unixPath = std::getenv("VMBQ_SOUND_FILE");
    std::string path = unixPath ? std::string("Z:") + unixPath : std::string();
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

inline long TestFileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA info;
    return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &info) ? long(info.nFileSizeLow) : 0;
}
