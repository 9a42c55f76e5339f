#include "game/enemies/BeeMonsterControl.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/enemies/DeathFall.hpp"
#include "game/enemies/EnemyContact.hpp"
#include "game/enemies/EnemyOrientation.hpp"
#include "game/enemies/EnemyPlacement.hpp"
#include "game/enemies/StompProbe.hpp"
#include "game/player/PlayerController.hpp"

#include <cstdint>

namespace game {

namespace {
constexpr float HomingGrowth = 0.00003f; // share of the remaining distance added per frame step
constexpr float ProbeHeight = 0.65f;     // units above its origin where its stomp rays start
constexpr float ProbeLength = 0.005f;    // units each ray reaches upward
} // namespace

void BeeMonsterControl::Fields(engine::FieldVisitor& v) {
    v.Field("playerLayer", playerLayer);
}

void BeeMonsterControl::CheckPlacement(engine::PlacementCheck& check) const {
    EnemyPlacement::CheckHero(check, Object());
    EnemyPlacement::CheckTriggerBox(check, Object(), "bee");
    if (playerLayer == 0) {
        check.Problem(Object(), "playerLayer", "is 0, so the bee can never be stomped");
    }
}

void BeeMonsterControl::Start() {
    player = EnemyContact::FindHero(Object());
    gameControl = EnemyContact::FindGameController(Object());
}

void BeeMonsterControl::FixedUpdate() {
    if (isDie) {
        return;
    }
    // It flies by having its position set.
    EnemyContact::HoldStill(GetComponent<engine::Rigidbody>());
}

void BeeMonsterControl::Update() {
    engine::Transform& tf = GetTransform();
    if (!isDie && player != nullptr) {
        incre += HomingGrowth;
        const engine::Vec3 from = tf.Position();
        const engine::Vec3 to = player->GetTransform().Position();
        const float t = engine::Clamp(incre, 0.0f, 1.0f);
        const engine::Vec3 at = from + (to - from) * t;
        tf.SetPosition(at);
        tf.SetRotation(at.x > to.x ? engine::Quat::Identity() : EnemyOrientation::HalfTurnRotation);
    }
    // Cast dying or not; only a living bee can be stomped.
    isRaycast = StompProbe::CastBand(GetScene().System<engine::PhysicsWorld>(), tf.Position(),
                                     static_cast<std::uint32_t>(playerLayer), ProbeHeight, ProbeLength);
    if (StompProbe::Stomps(isRaycast, isDie, player)) {
        isDie = true;
        Die();
        player->KillBoss();
    }
}

void BeeMonsterControl::OnTriggerEnter(const engine::Contact& contact) {
    // A bee released onto the hero meets him in the physics step before its first frame step.
    if (player == nullptr) {
        player = EnemyContact::FindHero(Object());
    }
    EnemyContact::ShotHit(contact, gameControl, GetTransform(), [this] { Die(); });
    if (EnemyContact::IsHittableHero(contact) && player != nullptr) {
        player->Bleed(1);
    }
}

void BeeMonsterControl::Die() {
    isDie = true;
    DeathFall fall;
    fall.animation = DeathFall::DieAnimation::none;
    fall.collider = GetComponent<engine::BoxCollider>();
    fall.Run(*this, nullptr);
}

} // namespace game
