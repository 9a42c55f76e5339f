/*
 * Turns text into positioned glyph items, working line by line and code point by code point.
 * Measure and Layout share the same line splitting, line width and glyph fallback, so a measured
 * box agrees with what is drawn. Both take the scale last: widths are summed in font pixels and
 * then multiplied.
 */
#include "engine/render/TextLayout.hpp"

#include "engine/render/Atlas.hpp"

#include <algorithm>

namespace engine {

namespace {

float LineWidth(const AtlasFont& font, std::string_view line) {
    float w = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        char32_t c = NextCodePoint(line, i);
        const AtlasGlyph* g = TextLayout::GlyphFor(font, c);
        // A code point without a glyph takes half a line height. Layout steps by the same amount;
        // if the two differed, centred and right-aligned lines would shift.
        w += g ? static_cast<float>(g->advance) : font.lineHeight * 0.5f;
    }
    return w;
}

// Empty text still gives one empty line, and "a\n" gives two, "a" and "", so a trailing break adds
// to the measured height.
template <class F> void ForEachLine(std::string_view text, F&& visit) {
    std::size_t start = 0;
    int index = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        visit(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start),
              index++);
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
}

} // namespace

const AtlasGlyph* TextLayout::GlyphFor(const AtlasFont& font, char32_t c) {
    if (const AtlasGlyph* g = font.Find(c)) {
        return g;
    }
    if (c >= 'a' && c <= 'z') {
        if (const AtlasGlyph* g = font.Find(c - 'a' + 'A')) {
            return g;
        }
    }
    // A space without a glyph becomes a plain gap instead of a question mark.
    if (c == ' ') {
        return nullptr;
    }
    return font.Find('?');
}

Vec2 TextLayout::Measure(const AtlasFont& font, std::string_view text, float scale) {
    float widest = 0;
    int lines = 0;
    ForEachLine(text, [&](std::string_view line, int) {
        widest = std::max(widest, LineWidth(font, line));
        ++lines;
    });
    return {widest * scale, static_cast<float>(lines * font.lineHeight) * scale};
}

void TextLayout::Layout(const AtlasFont& font, std::string_view text, Vec2 anchor, float scale,
                        TextAlign align, const DrawItem& base, std::vector<DrawItem>& out) {
    ForEachLine(text, [&](std::string_view line, int index) {
        float width = LineWidth(font, line) * scale;
        float x = anchor.x;
        if (align == TextAlign::Center) {
            x -= width * 0.5f;
        } else if (align == TextAlign::Right) {
            x -= width;
        }
        float top = anchor.y + static_cast<float>(index * font.lineHeight) * scale;
        std::size_t i = 0;
        while (i < line.size()) {
            char32_t c = NextCodePoint(line, i);
            const AtlasGlyph* g = GlyphFor(font, c);
            if (!g) {
                x += font.lineHeight * 0.5f * scale;
                continue;
            }
            // A glyph with an empty rectangle draws nothing but still advances x.
            if (g->rect.w > 0 && g->rect.h > 0) {
                DrawItem item = base;
                item.kind = DrawItem::Kind::Sprite;
                item.sprite = {};
                item.source = g->rect;
                item.dest = {x, top + g->offsetY * scale, g->rect.w * scale, g->rect.h * scale};
                out.push_back(item);
            }
            x += g->advance * scale;
        }
    });
}

} // namespace engine
