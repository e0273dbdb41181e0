/*
 * Reads a text of named blocks with key = value lines and gives the values back by type.
 * ParseDescriptions opens a CDescription at each [name] and stores the following lines in it as
 * plain strings; numbers, colours and word lists are converted only when asked for. A malformed
 * value is therefore not a parse error.
 */
#include "assets/Descriptions.h"

#include <cstdlib>
#include <set>
#include <sstream>

namespace {

std::string Trimmed(const std::string& s)
{
    // The carriage return counts as blank, so files with Windows line ends read the same.
    const size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

}  // namespace

std::vector<std::string> SplitWords(const std::string& strText)
{
    std::vector<std::string> words;
    std::istringstream in(strText);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

bool ParseColour(const std::string& strText, Argb& colour)
{
    if ((strText.size() != 7 && strText.size() != 9) || strText[0] != '#')
        return false;
    char* pEnd = nullptr;
    const unsigned long v = strtoul(strText.c_str() + 1, &pEnd, 16);
    // Parsing stops at the first character that is no hex digit, so anything left over rejects the
    // text; colour is then unchanged.
    if (*pEnd)
        return false;
    // Six digits mean an opaque colour: #1E5AA8 gives 0xFF1E5AA8. Eight digits bring their own
    // alpha first.
    colour = strText.size() == 7 ? Argb(0xFF000000 | v) : Argb(v);
    return true;
}

void CDescription::Set(const std::string& strKey, const std::string& strValue)
{
    m_values.emplace(strKey, strValue);
}

std::string CDescription::Text(const std::string& strKey, const std::string& strDefault) const
{
    auto it = m_values.find(strKey);
    return it == m_values.end() ? strDefault : it->second;
}

int CDescription::Int(const std::string& strKey, int nDefault) const
{
    // The default serves only for a missing key; a value that is no number reads as 0.
    return Has(strKey) ? atoi(Text(strKey).c_str()) : nDefault;
}

Argb CDescription::Colour(const std::string& strKey, Argb nDefault) const
{
    Argb c = nDefault;
    return Has(strKey) && ParseColour(Text(strKey), c) ? c : nDefault;
}

std::vector<std::string> CDescription::Words(const std::string& strKey) const
{
    return SplitWords(Text(strKey));
}

std::vector<Argb> CDescription::Colours(const std::string& strKey) const
{
    std::vector<Argb> colours;
    for (const std::string& w : Words(strKey)) {
        Argb c = 0;
        // Words that are no colour are skipped, so the result can be shorter than the list.
        if (ParseColour(w, c))
            colours.push_back(c);
    }
    return colours;
}

std::vector<std::string> CDescription::All(const std::string& strKey) const
{
    std::vector<std::string> values;
    auto range = m_values.equal_range(strKey);
    for (auto it = range.first; it != range.second; ++it)
        values.push_back(it->second);
    return values;
}

// Blocks are appended to what the caller passes in, and those read before an error stay there.
bool ParseDescriptions(const std::string& strText, std::vector<CDescription>& blocks, std::string& strError)
{
    std::istringstream in(strText);
    std::set<std::string> names;
    int nLine = 0;
    auto fail = [&](const std::string& strWhy) {
        strError = "line " + std::to_string(nLine) + ": " + strWhy;
        return false;
    };
    for (std::string strRaw; std::getline(in, strRaw);) {
        ++nLine;
        const std::string strLine = Trimmed(strRaw);
        // A # starts a comment only at the head of a line, which leaves colour values intact.
        if (strLine.empty() || strLine[0] == '#')
            continue;
        if (strLine.front() == '[' && strLine.back() == ']') {
            // Different first and last characters mean at least two, so size() - 2 cannot wrap
            // round.
            const std::string strName = Trimmed(strLine.substr(1, strLine.size() - 2));
            if (strName.empty() || !names.insert(strName).second)
                return fail("empty or repeated name " + strName);
            blocks.emplace_back();
            blocks.back().m_strName = strName;
            continue;
        }
        // The first = divides the line, so a = b = c stores "b = c" under a.
        const size_t nEq = strLine.find('=');
        if (nEq == std::string::npos || blocks.empty())
            return fail("expected [name] or key = value");
        blocks.back().Set(Trimmed(strLine.substr(0, nEq)), Trimmed(strLine.substr(nEq + 1)));
    }
    return true;
}
