#include "game/platforms/TranslateControl.hpp"

namespace game {

namespace {
constexpr float ShuttleSpeed = 2; // world units per second
} // namespace

void TranslateControl::Fields(engine::FieldVisitor& v) {
    v.Field("minX", minX);
    v.Field("maxX", maxX);
}

void TranslateControl::Start() {
    direction = -1;
}

void TranslateControl::FixedUpdate() {
    engine::Transform& tf = GetTransform();
    engine::Vec3 p = tf.Position();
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
