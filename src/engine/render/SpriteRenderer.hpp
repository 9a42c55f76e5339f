#pragma once

#include "engine/render/Renderer.hpp"

#include <string>

namespace engine {

// Draws one atlas sprite at its object: pivot at the object's position, size from the sprite's pixels
// and the object's scale, turned about z, mirrored by a half turn about y or a negative scale.
class SpriteRenderer : public Renderer {
public:
    FERNHOP_COMPONENT(SpriteRenderer)

    enum class DrawMode { Simple = 0, Tiled = 1 };

    std::string sprite;
    Color color;
    std::string sortingLayer = "Default";
    int orderInLayer = 0;
    bool flipX = false;
    bool flipY = false;
    bool visible = true;
    DrawMode drawMode = DrawMode::Simple;
    // Tiled mode: the area covered, in world units before the object's scale.
    Vec2 size{1, 1};

    void Fields(FieldVisitor& visitor) override;
    void Submit(DrawQueue& queue) override;
};

} // namespace engine
