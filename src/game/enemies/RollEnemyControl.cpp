#include "game/enemies/RollEnemyControl.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/ChainCollider.hpp"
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
float DistanceToSegment(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b) {
    const engine::Vec2 ab = b - a;
    const float length = ab.SqrMagnitude();
    const float t = length > 0 ? engine::Clamp(engine::Vec2::Dot(p - a, ab) / length, 0.0f, 1.0f) : 0.0f;
    return engine::Vec2::Distance(p, a + ab * t);
}

// Whether `wall`'s chain or box comes within `reach` of `centre` where both are placed.
bool Reaches(const engine::GameObject& wall, engine::Vec2 centre, float reach) {
    if (const auto* chain = wall.GetComponent<engine::ChainCollider>()) {
        const engine::Transform& tf = wall.GetTransform();
        const std::size_t n = chain->points.size();
        for (std::size_t i = 0; i + 1 < n || (chain->loop && n > 2 && i < n); ++i) {
            const engine::Vec2 a = tf.TransformPoint({chain->points[i].x, chain->points[i].y, 0}).XY();
            const engine::Vec2 b =
                tf.TransformPoint({chain->points[(i + 1) % n].x, chain->points[(i + 1) % n].y, 0}).XY();
            if (DistanceToSegment(centre, a, b) <= reach) {
                return true;
            }
        }
    }
    if (wall.GetComponent<engine::BoxCollider>() != nullptr) {
        const EnemyReach::Box box = EnemyReach::BodyBox(wall);
        const engine::Vec2 nearest{engine::Clamp(centre.x, box.min.x, box.max.x),
                                   engine::Clamp(centre.y, box.min.y, box.max.y)};
        if (engine::Vec2::Distance(centre, nearest) <= reach) {
            return true;
        }
    }
    return false;
}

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
        if (other.get() != &Object() && other->CompareTag("wall") && Reaches(*other, centre, reach)) {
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
    // It rolls by having its position set; the body only reports contacts, and a wall or the hero
    // pushing back must not carry it off.
    if (!isDie && body != nullptr && body->InWorld()) {
        body->SetVelocity({0, 0});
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
    if (EnemyContact::IsHero(contact) && !isDie && player != nullptr) {
        if (player->IsUnDying()) {
            Die();
        } else {
            EnemyContact::HurtHero(contact, *player, EnemyOrientation::KnockBackDirection(GetTransform()));
        }
    }
}

void RollEnemyControl::OnTriggerEnter(const engine::Contact& contact) {
    if (EnemyContact::IsBullet(contact)) {
        EnemyContact::DeactivateBullet(contact);
        Die();
        EnemyContact::BulletImpact(gameControl, GetTransform());
    }
}

void RollEnemyControl::Die() {
    isDie = true;
    DeathFall fall;
    fall.collider = myCollider;
    fall.Run(*this, myAnimator);
}

} // namespace game
