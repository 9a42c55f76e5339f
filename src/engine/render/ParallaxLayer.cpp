/*
 * Queues one wide tiled sprite that spans the view's width wherever the camera is. Submit shifts
 * the strip by a share of the camera's centre, snaps its left edge to a whole tile and hands the
 * result to the queue in one call.
 */
#include "engine/render/ParallaxLayer.hpp"

#include "engine/render/Atlas.hpp"
#include "engine/render/DrawQueue.hpp"

#include <cmath>

namespace engine {

void ParallaxLayer::Fields(FieldVisitor& visitor) {
    visitor.Field("sprite", sprite);
    visitor.Field("factor", factor);
    visitor.Field("factorY", factorY);
    visitor.Field("color", color);
    visitor.Field("sortingLayer", sortingLayer);
    visitor.Field("orderInLayer", orderInLayer);
}

void ParallaxLayer::Submit(DrawQueue& queue) {
    const Atlas* atlas = queue.GetAtlas();
    const AtlasSprite* s = atlas ? atlas->FindSprite(sprite) : nullptr;
    if (!s || s->rect.w <= 0 || s->rect.h <= 0) {
        // The queue reports the missing name once.
        queue.Sprite(sprite, {}, {});
        return;
    }
    const CameraView& view = queue.View();
    const Vec3 scale = GetTransform().LossyScale();
    const float sx = std::fabs(scale.x);
    const float sy = std::fabs(scale.y);
    const float tileW = s->rect.w / atlas->PixelsPerUnit() * sx;
    if (tileW <= 1e-4f || sy <= 1e-6f) {
        return;
    }
    const Vec3 position = GetTransform().Position();
    const float originX = position.x + view.centre.x * factor;
    const float y = position.y + view.centre.y * factorY;
    const float halfWidth = view.orthographicSize * view.Aspect();
    const float left = view.centre.x - halfWidth;
    // The last tile edge at or left of the view: with originX 3, left -8 and tileW 5, floor(-2.2)
    // is -3, so start is -12. The two spare tiles in areaW make up for this step back.
    const float start = originX + std::floor((left - originX) / tileW) * tileW;
    const float areaW = 2 * halfWidth + 2 * tileW;
    const float fx = s->pivotX / s->rect.w;

    SpritePose pose;
    pose.position = {start + fx * areaW, y};
    pose.axisX = {sx, 0};
    pose.axisY = {0, sy};
    SpriteStyle style;
    style.color = color;
    style.layer = queue.LayerIndex(sortingLayer);
    style.order = orderInLayer;
    // Divided by sx because the pose's axisX scales the width by it again.
    style.tiledSize = {areaW / sx, s->rect.h / atlas->PixelsPerUnit()};
    queue.Sprite(sprite, pose, style);
}

} // namespace engine
