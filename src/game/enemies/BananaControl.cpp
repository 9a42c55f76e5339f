#include "game/enemies/BananaControl.hpp"

#include "engine/core/GameObject.hpp"
#include "game/enemies/EnemyContact.hpp"
#include "game/player/PlayerController.hpp"
#include "game/rules/RotateControl.hpp"

namespace game {

namespace {
constexpr double SpentRemoval = 0.1; // s from touching a wall to removal
} // namespace

void BananaControl::Start() {
    player = EnemyContact::FindHero(Object());
}

void BananaControl::OnCollisionEnter(const engine::Contact& contact) {
    if (EnemyContact::IsTagged(contact, "wall")) {
        isActive = false;
        // Switched off rather than taken off the object: it stops spinning all the same.
        if (auto* spin = GetComponent<RotateControl>()) {
            spin->SetEnabled(false);
        }
        Remove(Object(), SpentRemoval);
    }
    if (EnemyContact::IsHittableHero(contact) && isActive && player != nullptr) {
        player->Bleed(1);
        Remove(Object());
    }
}

} // namespace game
