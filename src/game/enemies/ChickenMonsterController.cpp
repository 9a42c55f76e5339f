#include "game/enemies/ChickenMonsterController.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Animator.hpp"
#include "game/enemies/DeathFall.hpp"
#include "game/enemies/EnemyContact.hpp"
#include "game/enemies/EnemyOrientation.hpp"
#include "game/enemies/EnemyPlacement.hpp"
#include "game/enemies/StompProbe.hpp"
#include "game/player/PlayerController.hpp"

#include <cstdint>

namespace game {

namespace {
constexpr float WalkSpeed = 0.8f; // units per second along its own left
constexpr float SightRange = 10;  // units the sight ray reaches
constexpr double AimTime = 0.3;   // s from seeing the hero to stopping
constexpr double LayDelay = 0.5;  // s from stopping to the shot
constexpr double StandTime = 1;   // s from stopping to walking on
} // namespace

void ChickenMonsterController::Fields(engine::FieldVisitor& v) {
    v.Field("maxX", maxX);
    v.Field("minX", minX);
    v.Field("bullet", bullet);
    v.Field("playerLayer", playerLayer);
}

void ChickenMonsterController::CheckPlacement(engine::PlacementCheck& check) const {
    EnemyPlacement::CheckHero(check, Object());
    EnemyPlacement::CheckHas<engine::BoxCollider>(check, Object(), "a box collider");
    EnemyPlacement::CheckRange(check, Object(), "minX", minX, maxX);
    if (bullet.Empty()) {
        check.Problem(Object(), "bullet", "names no template, so the chicken never shoots");
    }
    if (playerLayer == 0) {
        check.Problem(Object(), "playerLayer",
                      "is empty, so the chicken never sees the hero nor feels a stomp");
    }
}

std::vector<EnemyReach::Box> ChickenMonsterController::Reach() const {
    return {WalkStrip(BodyBox(Object()), GetTransform().Position().x, minX, maxX)};
}

void ChickenMonsterController::Start() {
    // The sight looks the way it walks, also when it was placed turned.
    direction = EnemyOrientation::OwnLeft(GetTransform()).x <= 0 ? -1 : 1;
    myAnimator = GetComponent<engine::Animator>();
    myCollider = GetComponent<engine::BoxCollider>();
    body = GetComponent<engine::Rigidbody>();
    playerControl = EnemyContact::FindHero(Object());
    gameControl = EnemyContact::FindGameController(Object());
}

void ChickenMonsterController::FixedUpdate() {
    // It walks by having its position set.
    if (!isDie) {
        EnemyContact::HoldStill(body);
    }
}

void ChickenMonsterController::Update() {
    engine::Transform& tf = GetTransform();
    auto& physics = GetScene().System<engine::PhysicsWorld>();
    const auto mask = static_cast<std::uint32_t>(playerLayer);
    if (!isDie) {
        const engine::Vec3 p = tf.Position();
        isRaycast = static_cast<bool>(
            physics.Raycast({p.x, p.y}, {static_cast<float>(direction), 0}, SightRange, mask));
        isRaycast1 = StompProbe::Cast(physics, p, mask);
    }
    if (StompProbe::Stomps(isRaycast1, isDie, playerControl)) {
        isDie = true;
        Die();
        playerControl->KillBoss();
    }
    if (isRaycast && isMove) {
        StartSequence(FireCo());
    }
    if (isMove) {
        engine::Vec3 p = tf.Position();
        const float x = engine::Clamp(p.x, minX, maxX);
        if (x != p.x) {
            tf.SetPosition(engine::Vec3{x, p.y, p.z});
        }
        EnemyOrientation::MoveAlongOwnLeft(tf, WalkSpeed, static_cast<float>(GetTime().deltaTime));
    }
    const float x = tf.Position().x;
    if (x >= maxX || x <= minX) {
        direction = -direction;
        EnemyOrientation::HalfTurn(tf);
    }
}

engine::Task ChickenMonsterController::FireCo() {
    co_await engine::WaitSeconds(AimTime);
    Fire();
}

void ChickenMonsterController::Fire() {
    // Every sighting frame starts an aim; the first to end fires and the rest find the shot under way.
    if (isFire) {
        return;
    }
    isMove = false;
    isFire = true;
    Invoke("DelayFire", LayDelay, [this] { DelayFire(); });
    SetAnimation("isFire", true);
    Invoke("StopFire", StandTime, [this] { StopFire(); });
}

void ChickenMonsterController::DelayFire() {
    if (!bullet.Empty()) {
        Instantiate(bullet, GetTransform().Position(), GetTransform().Rotation());
    }
}

void ChickenMonsterController::StopFire() {
    isFire = false;
    isMove = true;
    SetAnimation("isFire", false);
}

void ChickenMonsterController::SetAnimation(const char* name, bool value) {
    if (myAnimator != nullptr) {
        myAnimator->SetBool(name, value);
    }
}

void ChickenMonsterController::TouchHero(const engine::Contact& contact) {
    // Its collider stays solid: the hero keeps bumping into a chicken that hurt him.
    EnemyContact::TouchHero(contact, playerControl, EnemyOrientation::KnockBackDirection(GetTransform()),
                            [this] { Die(); });
}

void ChickenMonsterController::OnCollisionEnter(const engine::Contact& contact) {
    EnemyContact::CollisionEnter(
        contact, [this] { Die(); }, [this](const engine::Contact& c) { TouchHero(c); });
}

void ChickenMonsterController::OnTriggerEnter(const engine::Contact& contact) {
    EnemyContact::TriggerEnter(
        contact, gameControl, GetTransform(), isDie, [this] { Die(); },
        [this](const engine::Contact& c) { TouchHero(c); });
}

void ChickenMonsterController::Die() {
    isDie = true;
    DeathFall fall;
    fall.collider = myCollider;
    fall.Run(*this, myAnimator);
}

} // namespace game
