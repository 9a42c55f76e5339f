#include "game/enemies/RollEnemyControl.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Animator.hpp"
#include "game/enemies/DeathFall.hpp"
#include "game/enemies/EnemyContact.hpp"
#include "game/enemies/EnemyOrientation.hpp"
#include "game/enemies/EnemyPlacement.hpp"
#include "game/enemies/StompProbe.hpp"
#include "game/player/PlayerController.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace game {

namespace {
constexpr float RollSpeed = 3;       // units per second along its own left, normal pace
constexpr float ChargeSpeed = 7;     // units per second along its own left, charging
constexpr float SightRange = 5;      // units the sight ray reaches
constexpr double WindUp = 0.3;       // s standing still before a charge
constexpr double ChargeTime = 3;     // s of charging
constexpr double WindDown = 0.01;    // s standing still after a charge
constexpr float ContactSkin = 0.01f; // units within which the physics counts shapes as touching
constexpr float OpenLane = 1e6f;     // units: how far a lane with no wall on one side reaches
} // namespace

void RollEnemyControl::Fields(engine::FieldVisitor& v) {
    v.Field("playerLayer", playerLayer);
}

void RollEnemyControl::CheckPlacement(engine::PlacementCheck& check) const {
    EnemyPlacement::CheckHero(check, Object());
    EnemyPlacement::CheckHas<engine::CircleCollider>(check, Object(), "a circle collider");
    if (playerLayer == 0) {
        check.Problem(Object(), "playerLayer",
                      "is empty, so the roller never sees the hero nor feels a stomp");
    }
    // Contacts begin once per pair: a roller that starts on a wall-tagged floor turns there at once
    // and never again at that terrain's walls.
    const auto* circle = Object().GetComponent<engine::CircleCollider>();
    if (circle == nullptr) {
        return;
    }
    const engine::Transform& tf = GetTransform();
    const engine::Vec3 scale = tf.LossyScale();
    const float reach = circle->radius * std::max(std::fabs(scale.x), std::fabs(scale.y)) + ContactSkin;
    const engine::Vec2 centre = tf.TransformPoint({circle->offset.x, circle->offset.y, 0}).XY();
    for (const auto& other : GetScene().Objects()) {
        if (other.get() != &Object() && other->CompareTag("wall") &&
            EnemyPlacement::Reaches(*other, centre, reach)) {
            check.Problem(
                Object(), "",
                "starts touching the wall-tagged '" + other->Name() +
                    "', so it turns at once; place its centre half a unit above the floor, clear of "
                    "walls and stops");
        }
    }
}

std::vector<EnemyReach::Box> RollEnemyControl::Reach() const {
    const Box placed = BodyBox(Object());
    float left = -OpenLane;
    float right = OpenLane;
    for (const auto& other : GetScene().Objects()) {
        if (other.get() == &Object() || !other->CompareTag("wall") ||
            other->GetComponent<engine::BoxCollider>() == nullptr) {
            continue;
        }
        const Box wall = BodyBox(*other);
        if (wall.max.y <= placed.min.y || wall.min.y >= placed.max.y) {
            continue; // above or below its lane
        }
        if (wall.max.x <= placed.min.x) {
            left = std::max(left, wall.max.x);
        } else if (wall.min.x >= placed.max.x) {
            right = std::min(right, wall.min.x);
        }
    }
    return {Box{{left, placed.min.y}, {right, placed.max.y}}};
}

void RollEnemyControl::Start() {
    isDie = false;
    isSpecial = false;
    isNormal = true;
    isStartSpecial = false;
    // The sight ray looks the way it rolls from the start, also when it was placed turned: with a
    // fixed +1 a turned roller would look behind itself for good, each wall turning ray and roll alike.
    direction = EnemyOrientation::OwnLeft(GetTransform()).x <= 0 ? 1 : -1;
    myCollider = GetComponent<engine::CircleCollider>();
    myAnimator = GetComponent<engine::Animator>();
    body = GetComponent<engine::Rigidbody>();
    player = EnemyContact::FindHero(Object());
    gameControl = EnemyContact::FindGameController(Object());
}

void RollEnemyControl::FixedUpdate() {
    // It rolls by having its position set.
    if (!isDie) {
        EnemyContact::HoldStill(body);
    }
}

void RollEnemyControl::Update() {
    engine::Transform& tf = GetTransform();
    const float dt = static_cast<float>(GetTime().deltaTime);
    auto& physics = GetScene().System<engine::PhysicsWorld>();
    const auto mask = static_cast<std::uint32_t>(playerLayer);

    if (isNormal && !isSpecial) {
        EnemyOrientation::MoveAlongOwnLeft(tf, RollSpeed, dt);
        if (!isDie) {
            isRaycast1 = StompProbe::Cast(physics, tf.Position(), mask);
        }
        if (StompProbe::Stomps(isRaycast1, isDie, player)) {
            isDie = true;
            Die();
            player->KillBoss();
        }
    }

    // Dying or not: a falling roller still charges at a hero it sees.
    const engine::Vec3 p = tf.Position();
    isRaycast =
        static_cast<bool>(physics.Raycast({p.x, p.y}, {static_cast<float>(-direction), 0}, SightRange, mask));
    if (isRaycast) {
        StartSequence(ChangeStateCo());
    }

    if (isSpecial && !isNormal) {
        EnemyOrientation::MoveAlongOwnLeft(tf, ChargeSpeed, dt);
    }
}

engine::Task RollEnemyControl::ChangeStateCo() {
    // One charge at a time: those started while one runs end here.
    if (!isNormal) {
        co_return;
    }
    isSpecial = false;
    isNormal = false;
    isStartSpecial = true;
    SetAnimation("isNormal", false);
    SetAnimation("isStartSpecial", true);
    SetAnimation("isInSpecial", false);
    co_await engine::WaitSeconds(WindUp);

    isStartSpecial = false;
    isSpecial = true;
    SetAnimation("isStartSpecial", false);
    SetAnimation("isInSpecial", true);
    co_await engine::WaitSeconds(ChargeTime);

    isStartSpecial = true;
    isSpecial = false;
    SetAnimation("isStartSpecial", true);
    SetAnimation("isInSpecial", false);
    co_await engine::WaitSeconds(WindDown);

    isNormal = true;
    isStartSpecial = false;
    SetAnimation("isNormal", true);
    SetAnimation("isStartSpecial", false);
}

void RollEnemyControl::SetAnimation(const char* name, bool value) {
    if (myAnimator != nullptr) {
        myAnimator->SetBool(name, value);
    }
}

void RollEnemyControl::OnCollisionEnter(const engine::Contact& contact) {
    if (EnemyContact::IsTagged(contact, "wall")) {
        EnemyOrientation::HalfTurn(GetTransform());
        direction = -direction;
    }
    if (EnemyContact::IsHittableHero(contact) && !isDie) {
        EnemyContact::TouchHero(contact, player, EnemyOrientation::KnockBackDirection(GetTransform()),
                                [this] { Die(); });
    }
}

void RollEnemyControl::OnTriggerEnter(const engine::Contact& contact) {
    EnemyContact::ShotHit(contact, gameControl, GetTransform(), [this] { Die(); });
}

void RollEnemyControl::Die() {
    isDie = true;
    DeathFall fall;
    fall.collider = myCollider;
    fall.Run(*this, myAnimator);
}

} // namespace game
