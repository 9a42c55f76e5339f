#pragma once

#include "engine/render/TextAlign.hpp"
#include "engine/ui/UiElement.hpp"

#include <string>

namespace engine {

// A text label in a bitmap font of the atlas, centred vertically in the element and placed against
// its left edge, middle or right edge. Lines break at '\n'.
class UiText : public UiElement {
public:
    FERNHOP_COMPONENT(UiText)

    std::string text;
    std::string font = "bold";
    // The height of a line in logical pixels, before the layout scale.
    float fontSize = 30;
    Color color = Color::White();
    TextAlign alignment = TextAlign::Center;
    // Text from outside the game (an update offer) is kept inside the element: wrapped, cut to
    // the lines it holds (and to maxLines when above 0), without what the font cannot draw.
    bool fit = false;
    int maxLines = 0;

    void Fields(FieldVisitor& visitor) override;
    void Draw(UiPainter& painter) override;
};

} // namespace engine
