#include "engine/ui/RenderUiPainter.hpp"

#include "engine/render/Atlas.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/TextLayout.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int MaxTiles = 4096;           // tiles per image, so a tiny tile size cannot flood the frame
constexpr float FallbackLineHeight = 10; // font pixels per line when the atlas lacks the font

// The atlas numbers every sprite's frames ("ui/touch/left/0"); a still picture may be named without.
std::string_view Resolve(const Atlas* atlas, std::string_view sprite, std::string& scratch) {
    if (!atlas || atlas->FindSprite(sprite)) {
        return sprite;
    }
    // The returned view may point into scratch, so the caller has to keep that string alive while
    // it uses the name. If neither form exists, the name comes back unchanged.
    scratch = std::string(sprite) + "/0";
    return atlas->FindSprite(scratch) ? std::string_view(scratch) : sprite;
}

} // namespace

std::optional<Vec2> RenderUiPainter::SpriteSize(std::string_view sprite) const {
    const Atlas* atlas = render.GetAtlas();
    std::string scratch;
    const AtlasSprite* s = atlas ? atlas->FindSprite(Resolve(atlas, sprite, scratch)) : nullptr;
    if (!s) {
        return std::nullopt;
    }
    return Vec2{static_cast<float>(s->rect.w), static_cast<float>(s->rect.h)};
}

void RenderUiPainter::Sprite(std::string_view name, const ScreenRect& dest, Color tint, Vec2 tileSize) {
    std::string scratch;
    std::string_view sprite = Resolve(render.GetAtlas(), name, scratch);
    // A tile size without a positive width and height means one picture stretched over the whole
    // area.
    if (tileSize.x <= 0 || tileSize.y <= 0) {
        render.DrawSpriteScreen(sprite, dest, tint);
        return;
    }
    // The last column and row are squeezed to end at the image's edge.
    int columns = static_cast<int>(std::ceil(dest.w / tileSize.x));
    int rows = static_cast<int>(std::ceil(dest.h / tileSize.y));
    // Multiplied as long long, because two large int counts could overflow before the comparison.
    // Too many tiles fall back to one stretched picture.
    if (static_cast<long long>(columns) * rows > MaxTiles) {
        render.DrawSpriteScreen(sprite, dest, tint);
        return;
    }
    for (int row = 0; row < rows; ++row) {
        float y = dest.y + tileSize.y * static_cast<float>(row);
        float h = std::min(tileSize.y, dest.y + dest.h - y);
        for (int column = 0; column < columns; ++column) {
            float x = dest.x + tileSize.x * static_cast<float>(column);
            // For a width of 100 and tiles of 32 there are 4 columns, and the last is 100 - 96 = 4
            // wide.
            float w = std::min(tileSize.x, dest.x + dest.w - x);
            render.DrawSpriteScreen(sprite, {x, y, w, h}, tint);
        }
    }
}

void RenderUiPainter::Rect(const ScreenRect& rect, Color color) {
    render.DrawRectScreen(rect, color, true);
}

void RenderUiPainter::FittedText(std::string_view text, std::string_view font, float lineHeight,
                                 const ScreenRect& box, TextAlign align, Color color, int maxLines) {
    const Atlas* atlas = render.GetAtlas();
    const AtlasFont* f = atlas ? atlas->FindFont(font) : nullptr;
    if (!f || f->lineHeight <= 0 || lineHeight <= 0) {
        return; // nothing to measure with: drawing unmeasured text could overrun the box
    }
    const float scale = lineHeight / static_cast<float>(f->lineHeight);
    int lines = static_cast<int>(box.h / lineHeight);
    if (maxLines > 0) {
        lines = std::min(lines, maxLines);
    }
    Text(TextLayout::Fit(*f, text, scale, box.w, std::max(lines, 1)), font, lineHeight, box, align, color);
}

void RenderUiPainter::Text(std::string_view text, std::string_view font, float lineHeight,
                           const ScreenRect& box, TextAlign align, Color color) {
    const Atlas* atlas = render.GetAtlas();
    const AtlasFont* f = atlas ? atlas->FindFont(font) : nullptr;
    float fontLine = f && f->lineHeight > 0 ? static_cast<float>(f->lineHeight) : FallbackLineHeight;
    // A line height of 30 with a font of 10 pixels per line gives a scale of 3.
    float scale = lineHeight / fontLine;
    Vec2 extent = render.MeasureText(font, text, scale);
    // This is the anchor that goes with the alignment: the box's left edge, middle or right edge.
    // The measured width is not needed for it; only the measured height is used, to centre the
    // text vertically.
    float x = box.x;
    if (align == TextAlign::Center) {
        x = box.x + box.w / 2;
    } else if (align == TextAlign::Right) {
        x = box.x + box.w;
    }
    render.DrawTextScreen(font, text, {x, box.y + (box.h - extent.y) / 2}, scale, color, align);
}

} // namespace engine
