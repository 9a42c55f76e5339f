/*
 * Publishes a sprite's settings to a field visitor and, on each Submit, packs them with the
 * object's transform into one sprite entry on the draw queue.
 */
#include "engine/render/SpriteRenderer.hpp"

#include "engine/render/DrawQueue.hpp"

namespace engine {

void SpriteRenderer::Fields(FieldVisitor& visitor) {
    visitor.Field("sprite", sprite);
    visitor.Field("color", color);
    visitor.Field("sortingLayer", sortingLayer);
    visitor.Field("orderInLayer", orderInLayer);
    visitor.Field("flipX", flipX);
    visitor.Field("flipY", flipY);
    visitor.Field("visible", visible);
    visitor.Field("drawMode", drawMode);
    visitor.Field("size", size);
}

void SpriteRenderer::Submit(DrawQueue& queue) {
    if (!visible) {
        return;
    }
    SpriteStyle style;
    style.color = color;
    style.layer = queue.LayerIndex(sortingLayer);
    style.order = orderInLayer;
    style.flipX = flipX;
    style.flipY = flipY;
    // In Simple mode tiledSize keeps its default, so the size field matters only when tiling.
    if (drawMode == DrawMode::Tiled) {
        style.tiledSize = size;
    }
    queue.Sprite(sprite, SpritePose::Of(GetTransform()), style);
}

} // namespace engine
