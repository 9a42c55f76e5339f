/*
 * Drives a leaping enemy through a repeating cycle split between Update and the Jump sequence.
 * Update probes for a stomp, holds the frog inside its x range, picks the direction of the next
 * leap and starts Jump; Jump waits, adds the force and hands control back by setting isMove. Die
 * is reached from the stomp probe and from the callbacks given to both contact handlers. Start
 * must run first, as it fills the component and hero pointers and sets the first leap to the left.
 */
#include "game/enemies/FrogMonsterController.hpp"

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
constexpr double RestTime = 2.7;   // s sitting before the crouch
constexpr double CrouchTime = 0.9; // s crouched before the leap
constexpr double FlightTime = 1.5; // s from the leap to the next cycle
constexpr float LeapForceX = 80;   // force units, times the direction, added for one physics step
constexpr float LeapForceY = 150;  // force units, added for one physics step
constexpr float LeapHeight = 2;    // units above its placed box that a leap of the template reaches
} // namespace

void FrogMonsterController::Fields(engine::FieldVisitor& v) {
    v.Field("maxX", maxX);
    v.Field("minX", minX);
    v.Field("playerLayer", playerLayer);
}

void FrogMonsterController::CheckPlacement(engine::PlacementCheck& check) const {
    EnemyPlacement::CheckHero(check, Object());
    EnemyPlacement::CheckHas<engine::BoxCollider>(check, Object(), "a box collider");
    EnemyPlacement::CheckHas<engine::Rigidbody>(check, Object(), "rigid body to leap with");
    EnemyPlacement::CheckRange(check, Object(), "minX", minX, maxX);
    if (playerLayer == 0) {
        check.Problem(Object(), "playerLayer", "is empty, so the frog never feels a stomp");
    }
}

std::vector<EnemyReach::Box> FrogMonsterController::Reach() const {
    Box strip = WalkStrip(BodyBox(Object()), GetTransform().Position().x, minX, maxX);
    // Only the top rises: a strip from y 1 to y 2 becomes 1 to 4, since the frog leaves the ground
    // but does not go below it.
    strip.max.y += LeapHeight;
    return {strip};
}

void FrogMonsterController::Start() {
    direction = -1;
    myAnimator = GetComponent<engine::Animator>();
    myCollider = GetComponent<engine::BoxCollider>();
    myRigidbody = GetComponent<engine::Rigidbody>();
    playerControl = EnemyContact::FindHero(Object());
    gameControl = EnemyContact::FindGameController(Object());
}

void FrogMonsterController::Update() {
    engine::Transform& tf = GetTransform();
    // Once the frog is dying the probe is skipped and isRaycast keeps its last value, so the kill
    // test below has to check isDie as well.
    if (!isDie) {
        isRaycast = StompProbe::Cast(GetScene().System<engine::PhysicsWorld>(), tf.Position(),
                                     static_cast<std::uint32_t>(playerLayer));
    }
    if (isRaycast && !isDie && playerControl != nullptr) {
        isDie = true;
        Die();
        playerControl->KillBoss();
    }

    engine::Vec3 p = tf.Position();
    // This runs every frame, in mid-leap and while dying too, so the frog cannot stay past a
    // bound. It also makes the turn test below work: with maxX 8, a leap that carries it to 8.6 is
    // set back to 8, which counts as standing on the bound.
    const float x = engine::Clamp(p.x, minX, maxX);
    if (x != p.x) {
        tf.SetPosition(engine::Vec3{x, p.y, p.z});
    }
    // While Jump runs isMove is false, so the direction stays fixed for the whole leap and a frog
    // resting on a bound turns once per cycle, not once per frame.
    if (!isMove) {
        return;
    }
    if (x >= maxX || x <= minX) {
        direction = -direction;
        tf.SetLocalScale({-tf.LocalScale().x, 1, 1});
    }
    // Cleared before the sequence starts, so that the following frames do not start a second Jump
    // beside it.
    isMove = false;
    StartSequence(Jump());
}

// One cycle lasts 2.7 + 0.9 + 1.5 = 5.1 s. The animator and the body may be missing: their steps
// are skipped, but the waits still run and isMove is still set at the end.
engine::Task FrogMonsterController::Jump() {
    co_await engine::WaitSeconds(RestTime);
    if (myAnimator != nullptr) {
        myAnimator->SetBool("isJump", true);
    }
    co_await engine::WaitSeconds(CrouchTime);
    if (myRigidbody != nullptr) {
        // With direction -1 this adds (-80, 150), up and to the left; with +1 it adds (80, 150).
        myRigidbody->AddForce({LeapForceX * static_cast<float>(direction), LeapForceY});
    }
    co_await engine::WaitSeconds(FlightTime);
    if (myAnimator != nullptr) {
        myAnimator->SetBool("isJump", false);
    }
    isMove = true;
}

void FrogMonsterController::OnCollisionEnter(const engine::Contact& contact) {
    // A solid touch always pushes the hero to the right, whichever way the frog faces.
    EnemyContact::CollisionEnter(
        contact, [this] { Die(); },
        [this](const engine::Contact& c) {
            EnemyContact::TouchHero(c, playerControl, 1, [this] { Die(); });
        });
}

void FrogMonsterController::OnTriggerEnter(const engine::Contact& contact) {
    // This path does not spare the undying hero: he is hurt and the frog lives.
    EnemyContact::TriggerEnter(
        contact, gameControl, GetTransform(), isDie, [this] { Die(); },
        [this](const engine::Contact& c) {
            if (playerControl != nullptr) {
                EnemyContact::HurtHero(c, *playerControl,
                                       EnemyOrientation::KnockBackDirection(GetTransform()), myCollider);
            }
        });
}

void FrogMonsterController::Die() {
    isDie = true;
    DeathFall fall;
    fall.collider = myCollider;
    fall.Run(*this, myAnimator);
}

} // namespace game
