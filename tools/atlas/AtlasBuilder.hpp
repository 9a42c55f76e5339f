#pragma once

#include "Image.hpp"
#include "ResolvedArt.hpp"

#include <nlohmann/json.hpp>

#include <string>

namespace atlas {

// Packs every sprite frame and glyph into one sheet, each with a 1 px extruded border so that
// scaled drawing never samples a neighbour, and describes where everything went.
class AtlasBuilder {
public:
    struct Output {
        Image image;
        nlohmann::ordered_json description;
    };

    static Output Build(const ResolvedArt& art, const std::string& imageName);
};

} // namespace atlas
