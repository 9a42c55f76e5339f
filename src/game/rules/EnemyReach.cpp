#include "game/rules/EnemyReach.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"

#include <algorithm>

namespace game {

EnemyReach::Box EnemyReach::BodyBox(const engine::GameObject& object) {
    engine::Vec2 low;
    engine::Vec2 high;
    if (const auto* circle = object.GetComponent<engine::CircleCollider>()) {
        low = circle->offset - engine::Vec2{circle->radius, circle->radius};
        high = circle->offset + engine::Vec2{circle->radius, circle->radius};
    } else if (const auto* box = object.GetComponent<engine::BoxCollider>()) {
        low = box->offset - box->size * 0.5f;
        high = box->offset + box->size * 0.5f;
    }
    // Through the object's pose, so a turned or scaled body is boxed where it really is.
    const engine::Transform& tf = object.GetTransform();
    Box out{tf.TransformPoint({low.x, low.y, 0}).XY(), tf.TransformPoint({low.x, low.y, 0}).XY()};
    for (engine::Vec2 corner : {engine::Vec2{high.x, low.y}, engine::Vec2{low.x, high.y}, high}) {
        const engine::Vec2 p = tf.TransformPoint({corner.x, corner.y, 0}).XY();
        out.min = {std::min(out.min.x, p.x), std::min(out.min.y, p.y)};
        out.max = {std::max(out.max.x, p.x), std::max(out.max.y, p.y)};
    }
    return out;
}

EnemyReach::Box EnemyReach::WalkStrip(const Box& body, float x, float low, float high) {
    const float left = std::min(low, high);
    const float right = std::max(low, high);
    return {{left + body.min.x - x, body.min.y}, {right + body.max.x - x, body.max.y}};
}

} // namespace game
