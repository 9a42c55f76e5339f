#include "game/platforms/Translate.hpp"

#include "engine/core/PlacementCheck.hpp"

namespace game {

namespace {
constexpr float JumpTolerance = 0.01f; // world units a placement may miss its bounds by unseen
constexpr float RiseSpeed = 0.66f;     // world units per second, from the lowest height up
constexpr float SinkSpeed = 0.46f;     // world units per second, from the highest height down
} // namespace

void Translate::Fields(engine::FieldVisitor& v) {
    v.Field("minY", minY);
    v.Field("maxY", maxY);
}

void Translate::CheckPlacement(engine::PlacementCheck& check) const {
    float y = GetTransform().Position().y;
    if (minY > maxY) {
        check.Problem(Object(), "minY", "minY is above maxY");
    } else if (y < minY - JumpTolerance || y > maxY + JumpTolerance) {
        check.Problem(Object(), "minY",
                      "the lift stands outside minY ... maxY and would jump to a bound on its first frame");
    } else if (y > minY && y < maxY) {
        check.Problem(Object(), "minY",
                      "the lift starts strictly between minY and maxY, so it never moves: place it at "
                      "one of its bounds");
    }
}

void Translate::Update() {
    engine::Transform& tf = GetTransform();
    engine::Vec3 p = tf.Position();
    float y = engine::Clamp(p.y, minY, maxY);
    if (y != p.y) {
        tf.SetPosition(engine::Vec3{p.x, y, p.z});
    }
    if (y <= minY) {
        speed = RiseSpeed;
        direction = -direction;
    }
    if (y >= maxY) {
        speed = SinkSpeed;
        direction = -direction;
    }
    float dt = static_cast<float>(GetTime().deltaTime);
    tf.Translate({0, static_cast<float>(direction) * speed * dt, 0}, engine::Space::Self);
}

} // namespace game
