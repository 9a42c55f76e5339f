/*
 * Turns shots into lost blood, a red flash and finally a fall. A boss's trigger handler passes its
 * contact to TakeShot, which calls back through die on the fatal shot; the boss starts RedFlash
 * itself once TakeShot returns true, and calls Fall while dying. No state is kept here: blood, the
 * dead flag and the sprite belong to the boss.
 */
#include "game/bosses/BossDamage.hpp"

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/enemies/EnemyContact.hpp"
#include "game/level/GameController.hpp"

namespace game {

namespace {
constexpr double FlashStep = 0.02;      // s of each half of a red flash
constexpr int Flashes = 5;              // red flashes per hit
constexpr engine::Vec2 DeathHop{0, 50}; // force added once as it dies
constexpr float DeathGravity = 3;       // gravity scale of its fall
} // namespace

bool BossDamage::TakeShot(const engine::Contact& contact, engine::Component& boss, int& blood, bool isDie,
                          const std::function<void()>& die, bool vulnerable) {
    if (!EnemyContact::IsBullet(contact)) {
        return false;
    }
    EnemyContact::DeactivateBullet(contact);
    if (vulnerable) {
        --blood;
        // isDie is the flag as it was before this hit, so shots at a fallen boss take blood below
        // zero without running die again.
        if (blood <= 0 && !isDie) {
            die();
        }
    }
    EnemyContact::BulletImpact(GameController::Instance(boss.GetScene()), boss.GetTransform());
    return true;
}

// sprite refers to the boss's own pointer, so the boss must outlive the task. Five flashes of two
// 0.02 s halves last about 0.2 s.
engine::Task BossDamage::RedFlash(engine::SpriteRenderer* const& sprite, std::function<void()> after) {
    for (int i = 0; i < Flashes; ++i) {
        co_await engine::WaitSeconds(FlashStep);
        if (sprite != nullptr) {
            sprite->color = {1, 0, 0, 1};
        }
        co_await engine::WaitSeconds(FlashStep);
        if (sprite != nullptr) {
            sprite->color = {1, 1, 1, 1};
        }
    }
    if (after) {
        after();
    }
}

void BossDamage::Fall(engine::Component& boss, bool released) {
    Fall(boss, released, DeathHop);
}

void BossDamage::Fall(engine::Component& boss, bool released, engine::Vec2 hop) {
    auto* body = boss.GetComponent<engine::Rigidbody>();
    if (body == nullptr) {
        body = boss.Object().AddComponent<engine::Rigidbody>();
    }
    // Comes before the push, since a kinematic body does not respond to forces.
    if (released) {
        body->SetKinematic(false);
    }
    body->AddForce(hop);
    body->SetGravityScale(DeathGravity);
}

} // namespace game
