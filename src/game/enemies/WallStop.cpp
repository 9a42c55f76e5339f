#include "game/enemies/WallStop.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/ChainCollider.hpp"
#include "game/rules/EnemyReach.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

namespace {
constexpr float ContactSkin = 0.01f; // units within which a side counts as touching
constexpr float BandShare = 0.25f;   // of the stop's height, left out at its top and at its bottom

using Box = EnemyReach::Box;

// Whether the segment a-b passes through (or touches) `box`: the segment clipped to each slab.
bool Crosses(engine::Vec2 a, engine::Vec2 b, const Box& box) {
    float enter = 0;
    float leave = 1;
    const engine::Vec2 d = b - a;
    const float start[2] = {a.x, a.y};
    const float step[2] = {d.x, d.y};
    const float low[2] = {box.min.x, box.min.y};
    const float high[2] = {box.max.x, box.max.y};
    for (int axis = 0; axis < 2; ++axis) {
        if (std::fabs(step[axis]) < 1e-9f) {
            if (start[axis] < low[axis] || start[axis] > high[axis]) {
                return false;
            }
            continue;
        }
        float t0 = (low[axis] - start[axis]) / step[axis];
        float t1 = (high[axis] - start[axis]) / step[axis];
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) {
            return false;
        }
    }
    return true;
}

bool Meets(const engine::GameObject& wall, const Box& band) {
    if (const auto* chain = wall.GetComponent<engine::ChainCollider>(); chain && !chain->IsTrigger()) {
        const engine::Transform& tf = wall.GetTransform();
        const std::size_t n = chain->points.size();
        for (std::size_t i = 0; i + 1 < n || (chain->loop && n > 2 && i < n); ++i) {
            const engine::Vec2 a = tf.TransformPoint({chain->points[i].x, chain->points[i].y, 0}).XY();
            const engine::Vec2& next = chain->points[(i + 1) % n];
            const engine::Vec2 b = tf.TransformPoint({next.x, next.y, 0}).XY();
            if (Crosses(a, b, band)) {
                return true;
            }
        }
    }
    if (const auto* box = wall.GetComponent<engine::BoxCollider>(); box && !box->IsTrigger()) {
        const Box other = EnemyReach::BodyBox(wall);
        return other.min.x <= band.max.x && band.min.x <= other.max.x && other.min.y <= band.max.y &&
               band.min.y <= other.max.y;
    }
    return false;
}
} // namespace

void WallStop::CheckPlacement(engine::PlacementCheck& check) const {
    if (Object().GetComponent<engine::BoxCollider>() == nullptr) {
        check.Problem(Object(), "", "has no box collider of its own, so it turns nothing");
        return;
    }
    // A side touches the terrain when a wall's outline comes into the stop's box or against either
    // side, along the middle of its height: the floor it stands on (or a ceiling over it) only meets
    // its bottom (or top).
    const Box body = EnemyReach::BodyBox(Object());
    const float band = (body.max.y - body.min.y) * BandShare;
    const Box sides{{body.min.x - ContactSkin, body.min.y + band},
                    {body.max.x + ContactSkin, body.max.y - band}};
    for (const auto& other : GetScene().Objects()) {
        if (other.get() != &Object() && other->CompareTag("wall") && Meets(*other, sides)) {
            return;
        }
    }
    const float x = (body.min.x + body.max.x) / 2;
    check.Problem(
        Object(), "x",
        "at x " + std::to_string(x) +
            " the stop stands in open air: neither its left nor its right side touches the terrain or "
            "another "
            "wall-tagged solid, so the hero meets a wall he cannot see; centre it on a wall's face, "
            "half inside the terrain, or use the visible \"StopPost\" template there");
}

} // namespace game
