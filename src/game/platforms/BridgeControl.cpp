#include "game/platforms/BridgeControl.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "game/rules/PlacementRules.hpp"

#include <array>
#include <cmath>

namespace game {

namespace {

constexpr float FirstStep = 0.015f;   // progress of the first step when the scene sets none
constexpr float CoincideSqr = 1e-10f; // squared world units: positions this close are the same
constexpr float FarStep = 0.014f;     // progress per step beyond the table's last band

struct Band {
    float below; // world units of horizontal distance to the nearer end, strictly below
    float step;  // progress per physics step
};
constexpr std::array<Band, 10> Bands{{{0.25f, 0.003f},
                                      {0.5f, 0.0045f},
                                      {0.75f, 0.006f},
                                      {1.0f, 0.007f},
                                      {1.25f, 0.008f},
                                      {1.5f, 0.009f},
                                      {1.75f, 0.01f},
                                      {2.0f, 0.011f},
                                      {2.25f, 0.012f},
                                      {2.5f, 0.013f}}};

} // namespace

float BridgeControl::StepFor(float d) {
    for (const Band& b : Bands) {
        if (d < b.below) {
            return b.step;
        }
    }
    return FarStep;
}

void BridgeControl::Fields(engine::FieldVisitor& v) {
    v.Field("startPos", startPos);
    v.Field("endPos", endPos);
    v.Field("incre", incre);
}

void BridgeControl::CheckPlacement(engine::PlacementCheck& check) const {
    PlacementRules::Required(Object(), startPos, "startPos", check);
    PlacementRules::Required(Object(), endPos, "endPos", check);
}

void BridgeControl::Start() {
    // Without both anchors there is no swing; the platform stays where it was placed.
    ready = startPos && endPos;
    if (!ready) {
        return;
    }
    startPoint = startPos->GetTransform().Position();
    endPoint = endPos->GetTransform().Position();
    if (incre == 0) {
        incre = FirstStep;
    }
}

void BridgeControl::FixedUpdate() {
    if (!ready) {
        return;
    }
    engine::Transform& tf = GetTransform();
    increment += incre;
    float t = engine::Clamp(increment, 0, 1);
    engine::Vec3 p = startPoint + (endPoint - startPoint) * t;
    p.y += height * std::sin(engine::Pi * t);
    currentPoint = p;
    tf.SetPosition(p);

    engine::Vec3 at = tf.Position();
    if ((at - endPoint).SqrMagnitude() < CoincideSqr) {
        increment = 0;
        endPoint = startPoint;
        startPoint = at;
    }
    float d = std::min(std::fabs(endPoint.x - at.x), std::fabs(startPoint.x - at.x));
    incre = StepFor(d);
}

} // namespace game
