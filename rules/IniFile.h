#pragma once
// A small reader and writer of ini files (sections, "key=value" lines), the
// portable stand-in for the profile functions. Values are byte strings; lines
// may end in CRLF or LF. Writing keeps every other line of the file.

#include <string>

class CIniFile
{
public:
    explicit CIniFile(std::string path) : m_path(std::move(path)) {}

    // The value of [section] key, or the default when the file, the section or
    // the key is missing. Names compare without regard to ASCII case.
    std::string ReadString(const char* pszSection, const char* pszKey, const char* pszDefault) const;
    int ReadInt(const char* pszSection, const char* pszKey, int nDefault) const;
    // Sets [section] key, adding the section or the key when missing: 1 written, 0 failed.
    int WriteString(const char* pszSection, const char* pszKey, const std::string& value) const;

    const std::string& GetPath() const { return m_path; }

private:
    std::string m_path;
};
