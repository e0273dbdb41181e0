/*
 * Reads bracketed blocks of "key = value" lines into a list of specs and offers typed lookups on
 * their values. The parser puts size, frames and kind into fields of the spec and passes other
 * keys to Set, which stores them as text. That text is converted when it is looked up, so a bad
 * number or colour there does not stop the parse.
 */
#include "assets/PictureScript.h"

#include <cstdlib>
#include <set>
#include <sstream>

namespace {

// Carriage returns count as blanks, so text with Windows line ends reads the same. A string of
// blanks gives an empty one.
std::string Trimmed(const std::string& s)
{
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
    // The length limit also keeps the value within 32 bits.
    if ((strText.size() != 7 && strText.size() != 9) || strText[0] != '#')
        return false;
    char* pEnd = nullptr;
    const unsigned long v = strtoul(strText.c_str() + 1, &pEnd, 16);
    // Parsing has to reach the end of the text; on failure colour is left untouched.
    if (*pEnd)
        return false;
    // Six digits get full alpha: #4DA6FF becomes FF4DA6FF.
    colour = strText.size() == 7 ? Argb(0xFF000000 | v) : Argb(v);
    return true;
}

void CPictureSpec::Set(const std::string& strKey, const std::string& strValue)
{
    m_values.emplace(strKey, strValue);
}

std::string CPictureSpec::Text(const std::string& strKey, const std::string& strDefault) const
{
    auto it = m_values.find(strKey);
    return it == m_values.end() ? strDefault : it->second;
}

int CPictureSpec::Int(const std::string& strKey, int nDefault) const
{
    // The default stands in for a missing key. A value that does not start with a number reads as
    // 0.
    return Has(strKey) ? atoi(Text(strKey).c_str()) : nDefault;
}

Argb CPictureSpec::Colour(const std::string& strKey, Argb nDefault) const
{
    Argb c = nDefault;
    return Has(strKey) && ParseColour(Text(strKey), c) ? c : nDefault;
}

std::vector<std::string> CPictureSpec::Words(const std::string& strKey) const
{
    return SplitWords(Text(strKey));
}

std::vector<Argb> CPictureSpec::Colours(const std::string& strKey) const
{
    std::vector<Argb> colours;
    for (const std::string& w : Words(strKey)) {
        Argb c = 0;
        // Words that are not colours are skipped, so the result can be shorter than the list of
        // words.
        if (ParseColour(w, c))
            colours.push_back(c);
    }
    return colours;
}

std::vector<std::string> CPictureSpec::All(const std::string& strKey) const
{
    std::vector<std::string> values;
    auto range = m_values.equal_range(strKey);
    for (auto it = range.first; it != range.second; ++it)
        values.push_back(it->second);
    return values;
}

bool ParsePictureScript(const std::string& strText, std::vector<CPictureSpec>& specs, std::string& strError)
{
    std::istringstream in(strText);
    std::set<std::string> names;
    int nLine = 0;
    auto fail = [&](const std::string& strWhy) {
        strError = "line " + std::to_string(nLine) + ": " + strWhy;
        return false;
    };
    // Checks the block read last. Its size may stand on any of its lines, so it can be judged just
    // when the next block opens or the text ends.
    auto finish = [&]() {
        if (specs.empty())
            return true;
        const CPictureSpec& last = specs.back();
        return last.m_nWidth > 0 && last.m_nHeight > 0 && last.m_nFrames > 0;
    };
    for (std::string strRaw; std::getline(in, strRaw);) {
        ++nLine;
        const std::string strLine = Trimmed(strRaw);
        // Only a # at the start of a line makes a comment, so colour values keep theirs.
        if (strLine.empty() || strLine[0] == '#')
            continue;
        if (strLine.front() == '[' && strLine.back() == ']') {
            if (!finish())
                return fail("the picture before has no size");
            const std::string strName = Trimmed(strLine.substr(1, strLine.size() - 2));
            if (strName.empty() || !names.insert(strName).second)
                return fail("empty or repeated name " + strName);
            specs.emplace_back();
            specs.back().m_strName = strName;
            continue;
        }
        // The first = splits the line; later ones belong to the value.
        const size_t nEq = strLine.find('=');
        if (nEq == std::string::npos || specs.empty())
            return fail("expected [name] or key = value");
        const std::string strKey = Trimmed(strLine.substr(0, nEq)), strValue = Trimmed(strLine.substr(nEq + 1));
        CPictureSpec& spec = specs.back();
        if (strKey == "size") {
            const std::vector<std::string> wh = SplitWords(strValue);
            if (wh.size() != 2)
                return fail("size wants a width and a height");
            spec.m_nWidth = atoi(wh[0].c_str());
            spec.m_nHeight = atoi(wh[1].c_str());
        } else if (strKey == "frames") {
            spec.m_nFrames = atoi(strValue.c_str());
        } else if (strKey == "kind") {
            spec.m_strKind = strValue;
        } else {
            spec.Set(strKey, strValue);
        }
    }
    nLine = 0;
    return finish() || fail("the last picture has no size");
}
