#pragma once
// The text descriptions the asset tool makes pictures and sounds from: one
// block per file, a name in brackets followed by "key = value" lines.
//
//   # the long card atlas
//   [长牌牌面]
//   size = 910 120
//   kind = cards
//   colours = #FFFFFF #4DA6FF
//
// What the keys mean is up to the reader of the block. A key may repeat
// (each "label" line is one label). Names and texts are UTF-8.

#include <map>
#include <string>
#include <vector>

#include "assets/Canvas.h"

class CDescription {
public:
    std::string m_strName;

    void Set(const std::string& strKey, const std::string& strValue);
    bool Has(const std::string& strKey) const { return m_values.count(strKey) != 0; }
    // The first value of the key, or the default.
    std::string Text(const std::string& strKey, const std::string& strDefault = "") const;
    int Int(const std::string& strKey, int nDefault) const;
    Argb Colour(const std::string& strKey, Argb nDefault) const;
    // The first value split at blanks.
    std::vector<std::string> Words(const std::string& strKey) const;
    std::vector<Argb> Colours(const std::string& strKey) const;
    // Every value of a repeated key, in file order.
    std::vector<std::string> All(const std::string& strKey) const;

private:
    std::multimap<std::string, std::string> m_values;
};

// "#RRGGBB" (opaque) or "#AARRGGBB"; false for anything else.
bool ParseColour(const std::string& strText, Argb& colour);
std::vector<std::string> SplitWords(const std::string& strText);

// Parses the blocks; false with a message naming the line for a malformed
// line or a name given twice.
bool ParseDescriptions(const std::string& strText, std::vector<CDescription>& blocks, std::string& strError);
