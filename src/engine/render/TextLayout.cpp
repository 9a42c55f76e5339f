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
        w += g ? static_cast<float>(g->advance) : font.lineHeight * 0.5f;
    }
    return w;
}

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
    // Code points the font can draw, with '\n' kept as a break and tabs read as spaces.
    std::vector<char32_t> kept;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = NextCodePoint(text, i);
        if (c == '\t') {
            c = ' ';
        }
        if (c == '\n' || CanDraw(font, c)) {
            kept.push_back(c);
        }
    }
    std::vector<std::u32string> lines(1);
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
        const char32_t c = kept[i];
        if (c == '\n') {
            leftOver = !newLine();
            continue;
        }
        if (c == ' ') {
            if (!lines.back().empty() && lineWidth + advance(c) <= width) {
                lines.back() += c;
                lineWidth += advance(c);
            }
            continue;
        }
        // A word goes whole onto a fresh line when it fits there and not on this one.
        std::size_t end = i;
        float wordWidth = 0;
        while (end < kept.size() && kept[end] != ' ' && kept[end] != '\n') {
            wordWidth += advance(kept[end++]);
        }
        if (lineWidth + wordWidth > width && wordWidth <= width && lineWidth > 0) {
            while (!lines.back().empty() && lines.back().back() == U' ') {
                lines.back().pop_back();
            }
            if (!newLine()) {
                leftOver = true;
                break;
            }
        }
        for (; i < end; ++i) {
            if (lineWidth + advance(kept[i]) > width && lineWidth > 0 && !newLine()) {
                leftOver = true;
                break;
            }
            lines.back() += kept[i];
            lineWidth += advance(kept[i]);
        }
        --i;
    }
    if (leftOver) {
        // Room for the dots: drop what they would push past the edge.
        std::u32string& last = lines.back();
        float w = 0;
        for (char32_t c : last) {
            w += advance(c);
        }
        const float dots = 3 * advance('.');
        while (!last.empty() && (w + dots > width || last.back() == U' ')) {
            w -= advance(last.back());
            last.pop_back();
        }
        last += U"...";
    }
    std::string out;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        if (l > 0) {
            out += '\n';
        }
        for (char32_t c : lines[l]) {
            // Back to UTF-8.
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (c < 0x800) {
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                out += static_cast<char>(0xE0 | (c >> 12));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                out += static_cast<char>(0xF0 | (c >> 18));
                out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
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
