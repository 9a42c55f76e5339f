/*
 * Draws a picture element into the rectangle of the last layout, as a plain colour or as a sprite
 * stretched, fitted or tiled. Draw picks the tint and DrawTinted does the painting, so a subclass
 * can reuse it with a tint of its own.
 */
#include "engine/ui/UiImage.hpp"

#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiPainter.hpp"

#include <algorithm>

namespace engine {

void UiImage::Fields(FieldVisitor& visitor) {
    UiElement::Fields(visitor);
    visitor.Field("sprite", sprite);
    visitor.Field("color", color);
    visitor.Field("preserveAspect", preserveAspect);
    visitor.Field("tiled", tiled);
    visitor.Field("tileScale", tileScale);
}

void UiImage::Draw(UiPainter& painter) {
    Color tint = color;
    // A held button on the same object shades the colour but leaves the opacity alone.
    if (const UiButton* button = GetComponent<UiButton>(); button && button->IsHeld()) {
        float shade = button->pressedShade;
        tint = {tint.r * shade, tint.g * shade, tint.b * shade, tint.a};
    }
    DrawTinted(painter, tint);
}

void UiImage::DrawTinted(UiPainter& painter, Color tint) {
    ScreenRect dest = Rect();
    if (tint.a <= 0 || dest.w <= 0 || dest.h <= 0) {
        return;
    }
    if (sprite.empty()) {
        painter.Rect(dest, tint);
        return;
    }
    Vec2 tile;
    std::optional<Vec2> pixels = painter.SpriteSize(sprite);
    // Without a known size the sprite is still passed on, over the whole rectangle.
    if (pixels && pixels->x > 0 && pixels->y > 0) {
        if (tiled) {
            tile = {pixels->x * tileScale * LayoutScale().x, pixels->y * tileScale * LayoutScale().y};
        } else if (preserveAspect) {
            // A 100×50 sprite in a 300×300 element gets fit 3: 300×150, set 75 down.
            float fit = std::min(dest.w / pixels->x, dest.h / pixels->y);
            Vec2 shown{pixels->x * fit, pixels->y * fit};
            dest = {dest.x + (dest.w - shown.x) / 2, dest.y + (dest.h - shown.y) / 2, shown.x, shown.y};
        }
    }
    painter.Sprite(sprite, dest, tint, tile);
}

} // namespace engine
