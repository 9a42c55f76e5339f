#pragma once

#include "engine/render/Renderer.hpp"
#include "engine/render/TextAlign.hpp"

#include <string>

namespace engine {

// A text label in the world, drawn in an atlas font, centred vertically on its object.
class TextRenderer : public Renderer {
public:
    FERNHOP_COMPONENT(TextRenderer)

    std::string text;
    std::string font = "default";
    Color color;
    float size = 0.5f; // world units: the height of one line
    TextAlign alignment = TextAlign::Center;
    std::string sortingLayer = "Foreground";
    int orderInLayer = 0;

    void Fields(FieldVisitor& visitor) override;
    void Submit(DrawQueue& queue) override;
};

} // namespace engine
