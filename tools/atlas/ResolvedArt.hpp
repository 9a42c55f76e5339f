#pragma once

#include "Image.hpp"

#include <string>
#include <vector>

namespace atlas {

// The art after palettes and references are resolved: finished pictures ready to pack.
struct ResolvedArt {
    struct SpriteFrame {
        std::string name;
        Image image;
        double pivotX = 0;
        double pivotY = 0;
    };

    struct Glyph {
        char character = ' ';
        Image image;
        int advance = 0;
        int offsetY = 0;
    };

    struct Font {
        std::string name;
        int lineHeight = 0;
        int baseline = 0;
        std::vector<Glyph> glyphs;
    };

    std::vector<SpriteFrame> sprites;
    std::vector<Font> fonts;
};

} // namespace atlas
