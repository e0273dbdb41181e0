#pragma once
// Writer of resource packs (.kzr): the header, one index entry per resource
// keyed as the engine's resource manager looks it up, then the data of each
// resource in the order added.

#include <string>
#include <vector>

#include "assets/PpsEncoder.h"

class CPackWriter {
public:
    // Adds a resource under its file name ("pal.quad", "skins/button.pps"):
    // the name without folder and extension followed by the kind text of its
    // extension keys the entry. Returns 0 for empty data (packs hold none).
    int Add(const char* szFileName, const ByteVector& data);
    ByteVector Write() const;

private:
    struct Resource {
        std::string strFileName;
        ByteVector data;
    };
    std::vector<Resource> m_resources;
};
