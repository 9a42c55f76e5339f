#pragma once

#include "engine/render/DrawItem.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// One sprite of the atlas; the pivot is in pixels from the sprite's top left.
struct AtlasSprite {
    AtlasRect rect;
    float pivotX = 0, pivotY = 0;
};

struct AtlasGlyph {
    AtlasRect rect;
    int advance = 0;
    int offsetY = 0; // pixels from the top of the line to the glyph's top row
};

// A bitmap font drawn into the atlas; glyphs are looked up by code point.
struct AtlasFont {
    int lineHeight = 0;
    int baseline = 0;
    std::unordered_map<char32_t, AtlasGlyph> glyphs;

    const AtlasGlyph* Find(char32_t c) const;
};

// The packed art of the game: atlas.json (sprite and font tables) with its png.
class Atlas {
public:
    enum class Pixels { Load, Skip };

    // Throws AssetError naming the file and the field at fault.
    static Atlas Load(const std::string& jsonPath, Pixels pixels = Pixels::Load);
    // The same from text already read; `imageDirectory` is where the png named inside is found.
    static Atlas Parse(std::string_view jsonText, const std::string& fileName,
                       const std::string& imageDirectory, Pixels pixels);

    const AtlasSprite* FindSprite(std::string_view name) const;
    // The same, and in `stableName` the atlas's own copy of the name: one search for a draw item's both.
    const AtlasSprite* FindSprite(std::string_view name, std::string_view& stableName) const;
    const AtlasFont* FindFont(std::string_view name) const;
    std::vector<std::string> SpriteNames() const;

    int Width() const { return width; }
    int Height() const { return height; }
    float PixelsPerUnit() const { return pixelsPerUnit; }
    const std::string& ImagePath() const { return imagePath; }
    // RGBA, 4 bytes a pixel, rows top to bottom; empty when the pixels were skipped.
    const std::vector<std::uint8_t>& Rgba() const { return rgba; }

private:
    int width = 0;
    int height = 0;
    float pixelsPerUnit = 16;
    std::string imagePath;
    std::map<std::string, AtlasSprite, std::less<>> sprites;
    std::map<std::string, AtlasFont, std::less<>> fonts;
    std::vector<std::uint8_t> rgba;
};

// Decodes one UTF-8 code point at `i` and advances `i`; a broken sequence yields U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& i);

} // namespace engine
