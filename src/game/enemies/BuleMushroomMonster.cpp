#include "game/enemies/BuleMushroomMonster.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Animator.hpp"
#include "game/enemies/DeathFall.hpp"
#include "game/enemies/EnemyContact.hpp"
#include "game/enemies/EnemyOrientation.hpp"
#include "game/enemies/EnemyPlacement.hpp"
#include "game/player/PlayerController.hpp"

namespace game {

namespace {
constexpr float WalkSpeed = 2; // units per second along its own left
} // namespace

void BuleMushroomMonster::Fields(engine::FieldVisitor& v) {
    v.Field("maxX", maxX);
    v.Field("minX", minX);
}

void BuleMushroomMonster::CheckPlacement(engine::PlacementCheck& check) const {
    EnemyPlacement::CheckHero(check, Object());
    EnemyPlacement::CheckHas<engine::CircleCollider>(check, Object(), "a circle collider");
    EnemyPlacement::CheckRange(check, Object(), "minX", minX, maxX);
}

std::vector<EnemyReach::Box> BuleMushroomMonster::Reach() const {
    return {WalkStrip(BodyBox(Object()), GetTransform().Position().x, minX, maxX)};
}

void BuleMushroomMonster::Start() {
    myAnimator = GetComponent<engine::Animator>();
    myCollider = GetComponent<engine::CircleCollider>();
    body = GetComponent<engine::Rigidbody>();
    playerControl = EnemyContact::FindHero(Object());
    gameControl = EnemyContact::FindGameController(Object());
}

void BuleMushroomMonster::FixedUpdate() {
    // The body is only there so the physics reports its contacts; pushes must not carry it off.
    if (!isDie && body != nullptr && body->InWorld()) {
        // A copy given weight (a boss's drop) falls onto the floor under it; only pushes are stopped.
        body->SetVelocity({0, body->gravityScale > 0 ? body->Velocity().y : 0.0f});
    }
}

void BuleMushroomMonster::Update() {
    if (isDie) {
        return;
    }
    engine::Transform& tf = GetTransform();
    engine::Vec3 p = tf.Position();
    // engine::Clamp, not std::clamp: a range set with minX > maxX must not be undefined behaviour.
    float x = engine::Clamp(p.x, minX, maxX);
    if (x != p.x) {
        tf.SetPosition(engine::Vec3{x, p.y, p.z});
    }
    if (x >= maxX || x <= minX) {
        EnemyOrientation::HalfTurn(tf);
    }
    EnemyOrientation::MoveAlongOwnLeft(tf, WalkSpeed, static_cast<float>(GetTime().deltaTime));
}

void BuleMushroomMonster::OnCollisionEnter(const engine::Contact& contact) {
    EnemyContact::CollisionEnter(
        contact, [this] { Die(); }, [this](const engine::Contact& c) { TouchHero(c); });
}

void BuleMushroomMonster::OnTriggerEnter(const engine::Contact& contact) {
    EnemyContact::TriggerEnter(
        contact, gameControl, GetTransform(), isDie, [this] { Die(); },
        [this](const engine::Contact& c) { TouchHero(c); });
}

void BuleMushroomMonster::TouchHero(const engine::Contact& contact) {
    // No collider given: it stays solid, so a hero who lands on it stands on its cap, hurt.
    EnemyContact::TouchHero(contact, playerControl, EnemyOrientation::KnockBackDirection(GetTransform()),
                            [this] { Die(); });
}

void BuleMushroomMonster::Die() {
    isDie = true;
    DeathFall fall;
    fall.collider = myCollider;
    fall.Run(*this, myAnimator);
}

} // namespace game
