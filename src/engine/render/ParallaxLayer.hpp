#pragma once

#include "engine/render/Renderer.hpp"

#include <string>

namespace engine {

// A background strip: one sprite repeated across the whole view width, shifted with the camera by
// `factor` (0 stays put in the world, 1 moves with the camera as if infinitely far).
class ParallaxLayer : public Renderer {
public:
    FERNHOP_COMPONENT(ParallaxLayer)

    std::string sprite;
    float factor = 0.5f;
    float factorY = 0;
    Color color;
    std::string sortingLayer = "Background";
    int orderInLayer = 0;

    void Fields(FieldVisitor& visitor) override;
    void Submit(DrawQueue& queue) override;
};

} // namespace engine
