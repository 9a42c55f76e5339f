/*
 * Starts an enemy's death in one pass: sound, animation, collider and body are all changed at
 * once, and only the removal waits, so the body has time to fall.
 */
#include "game/enemies/DeathFall.hpp"

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Animator.hpp"
#include "game/level/AudioController.hpp"

namespace game {

void DeathFall::Run(engine::Component& enemy, engine::Animator* animator) const {
    if (AudioController* audio = AudioController::Instance()) {
        audio->PlayerKillBoss();
    }
    if (animator != nullptr) {
        if (animation == DieAnimation::boolTrue) {
            animator->SetBool("isDie", true);
        } else if (animation == DieAnimation::trigger) {
            animator->SetTrigger("isDie");
        }
    }
    if (collider != nullptr) {
        collider->SetTrigger(true);
    }
    engine::GameObject& object = enemy.Object();
    auto* body = object.GetComponent<engine::Rigidbody>();
    if (body == nullptr) {
        // The force and the gravity scale below act on a rigid body, so an enemy that has none
        // gets one here first.
        body = object.AddComponent<engine::Rigidbody>();
    }
    if (hop.x != 0 || hop.y != 0) {
        body->AddForce(hop);
    }
    body->SetGravityScale(gravityScale);
    enemy.Remove(object, removeAfter);
}

} // namespace game
