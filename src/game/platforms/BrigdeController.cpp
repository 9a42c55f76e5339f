#include "game/platforms/BrigdeController.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/physics/Collider.hpp"
#include "game/rules/GameFacts.hpp"

namespace game {

namespace {
constexpr float SinkSpeed = 2; // world units per second, along the platform's own down
} // namespace

void BrigdeController::CheckPlacement(engine::PlacementCheck& check) const {
    for (const engine::Collider* c : Object().GetComponents<engine::Collider>()) {
        if (c->IsTrigger()) {
            return;
        }
    }
    check.Problem(Object(), "", "a sinking platform needs a trigger collider to notice the hero");
}

void BrigdeController::FixedUpdate() {
    if (isMove) {
        float dt = static_cast<float>(GetTime().fixedDeltaTime);
        // Scaled by the fixed step, so a step of 0.02 s moves it 0.04 units. In its own space, a
        // tilted platform slides along its tilt.
        GetTransform().Translate({0, -SinkSpeed * dt, 0}, engine::Space::Self);
    }
}

void BrigdeController::OnTriggerEnter(const engine::Contact& contact) {
    if (contact.other->CompareTag(GameFacts::HeroTag)) {
        isMove = true;
    }
}

void BrigdeController::OnTriggerExit(const engine::Contact& contact) {
    if (contact.other->CompareTag(GameFacts::HeroTag)) {
        isMove = false;
    }
}

} // namespace game
