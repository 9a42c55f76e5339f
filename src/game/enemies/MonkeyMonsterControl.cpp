/*
 * Runs a stationary enemy that faces the hero and throws bananas at him on a timer. Each frame
 * Update works out which side the hero is on, and when isThrow is set it starts ThrowBanana, which
 * throws along that direction, waits and sets isThrow again. Without a hero Update returns early,
 * so the monkey neither turns nor throws.
 */
#include "game/enemies/MonkeyMonsterControl.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Animator.hpp"
#include "game/enemies/DeathFall.hpp"
#include "game/enemies/EnemyContact.hpp"
#include "game/enemies/EnemyPlacement.hpp"
#include "game/player/PlayerController.hpp"

namespace game {

namespace {
constexpr int ThrowForceMin = 100;    // force units, added for one physics step; the draw includes it
constexpr int ThrowForceEnd = 400;    // force units; the draw stays below it
constexpr double ThrowInterval = 1.5; // s between throws
} // namespace

void MonkeyMonsterControl::Fields(engine::FieldVisitor& v) {
    v.Field("banana", banana);
}

void MonkeyMonsterControl::CheckPlacement(engine::PlacementCheck& check) const {
    EnemyPlacement::CheckHero(check, Object());
    EnemyPlacement::CheckHas<engine::BoxCollider>(check, Object(), "a box collider");
    if (banana.Empty()) {
        check.Problem(Object(), "banana", "names no template, so the monkey never throws");
    }
}

std::vector<EnemyReach::Box> MonkeyMonsterControl::Reach() const {
    return {BodyBox(Object())};
}

void MonkeyMonsterControl::Start() {
    myAnimator = GetComponent<engine::Animator>();
    myCollider = GetComponent<engine::BoxCollider>();
    player = EnemyContact::FindHero(Object());
    gameControl = EnemyContact::FindGameController(Object());
}

void MonkeyMonsterControl::Update() {
    if (player == nullptr) {
        return;
    }
    engine::Transform& tf = GetTransform();
    // The sign picks the side: a monkey at x 4 and a hero at x 7 give -3, so direction is -1 and
    // the monkey is turned round. ThrowBanana negates direction, so the force then points right,
    // toward the hero.
    distance = tf.Position().x - player->GetTransform().Position().x;
    if (distance < 0) {
        direction = -1;
        tf.SetRotation(engine::Quat::Euler(0, 180, 0));
    } else {
        direction = 1;
        tf.SetRotation(engine::Quat::Identity());
    }
    if (isThrow) {
        // Cleared before the sequence starts, so only one throw is pending at a time.
        isThrow = false;
        StartSequence(ThrowBanana());
    }
}

engine::Task MonkeyMonsterControl::ThrowBanana() {
    // With no template, or when no object comes back, nothing is thrown, but the wait below still
    // runs and the next try comes 1.5 s later.
    if (engine::GameObject* thrown =
            banana.Empty() ? nullptr : Instantiate(banana, GetTransform().Position())) {
        // A whole number from 100 to 399.
        const int g = Context().random.Range(ThrowForceMin, ThrowForceEnd);
        if (auto* body = thrown->GetComponent<engine::Rigidbody>()) {
            body->AddForce({static_cast<float>(-g * direction), 0});
        }
    }
    co_await engine::WaitSeconds(ThrowInterval);
    isThrow = true;
}

void MonkeyMonsterControl::OnTriggerEnter(const engine::Contact& contact) {
    EnemyContact::ShotHit(contact, gameControl, GetTransform(), [this] { Die(); });
}

void MonkeyMonsterControl::Die() {
    isDie = true;
    DeathFall fall;
    fall.collider = myCollider;
    fall.Run(*this, myAnimator);
}

} // namespace game
