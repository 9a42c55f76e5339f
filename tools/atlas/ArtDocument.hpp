/*
 * Holds what an art source says as plain records, with names still kept as text. A parser fills it
 * block by block, and the Where in each record lets a later step report a fault at the line that
 * caused it.
 */
#pragma once

#include "Image.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace atlas {

// Everything read from the art sources, before palettes and references are resolved.
struct ArtDocument {
    struct Where {
        std::string file;
        int line = 0;
    };

    struct Row {
        std::string pixels;
        Where where;
    };

    // x and y count only for Explicit; the named kinds leave them at 0.
    struct Pivot {
        enum class Kind { Center, Bottom, Top, TopLeft, BottomLeft, Explicit };
        Kind kind = Kind::Center;
        double x = 0;
        double y = 0;
    };

    struct Palette {
        std::string name;
        std::string parent;
        std::map<char, Rgba> colours;
        Where where;
    };

    struct Frame {
        std::vector<Row> rows;
        Where where;
    };

    struct Sprite {
        std::string name;
        // Empty unless the sprite copies another; a copy has no frames of its own.
        std::string source;
        std::string palette;
        Where paletteWhere;
        Pivot pivot;
        std::optional<Rgba> outline;
        std::vector<Frame> frames;
        Where where;
    };

    struct Recolor {
        std::string fromPrefix;
        std::string toPrefix;
        std::string palette;
        Where where;
    };

    struct Glyph {
        char character = ' ';
        // Unset when the source gives no advance, which differs from an advance of 0.
        std::optional<int> advance;
        std::vector<Row> rows;
        Where where;
    };

    struct Font {
        std::string name;
        std::string source;
        std::string palette;
        Where paletteWhere;
        // 0 means not given yet, as a stated height is at least 1.
        int height = 0;
        int baseline = 0;
        int lineHeight = 0;
        int spacing = 1;
        int scale = 1;
        bool bold = false;
        std::optional<Rgba> outline;
        std::vector<Glyph> glyphs;
        Where where;
    };

    std::vector<Palette> palettes;
    std::vector<Sprite> sprites;
    std::vector<Recolor> recolors;
    std::vector<Font> fonts;
};

} // namespace atlas
