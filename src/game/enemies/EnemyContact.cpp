#include "game/enemies/EnemyContact.hpp"

#include "engine/core/Contact.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/level/GameController.hpp"
#include "game/player/PlayerController.hpp"

namespace game {

bool EnemyContact::IsTagged(const engine::Contact& contact, std::string_view tag) {
    return contact.other != nullptr && contact.other->CompareTag(tag);
}

PlayerController* EnemyContact::FindHero(const engine::GameObject& enemy) {
    return enemy.GetScene().FindObjectOfType<PlayerController>();
}

GameController* EnemyContact::FindGameController(const engine::GameObject& enemy) {
    return enemy.GetScene().FindObjectOfType<GameController>();
}

void EnemyContact::HurtHero(const engine::Contact& contact, PlayerController& hero, int direction,
                            engine::Collider* ownCollider) {
    // Stopping comes first, so that a velocity given by Bleed is not zeroed again.
    StopToucher(contact);
    if (ownCollider != nullptr) {
        ownCollider->SetTrigger(true);
    }
    hero.Bleed(direction);
}

// Defined here because the header only forward-declares PlayerController, so its TouchHero
// template cannot call the hero's method itself.
bool EnemyContact::IsUnDying(const PlayerController& hero) {
    return hero.IsUnDying();
}

void EnemyContact::Bleed(PlayerController& hero, int direction) {
    hero.Bleed(direction);
}

void EnemyContact::HoldStill(engine::Rigidbody* body) {
    if (body != nullptr && body->InWorld()) {
        body->SetVelocity({0, 0});
    }
}

void EnemyContact::StopToucher(const engine::Contact& contact) {
    engine::Rigidbody* body = nullptr;
    if (auto* collider = dynamic_cast<engine::Collider*>(contact.otherCollider)) {
        body = collider->AttachedRigidbody();
    }
    // The cast gives null for a missing collider or one of another type, and a collider may have
    // no body; the touching object's own body is tried then.
    if (body == nullptr && contact.other != nullptr) {
        body = contact.other->GetComponent<engine::Rigidbody>();
    }
    if (body != nullptr) {
        body->SetVelocity({0, 0});
    }
}

void EnemyContact::DeactivateBullet(const engine::Contact& contact) {
    if (contact.other != nullptr) {
        contact.other->SetActive(false);
    }
}

void EnemyContact::BulletImpact(GameController* gameControl, const engine::Transform& where) {
    if (gameControl != nullptr) {
        gameControl->BulletGun(where);
    }
}

} // namespace game
