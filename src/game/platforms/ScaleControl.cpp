#include "game/platforms/ScaleControl.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "game/rules/PlacementRules.hpp"

namespace game {

namespace {
constexpr float GrowStep = 0.006f; // horizontal scale gained per frame (not per second)
} // namespace

void ScaleControl::Fields(engine::FieldVisitor& v) {
    v.Field("scaleMin", scaleMin);
    v.Field("scaleMax", scaleMax);
}

void ScaleControl::CheckPlacement(engine::PlacementCheck& check) const {
    float x = GetTransform().LocalScale().x;
    if (scaleMin > scaleMax) {
        check.Problem(Object(), "scaleMin", "scaleMin is above scaleMax");
    } else if (x > scaleMin && x < scaleMax) {
        check.Problem(Object(), "scaleMin",
                      "the platform's scale starts strictly between scaleMin and scaleMax, so it never "
                      "stretches: start it at one of its bounds");
    }
    PlacementRules::NoBridgeInside(Object(), check, "scales");
}

void ScaleControl::Update() {
    engine::Transform& tf = GetTransform();
    engine::Vec3 s = tf.LocalScale();
    if (s.x <= scaleMin) {
        increment = GrowStep;
    }
    if (s.x >= scaleMax) {
        increment = INCREMENT;
    }
    if (increment != 0) {
        // The bounds are tested before the step, so the scale may pass one by less than a step:
        // with scaleMax at 1, 0.998 grows to 1.004 and the next frame shrinks it to 1.
        s.x += increment;
        tf.SetLocalScale(s);
    }
}

} // namespace game
