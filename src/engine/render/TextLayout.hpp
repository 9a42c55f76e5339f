#pragma once

#include "engine/core/Math.hpp"
#include "engine/render/DrawItem.hpp"
#include "engine/render/TextAlign.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AtlasFont;
struct AtlasGlyph;

// Lays out text in an atlas font as glyph draw items; lines break at '\n'.
class TextLayout {
public:
    // Width and height in screen pixels at `scale` (screen pixels per font pixel).
    static Vec2 Measure(const AtlasFont& font, std::string_view text, float scale);
    // `anchor` is the top of the first line: its left end, middle or right end as `align` says.
    // Each glyph is a copy of `base` with its source, destination and colour filled in.
    static void Layout(const AtlasFont& font, std::string_view text, Vec2 anchor, float scale,
                       TextAlign align, const DrawItem& base, std::vector<DrawItem>& out);
    // A glyph for `c`, falling back to its capital, then to '?'; null when none of these exist.
    static const AtlasGlyph* GlyphFor(const AtlasFont& font, char32_t c);
    // Whether the font has a glyph of its own for `c` (or its capital), or `c` is a space.
    static bool CanDraw(const AtlasFont& font, char32_t c);
    // `text` made to fit a box `maxWidth` screen pixels wide and `maxLines` lines high at `scale`:
    // what the font cannot draw (control characters, direction marks, missing glyphs) is dropped,
    // lines are wrapped between words (a word wider than the box is broken), and the last line
    // that fits ends with "..." when text is left over. For text from outside the game.
    static std::string Fit(const AtlasFont& font, std::string_view text, float scale, float maxWidth,
                           int maxLines);
};

} // namespace engine
