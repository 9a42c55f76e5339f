#pragma once

#include "engine/core/Math.hpp"
#include "engine/render/ScreenRect.hpp"
#include "engine/render/TextAlign.hpp"

#include <optional>
#include <string_view>

namespace engine {

// What the UI draws with, in logical screen pixels (1280×720, y down). The renderer's screen overlay
// implements it; tests record the calls.
class UiPainter {
public:
    virtual ~UiPainter() = default;

    // The sprite's size in atlas pixels; nothing when the atlas has no such sprite.
    virtual std::optional<Vec2> SpriteSize(std::string_view sprite) const = 0;
    // `tileSize` non-zero repeats the sprite at that size over `dest` instead of stretching it.
    virtual void Sprite(std::string_view sprite, const ScreenRect& dest, Color tint, Vec2 tileSize) = 0;
    virtual void Rect(const ScreenRect& rect, Color color) = 0;
    // Lines of `lineHeight` pixels, centred vertically in `box`; `align` places them against its left
    // edge, its middle or its right edge.
    virtual void Text(std::string_view text, std::string_view font, float lineHeight, const ScreenRect& box,
                      TextAlign align, Color color) = 0;
    // The same, kept inside `box`: wrapped between words, cut to the lines the box holds (and to
    // `maxLines` when above 0) and stripped of what the font cannot draw. Painters without a font
    // to measure with draw it as Text does.
    virtual void FittedText(std::string_view text, std::string_view font, float lineHeight,
                            const ScreenRect& box, TextAlign align, Color color, int maxLines) {
        (void)maxLines;
        Text(text, font, lineHeight, box, align, color);
    }
};

} // namespace engine
