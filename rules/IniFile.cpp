/*
 * Reads and rewrites an ini file as a list of lines and keeps nothing in memory between calls.
 * Reads and writes both load the whole file through ReadLines, then walk its lines with
 * SectionName and KeyValue while a flag tells whether the current section is the wanted one.
 * WriteString changes or inserts one line in that list and writes the list back over the file.
 */
#include "rules/IniFile.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

std::string Trim(const std::string& text)
{
    // The cast matters because isspace is undefined for negative values other than EOF, which a
    // plain char can hold. A blank text ends with nFirst equal to nLast and gives "".
    size_t nFirst = 0, nLast = text.size();
    while (nFirst < nLast && std::isspace(static_cast<unsigned char>(text[nFirst])))
        ++nFirst;
    while (nLast > nFirst && std::isspace(static_cast<unsigned char>(text[nLast - 1])))
        --nLast;
    return text.substr(nFirst, nLast - nFirst);
}

bool SameName(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
    {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    // Both names must end together, so "Key" does not match "Keys".
    return i == a.size() && b[i] == 0;
}

std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    // Binary mode leaves a CR where it stands, and the loop strips it. A file that cannot be
    // opened gives an empty list.
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// "[name]" gives name; anything else gives false.
bool SectionName(const std::string& line, std::string* pName)
{
    const std::string text = Trim(line);
    // The size test comes first: front and back need a non-empty string, and a lone "[" is no
    // section.
    if (text.size() < 2 || text.front() != '[' || text.back() != ']')
        return false;
    *pName = Trim(text.substr(1, text.size() - 2));
    return true;
}

// "key=value" gives key and value.
bool KeyValue(const std::string& line, std::string* pKey, std::string* pValue)
{
    // The first '=' splits the line, so "a=b=c" gives key a and value "b=c".
    const size_t nEqual = line.find('=');
    if (nEqual == std::string::npos)
        return false;
    *pKey = Trim(line.substr(0, nEqual));
    *pValue = Trim(line.substr(nEqual + 1));
    return true;
}

}  // namespace

std::string CIniFile::ReadString(const char* pszSection, const char* pszKey, const char* pszDefault) const
{
    bool bInSection = false;
    std::string name, key, value;
    for (const std::string& line : ReadLines(m_path))
    {
        // A header is tested before a key, so "[a=b]" opens a section. The first matching key
        // wins.
        if (SectionName(line, &name))
            bInSection = SameName(name, pszSection);
        else if (bInSection && KeyValue(line, &key, &value) && SameName(key, pszKey))
            return value;
    }
    return pszDefault;
}

int CIniFile::ReadInt(const char* pszSection, const char* pszKey, int nDefault) const
{
    const std::string value = ReadString(pszSection, pszKey, "");
    // A key that is present with an empty value also gives the default.
    if (value.empty())
        return nDefault;
    // Like the profile functions: leading digits count, anything else gives 0.
    return static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
}

int CIniFile::WriteString(const char* pszSection, const char* pszKey, const std::string& value) const
{
    std::vector<std::string> lines = ReadLines(m_path);
    const std::string entry = std::string(pszKey) + "=" + value;
    bool bInSection = false, bWritten = false;
    size_t nSectionEnd = lines.size();
    bool bFoundSection = false;
    std::string name, key, old;
    for (size_t i = 0; i < lines.size() && !bWritten; ++i)
    {
        if (SectionName(lines[i], &name))
        {
            // The next header ends the wanted section. If the section occurs twice, the later end
            // is kept.
            if (bInSection)
                nSectionEnd = i;
            bInSection = SameName(name, pszSection);
            bFoundSection = bFoundSection || bInSection;
        }
        else if (bInSection && KeyValue(lines[i], &key, &old) && SameName(key, pszKey))
        {
            lines[i] = entry;
            bWritten = true;
        }
    }
    if (!bWritten)
    {
        if (!bFoundSection)
        {
            lines.push_back(std::string("[") + pszSection + "]");
            nSectionEnd = lines.size();
        }
        else if (bInSection)
        {
            nSectionEnd = lines.size();
        }
        // Keep blank lines that close the section after the new key.
        while (nSectionEnd > 0 && Trim(lines[nSectionEnd - 1]).empty())
            --nSectionEnd;
        // With the lines "[a]", "x=1", "", "[b]" the end goes back from 3 to 2, so the entry lands
        // right after "x=1".
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(nSectionEnd), entry);
    }
    // Truncating is possible here because the old lines are already in memory. They all go back
    // with CRLF, even those that ended in LF.
    std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines)
        out << line << "\r\n";
    return out.good() ? 1 : 0;
}
