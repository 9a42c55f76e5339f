#include "game/platforms/SpringController.hpp"

#include "engine/core/Scene.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/player/PlayerController.hpp"
#include "game/rules/GameFacts.hpp"
#include "game/rules/PlacementRules.hpp"

namespace game {

namespace {
constexpr float SquashMin = 0.7f;        // vertical scale at which the pad throws
constexpr float SquashStep = 0.1f;       // vertical scale lost per frame while squashing
constexpr float ThrowForce = 800;        // force units, upwards, for one physics step
constexpr double NormalScaleDelay = 0.5; // s after the hero leaves until the pad is restored
} // namespace

void SpringController::CheckPlacement(engine::PlacementCheck& check) const {
    PlacementRules::NoBridgeInside(Object(), check, "scales");
}

void SpringController::Methods(engine::MethodList& m) {
    m.Add("NormalScale", [this] { NormalScale(); });
}

void SpringController::Start() {
    player = GetScene().FindObjectOfType<PlayerController>();
}

void SpringController::Update() {
    if (!isSpring) {
        return;
    }
    engine::Transform& tf = GetTransform();
    engine::Vec3 s = tf.LocalScale();
    s.y = engine::Clamp(s.y, SquashMin, 1) - SquashStep;
    if (s.y <= SquashMin) {
        isSpring = false;
        s.y = 1;
        if (player && player->playerRigid) {
            player->playerRigid->AddForce({0, ThrowForce});
        }
    }
    tf.SetLocalScale(s);
}

void SpringController::OnCollisionEnter(const engine::Contact& contact) {
    if (contact.other->CompareTag(GameFacts::HeroTag)) {
        isSpring = true;
    }
}

void SpringController::OnCollisionExit(const engine::Contact& contact) {
    if (contact.other->CompareTag(GameFacts::HeroTag)) {
        isSpring = false;
        Invoke("NormalScale", NormalScaleDelay, [this] { NormalScale(); });
    }
}

void SpringController::NormalScale() {
    GetTransform().SetLocalScale({1, 1, 1});
}

} // namespace game
