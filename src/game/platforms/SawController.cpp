#include "game/platforms/SawController.hpp"

#include "engine/core/Scene.hpp"
#include "game/enemies/EnemyContact.hpp"
#include "game/enemies/EnemyPlacement.hpp"
#include "game/player/PlayerController.hpp"
#include "game/rules/HazardPlacement.hpp"

namespace game {

namespace {
constexpr float SpinSpeed = -500; // degrees per second about z: clockwise
constexpr int Knockback = -1;     // the hero is always thrown towards -x
} // namespace

void SawController::CheckPlacement(engine::PlacementCheck& check) const {
    EnemyPlacement::CheckHero(check, Object());
    HazardPlacement::CheckTrigger(check, Object(), "saw");
}

void SawController::Start() {
    player = EnemyContact::FindHero(Object());
}

void SawController::Update() {
    const float dt = static_cast<float>(GetTime().deltaTime);
    engine::Transform& tf = GetTransform();
    tf.SetRotation(tf.Rotation() * engine::Quat::AngleAxis(SpinSpeed * dt, {0, 0, 1}));
}

void SawController::OnTriggerEnter(const engine::Contact& contact) {
    // A contact in the very first physics step can come before Start.
    if (!player) {
        player = EnemyContact::FindHero(Object());
    }
    if (player && EnemyContact::IsHittableHero(contact) && !player->IsUnDying()) {
        player->Bleed(Knockback);
    }
}

} // namespace game
