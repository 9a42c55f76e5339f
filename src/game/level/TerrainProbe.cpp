#include "game/level/TerrainProbe.hpp"

#include "engine/core/Scene.hpp"
#include "engine/physics/ChainCollider.hpp"

#include <utility>

namespace game {

namespace {

constexpr const char* WallTag = "wall";

// Whether `point` is inside the closed polygon `loop` (crossings of a ray to the right).
bool Inside(const std::vector<engine::Vec2>& loop, engine::Vec2 point) {
    bool inside = false;
    for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
        const engine::Vec2 a = loop[i];
        const engine::Vec2 b = loop[j];
        if ((a.y > point.y) != (b.y > point.y) &&
            point.x < a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y)) {
            inside = !inside;
        }
    }
    return inside;
}

} // namespace

TerrainProbe::TerrainProbe(const engine::Scene& scene) {
    for (const auto& object : scene.Objects()) {
        if (object->Removed() || !object->CompareTag(WallTag)) {
            continue;
        }
        const engine::Transform& tf = object->GetTransform();
        if (const auto* chain = object->GetComponent<engine::ChainCollider>();
            chain && !chain->IsTrigger() && chain->loop && chain->points.size() > 2) {
            Loop loop;
            loop.hole = chain->hole;
            for (const engine::Vec2 p : chain->points) {
                loop.points.push_back(tf.TransformPoint({p.x, p.y, 0}).XY());
            }
            loops.push_back(std::move(loop));
        }
    }
}

bool TerrainProbe::Solid(engine::Vec2 point) const {
    // Outlines nest: a hollow's edge takes back what the outline around it fills.
    int depth = 0;
    for (const Loop& loop : loops) {
        if (Inside(loop.points, point)) {
            depth += loop.hole ? -1 : 1;
        }
    }
    return depth > 0;
}

} // namespace game
