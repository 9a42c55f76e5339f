#include "game/enemies/MushroomController.hpp"

#include "engine/core/Scene.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Animator.hpp"
#include "game/enemies/DeathFall.hpp"
#include "game/enemies/EnemyContact.hpp"
#include "game/enemies/EnemyOrientation.hpp"
#include "game/enemies/StompProbe.hpp"
#include "game/player/PlayerController.hpp"

#include <algorithm>
#include <cstdint>

namespace game {

namespace {
constexpr float WalkSpeed = 2; // units per second along its own left
} // namespace

void MushroomController::Fields(engine::FieldVisitor& v) {
    v.Field("maxX", maxX);
    v.Field("minX", minX);
    v.Field("whatisGround", whatisGround);
    v.Field("playerLayer", playerLayer);
}

std::vector<EnemyReach::Box> MushroomController::Reach() const {
    const Box placed = BodyBox(Object());
    const float x = GetTransform().Position().x;
    const float left = std::min(minX, maxX);
    const float right = std::max(minX, maxX);
    return {Box{{left + placed.min.x - x, placed.min.y}, {right + placed.max.x - x, placed.max.y}}};
}

void MushroomController::Start() {
    myAnimator = GetComponent<engine::Animator>();
    myCollider = GetComponent<engine::CircleCollider>();
    body = GetComponent<engine::Rigidbody>();
    playerControl = EnemyContact::FindHero(Object());
    gameControl = EnemyContact::FindGameController(Object());
}

void MushroomController::FixedUpdate() {
    physicsStepped = true;
    // The body is only there so the physics reports its contacts; pushes from the hero must not
    // carry it off its walk.
    if (!isDie && body != nullptr && body->InWorld()) {
        // A copy given weight (a boss's drop) falls onto the floor under it; only pushes are stopped.
        body->SetVelocity({0, body->gravityScale > 0 ? body->Velocity().y : 0.0f});
    }
}

void MushroomController::Update() {
    isGround = TouchesGround();
    if (!isDie) {
        isRaycast = StompProbe::Cast(GetScene().System<engine::PhysicsWorld>(), GetTransform().Position(),
                                     static_cast<std::uint32_t>(playerLayer));
    }
    if (StompProbe::Stomps(isRaycast, isDie, playerControl)) {
        isDie = true;
        Die();
        playerControl->KillBoss();
    }

    engine::Transform& tf = GetTransform();
    engine::Vec3 p = tf.Position();
    // engine::Clamp, not std::clamp: blocks may narrow the range until minX > maxX.
    float x = engine::Clamp(p.x, minX, maxX);
    if (x != p.x) {
        tf.SetPosition(engine::Vec3{x, p.y, p.z});
    }
    if (isDie) {
        return;
    }
    if (x >= maxX || x <= minX || !isGround) {
        EnemyOrientation::HalfTurn(tf);
    }
    EnemyOrientation::MoveAlongOwnLeft(tf, WalkSpeed, static_cast<float>(GetTime().deltaTime));
}

bool MushroomController::TouchesGround() const {
    if (myCollider == nullptr) {
        return false;
    }
    // Contacts exist only after a physics step; until the first one the mushroom keeps its facing.
    if (!physicsStepped) {
        return true;
    }
    return GetScene().System<engine::PhysicsWorld>().IsTouchingLayers(
        *myCollider, static_cast<std::uint32_t>(whatisGround));
}

void MushroomController::OnCollisionEnter(const engine::Contact& contact) {
    EnemyContact::CollisionEnter(
        contact, [this] { Die(); }, [this](const engine::Contact& c) { TouchHero(c); });
}

void MushroomController::OnTriggerEnter(const engine::Contact& contact) {
    EnemyContact::TriggerEnter(
        contact, gameControl, GetTransform(), isDie, [this] { Die(); },
        [this](const engine::Contact& c) { TouchHero(c); });
}

void MushroomController::TouchHero(const engine::Contact& contact) {
    EnemyContact::TouchHero(
        contact, playerControl, EnemyOrientation::KnockBackDirection(GetTransform()), [this] { Die(); },
        myCollider);
}

void MushroomController::Die() {
    isDie = true;
    DeathFall fall;
    fall.collider = myCollider;
    fall.Run(*this, myAnimator);
}

} // namespace game
