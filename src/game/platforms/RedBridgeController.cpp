#include "game/platforms/RedBridgeController.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace game {

namespace {
constexpr float AlphaLow = -0.2f;  // opacity at which fading out turns to fading in
constexpr float AlphaHigh = 1.2f;  // opacity at which fading in turns to fading out
constexpr float FadeRate = -0.8f;  // opacity per second, times the direction
constexpr float SolidAbove = 0.3f; // opacity above which the platform can be stood on
} // namespace

void RedBridgeController::Fields(engine::FieldVisitor& v) {
    v.Field("timeDelay", timeDelay);
}

void RedBridgeController::CheckPlacement(engine::PlacementCheck& check) const {
    if (!GetComponent<engine::SpriteRenderer>()) {
        check.Problem(Object(), "", "a fading platform needs a SpriteRenderer on its object");
    }
    if (!GetComponent<engine::BoxCollider>()) {
        check.Problem(Object(), "", "a fading platform needs a BoxCollider on its object");
    }
}

void RedBridgeController::Start() {
    sr = GetComponent<engine::SpriteRenderer>();
    myCollider = GetComponent<engine::BoxCollider>();
}

void RedBridgeController::Update() {
    alpha = engine::Clamp(alpha, AlphaLow, AlphaHigh);
    float dt = static_cast<float>(GetTime().deltaTime);
    if (timeDelay > 0) {
        timeDelay -= dt;
        return;
    }
    alpha += dt * static_cast<float>(direction) * FadeRate;
    if (sr) {
        sr->color = engine::Color{1, 1, 1, alpha};
    }
    if (alpha <= AlphaLow || alpha >= AlphaHigh) {
        direction = -direction;
    }
    if (myCollider) {
        myCollider->SetTrigger(alpha <= SolidAbove);
    }
}

} // namespace game
