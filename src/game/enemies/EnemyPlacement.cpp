#include "game/enemies/EnemyPlacement.hpp"

#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/ChainCollider.hpp"
#include "game/player/PlayerController.hpp"
#include "game/rules/EnemyReach.hpp"

#include <string>

namespace game {

namespace {

// `length` is the squared length, so the dot product over it is the share of the way from a to b,
// clamped to stay on the segment. For p (13, 4), a (0, 0) and b (10, 0), 130 / 100 is cut to 1 and
// the distance is 5, measured from b. A zero-length segment counts as point a, which avoids
// dividing by zero.
float DistanceToSegment(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b) {
    const engine::Vec2 ab = b - a;
    const float length = ab.SqrMagnitude();
    const float t = length > 0 ? engine::Clamp(engine::Vec2::Dot(p - a, ab) / length, 0.0f, 1.0f) : 0.0f;
    return engine::Vec2::Distance(p, a + ab * t);
}

} // namespace

void EnemyPlacement::CheckHero(engine::PlacementCheck& check, const engine::GameObject& enemy) {
    if (enemy.GetScene().FindObjectOfType<PlayerController>(true) == nullptr) {
        check.Problem(enemy, "", "the scene has no hero (PlayerController) for this enemy to find");
    }
}

void EnemyPlacement::CheckTriggerBox(engine::PlacementCheck& check, const engine::GameObject& enemy,
                                     std::string_view what) {
    const auto* box = enemy.GetComponent<engine::BoxCollider>();
    if (box == nullptr) {
        check.Problem(enemy, "", "has no box collider of its own");
    } else if (!box->IsTrigger()) {
        check.Problem(enemy, "",
                      "its box collider must be a trigger: the " + std::string(what) +
                          " feels trigger contacts only");
    }
}

void EnemyPlacement::CheckRange(engine::PlacementCheck& check, const engine::GameObject& enemy,
                                std::string_view field, float low, float high) {
    // Negated instead of testing low >= high, so a NaN bound is reported too.
    if (!(low < high)) {
        check.Problem(enemy, field,
                      "the range " + std::to_string(low) + " to " + std::to_string(high) +
                          " is empty, so the enemy turns on every frame and never walks");
    }
}

bool EnemyPlacement::Reaches(const engine::GameObject& wall, engine::Vec2 centre, float reach) {
    if (const auto* chain = wall.GetComponent<engine::ChainCollider>()) {
        const engine::Transform& tf = wall.GetTransform();
        const std::size_t n = chain->points.size();
        // Four points give segments 0-1, 1-2 and 2-3; a loop adds 3-0 through the modulo. A
        // two-point loop would only repeat its one segment.
        for (std::size_t i = 0; i + 1 < n || (chain->loop && n > 2 && i < n); ++i) {
            const engine::Vec2 a = tf.TransformPoint({chain->points[i].x, chain->points[i].y, 0}).XY();
            const engine::Vec2 b =
                tf.TransformPoint({chain->points[(i + 1) % n].x, chain->points[(i + 1) % n].y, 0}).XY();
            if (DistanceToSegment(centre, a, b) <= reach) {
                return true;
            }
        }
    }
    if (wall.GetComponent<engine::BoxCollider>() != nullptr) {
        const EnemyReach::Box box = EnemyReach::BodyBox(wall);
        // A centre inside the box clamps to itself, which makes the distance 0.
        const engine::Vec2 nearest{engine::Clamp(centre.x, box.min.x, box.max.x),
                                   engine::Clamp(centre.y, box.min.y, box.max.y)};
        if (engine::Vec2::Distance(centre, nearest) <= reach) {
            return true;
        }
    }
    return false;
}

} // namespace game
