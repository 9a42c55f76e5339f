#include "game/rules/RotateControl.hpp"

#include "game/rules/PlacementRules.hpp"

namespace game {

namespace {
constexpr float SpinRate = 1000;       // degrees per second, counter-clockwise
constexpr float RockRate = 30;         // degrees per second, times the direction
constexpr float RockHalfPeriod = 0.6f; // s between reversals after the first
} // namespace

void RotateControl::Fields(engine::FieldVisitor& v) {
    v.Field("isNormal", isNormal);
}

void RotateControl::CheckPlacement(engine::PlacementCheck& check) const {
    PlacementRules::NoBridgeInside(Object(), check, "rotates");
}

void RotateControl::Start() {
    direction = 1;
}

void RotateControl::Update() {
    float dt = static_cast<float>(GetTime().deltaTime);
    float degrees = 0;
    if (isNormal) {
        degrees = SpinRate * dt;
    } else {
        if (timeDirection >= 0) {
            timeDirection -= dt;
        } else {
            direction = -direction;
            timeDirection = RockHalfPeriod;
        }
        degrees = RockRate * static_cast<float>(direction) * dt;
    }
    engine::Transform& tf = GetTransform();
    tf.SetLocalRotation(tf.LocalRotation() * engine::Quat::AngleAxis(degrees, {0, 0, 1}));
}

} // namespace game
