#include "game/enemies/BatMonsterController.hpp"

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

#include <algorithm>
#include <cstdint>

namespace game {

void BatMonsterController::Fields(engine::FieldVisitor& v) {
    v.Field("minX", minX);
    v.Field("maxX", maxX);
    v.Field("minY", minY);
    v.Field("maxY", maxY);
    v.Field("vX", vX);
    v.Field("vY", vY);
    v.Field("playerLayer", playerLayer);
}

void BatMonsterController::CheckPlacement(engine::PlacementCheck& check) const {
    EnemyPlacement::CheckHero(check, Object());
    EnemyPlacement::CheckHas<engine::BoxCollider>(check, Object(), "a box collider");
    if (playerLayer == 0) {
        check.Problem(Object(), "playerLayer", "is 0, so the bat can never be stomped");
    }
    // A step along an axis whose bounds meet or cross flips every frame: the bat stands still.
    if (vX != 0) {
        EnemyPlacement::CheckRange(check, Object(), "minX", minX, maxX);
    }
    if (vY != 0) {
        EnemyPlacement::CheckRange(check, Object(), "minY", minY, maxY);
    }
}

// The bounds are local, so two opposite corners go through the parent into world space, and min
// and max put them back in order if the parent mirrors them. The body's overhang is then added:
// with no parent, x bounds of -3 and 3 and a body reaching 0.5 to each side give -3.5 to 3.5.
std::vector<EnemyReach::Box> BatMonsterController::Reach() const {
    const engine::Transform& tf = GetTransform();
    const engine::Vec3 local = tf.LocalPosition();
    const engine::Transform* parent = tf.Parent();
    auto world = [&](float x, float y) {
        return parent ? parent->TransformPoint({x, y, local.z}).XY() : engine::Vec2{x, y};
    };
    const Box own = BodyBox(Object());
    const engine::Vec2 at = tf.Position().XY();
    // Where it stands when it has no step along an axis.
    const float x0 = vX != 0 ? minX : local.x, x1 = vX != 0 ? maxX : local.x;
    const float y0 = vY != 0 ? minY : local.y, y1 = vY != 0 ? maxY : local.y;
    const engine::Vec2 a = world(x0, y0), b = world(x1, y1);
    return {Box{{std::min(a.x, b.x) - (at.x - own.min.x), std::min(a.y, b.y) - (at.y - own.min.y)},
                {std::max(a.x, b.x) + (own.max.x - at.x), std::max(a.y, b.y) + (own.max.y - at.y)}}};
}

void BatMonsterController::Start() {
    playerControl = EnemyContact::FindHero(Object());
    gameControl = EnemyContact::FindGameController(Object());
    myAnimator = GetComponent<engine::Animator>();
    body = GetComponent<engine::Rigidbody>();
}

void BatMonsterController::FixedUpdate() {
    // It flies by having its position set.
    if (!isDie) {
        EnemyContact::HoldStill(body);
    }
}

void BatMonsterController::Update() {
    if (isDie) {
        return;
    }
    engine::Transform& tf = GetTransform();
    isRaycast = StompProbe::Cast(GetScene().System<engine::PhysicsWorld>(), tf.Position(),
                                 static_cast<std::uint32_t>(playerLayer));
    // The rest of Update still runs in the frame of the stomp, so the bat takes one more step; the
    // test at the top stops it from the next frame on.
    if (StompProbe::Stomps(isRaycast, isDie, playerControl)) {
        isDie = true;
        Die();
        playerControl->KillBoss();
    }

    engine::Vec3 p = tf.LocalPosition();
    // Brings the bat back onto a bound it overshot, so that the next inward step ends inside the
    // box. Without this, that step could end on the bound again and cause another flip.
    p = {engine::Clamp(p.x, minX, maxX), engine::Clamp(p.y, minY, maxY), p.z};
    // Along its own axes: once turned to face right, a step "left" takes it right.
    p = p + tf.LocalRotation().Rotate(
                engine::Vec3{vX * static_cast<float>(directionX), vY * static_cast<float>(directionY), 0});
    tf.SetLocalPosition(p);

    // Turning already reverses the step, so the flip made with it cancels out and the next step
    // still points outwards. That step meets the bound again and flips directionX back. With
    // directionX at -1, the bat arrives at minX, goes to 1, then to -1 a frame later, and only
    // then flies right. The same happens at maxX.
    if (p.x <= minX) {
        directionX = -directionX;
        // A bat without a horizontal step may sit on a bound and flip directionX every frame; this
        // keeps it from being turned. The rotation is set outright, not added, so the second hit
        // on a bound leaves the facing unchanged.
        if (vX != 0) {
            tf.SetLocalRotation(EnemyOrientation::HalfTurnRotation);
        }
    }
    if (p.x >= maxX) {
        directionX = -directionX;
        if (vX != 0) {
            tf.SetLocalRotation(engine::Quat::Identity());
        }
    }
    if (p.y <= minY || p.y >= maxY) {
        directionY = -directionY;
    }
}

void BatMonsterController::OnCollisionEnter(const engine::Contact& contact) {
    EnemyContact::CollisionEnter(
        contact, [this] { Die(); }, [this](const engine::Contact& c) { TouchHero(c); });
}

void BatMonsterController::OnTriggerEnter(const engine::Contact& contact) {
    EnemyContact::TriggerEnter(
        contact, gameControl, GetTransform(), isDie, [this] { Die(); },
        [this](const engine::Contact& c) { TouchHero(c); });
}

// The knock-back direction comes from the bat's own transform, so it depends on how the bat is
// turned at the moment of contact.
void BatMonsterController::TouchHero(const engine::Contact& contact) {
    EnemyContact::TouchHero(contact, playerControl, EnemyOrientation::KnockBackDirection(GetTransform()),
                            [this] { Die(); });
}

void BatMonsterController::Die() {
    isDie = true;
    // Its collider stays solid: the dead bat drops onto what lies below it.
    DeathFall fall;
    fall.Run(*this, myAnimator);
}

} // namespace game
