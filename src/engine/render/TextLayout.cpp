#include "engine/render/TextLayout.hpp"

#include "engine/render/Atlas.hpp"

#include <algorithm>
#include <string>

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

bool TextLayout::CanDraw(const AtlasFont& font, char32_t c) {
    return c == ' ' || font.Find(c) || (c >= 'a' && c <= 'z' && font.Find(c - 'a' + 'A'));
}

std::string TextLayout::Fit(const AtlasFont& font, std::string_view text, float scale, float maxWidth,
                            int maxLines) {
    if (maxLines <= 0 || !(maxWidth > 0) || !(scale > 0)) {
        return {};
    }
    const float width = maxWidth / scale; // in font pixels
    auto advance = [&](char32_t c) {
        const AtlasGlyph* g = GlyphFor(font, c);
        return g ? static_cast<float>(g->advance) : font.lineHeight * 0.5f;
    };
    // What the font can draw, each code point with its own UTF-8 bytes; '\n' stays a break and a
    // tab reads as a space.
    struct Piece {
        char32_t c;
        std::string_view bytes;
    };
    std::vector<Piece> kept;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t from = i;
        char32_t c = NextCodePoint(text, i);
        std::string_view bytes = text.substr(from, i - from);
        if (c == '\t') {
            c = ' ';
            bytes = " ";
        }
        if (c == '\n' || CanDraw(font, c)) {
            kept.push_back({c, bytes});
        }
    }
    std::vector<std::vector<Piece>> lines(1);
    float lineWidth = 0;
    bool leftOver = false;
    auto newLine = [&] {
        if (static_cast<int>(lines.size()) == maxLines) {
            return false;
        }
        lines.emplace_back();
        lineWidth = 0;
        return true;
    };
    for (std::size_t i = 0; i < kept.size() && !leftOver; ++i) {
        const char32_t c = kept[i].c;
        if (c == '\n') {
            leftOver = !newLine();
            continue;
        }
        if (c == ' ') {
            if (!lines.back().empty() && lineWidth + advance(c) <= width) {
                lines.back().push_back(kept[i]);
                lineWidth += advance(c);
            }
            continue;
        }
        // A word goes whole onto a fresh line when it fits there and not on this one.
        std::size_t end = i;
        float wordWidth = 0;
        while (end < kept.size() && kept[end].c != ' ' && kept[end].c != '\n') {
            wordWidth += advance(kept[end++].c);
        }
        if (lineWidth + wordWidth > width && wordWidth <= width && lineWidth > 0) {
            while (!lines.back().empty() && lines.back().back().c == ' ') {
                lines.back().pop_back();
            }
            if (!newLine()) {
                leftOver = true;
                break;
            }
        }
        for (; i < end; ++i) {
            if (lineWidth + advance(kept[i].c) > width && lineWidth > 0 && !newLine()) {
                leftOver = true;
                break;
            }
            lines.back().push_back(kept[i]);
            lineWidth += advance(kept[i].c);
        }
        --i;
    }
    if (leftOver) {
        // Room for the dots: drop what they would push past the edge.
        std::vector<Piece>& last = lines.back();
        float w = 0;
        for (const Piece& p : last) {
            w += advance(p.c);
        }
        const float dots = 3 * advance('.');
        while (!last.empty() && (w + dots > width || last.back().c == ' ')) {
            w -= advance(last.back().c);
            last.pop_back();
        }
        last.push_back({'.', "..."});
    }
    std::string out;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        if (l > 0) {
            out += '\n';
        }
        for (const Piece& p : lines[l]) {
            out += p.bytes;
        }
    }
    return out;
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
