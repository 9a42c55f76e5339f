/*
 * Moves its object back and forth by a fixed distance per physics step, turning it round whenever
 * its world x is at or beyond a bound.
 */
#include "game/platforms/TranslateControl.hpp"

#include "engine/core/PlacementCheck.hpp"

namespace game {

namespace {
constexpr float JumpTolerance = 0.01f; // world units a placement may miss its bounds by unseen
constexpr float ShuttleSpeed = 2;      // world units per second
} // namespace

void TranslateControl::Fields(engine::FieldVisitor& v) {
    v.Field("minX", minX);
    v.Field("maxX", maxX);
}

void TranslateControl::CheckPlacement(engine::PlacementCheck& check) const {
    float x = GetTransform().Position().x;
    // Tested first, because with swapped bounds nearly any x would count as outside and get the
    // wrong message.
    if (minX > maxX) {
        check.Problem(Object(), "minX", "minX is right of maxX");
    } else if (x < minX - JumpTolerance || x > maxX + JumpTolerance) {
        check.Problem(Object(), "minX",
                      "the shuttle stands outside minX ... maxX and would jump to a bound on its first step");
    }
}

void TranslateControl::Start() {
    direction = -1;
}

void TranslateControl::FixedUpdate() {
    engine::Transform& tf = GetTransform();
    engine::Vec3 p = tf.Position();
    // The last move may have overshot, so the turn starts from the bound itself. With maxX at 5
    // and steps of 0.02 s, 4.98 moves to 5.02; the next step puts it back to 5, flips direction
    // from -1 to +1 and moves it to 4.96.
    float x = engine::Clamp(p.x, minX, maxX);
    if (x != p.x) {
        tf.SetPosition(engine::Vec3{x, p.y, p.z});
    }
    if (x >= maxX || x <= minX) {
        direction = -direction;
    }
    float dt = static_cast<float>(GetTime().fixedDeltaTime);
    tf.Translate({-ShuttleSpeed * static_cast<float>(direction) * dt, 0, 0}, engine::Space::Self);
}

} // namespace game
