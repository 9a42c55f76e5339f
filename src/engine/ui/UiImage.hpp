#pragma once

#include "engine/ui/UiElement.hpp"

#include <string>

namespace engine {

// A picture from the atlas stretched over the element, tinted by `color` (its alpha is the opacity).
// Without a sprite it is a plain rectangle of `color`. It stops presses unless told otherwise.
// A sprite of the atlas with numbered frames may be named without the number: its first frame shows.
class UiImage : public UiElement {
public:
    FERNHOP_COMPONENT(UiImage)

    std::string sprite;
    Color color = Color::White();
    // Keeps the sprite's proportions, centred in the element.
    bool preserveAspect = false;
    // Repeats the sprite at its own size (times the layout scale) instead of stretching it.
    bool tiled = false;
    // Atlas pixels to logical pixels for a tiled sprite.
    float tileScale = 1;

    UiImage() { blocksPointer = true; }

    void Fields(FieldVisitor& visitor) override;
    void Draw(UiPainter& painter) override;

protected:
    void DrawTinted(UiPainter& painter, Color tint);
};

} // namespace engine
