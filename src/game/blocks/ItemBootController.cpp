/*
 * Hands the touched power-up's object name to the hero and removes the item. Trigger and solid
 * contacts both end in Collect, which acts once; a trigger contact off the hero's layers first
 * turns the box solid. References are looked up again on contact when Start has not filled them.
 */
#include "game/blocks/ItemBootController.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "game/blocks/HeroContact.hpp"
#include "game/player/PlayerController.hpp"

#include <string>

namespace game {

void ItemBootController::Start() {
    playerControl = GetScene().FindObjectOfType<PlayerController>(true);
    myCollider = GetComponent<engine::BoxCollider>();
}

void ItemBootController::Collect() {
    if (collected) {
        return;
    }
    collected = true;
    if (!playerControl) {
        // Touched before Start, in its first physics step.
        playerControl = GetScene().FindObjectOfType<PlayerController>(true);
    }
    if (playerControl) {
        playerControl->HasItem(Object().Name());
    }
    Remove(Object());
}

void ItemBootController::OnTriggerEnter(const engine::Contact& contact) {
    if (!contact.other) {
        return;
    }
    if (!myCollider) {
        myCollider = GetComponent<engine::BoxCollider>();
    }
    if (!HeroContact::OnHeroLayer(*contact.other) && myCollider) {
        myCollider->SetTrigger(false);
    }
    // Tested by tag, apart from the layer test above, which only decides whether the box turns
    // solid.
    if (HeroContact::IsHero(*contact.other)) {
        Collect();
    }
}

void ItemBootController::OnCollisionEnter(const engine::Contact& contact) {
    if (contact.other && HeroContact::IsHero(*contact.other)) {
        Collect();
    }
}

} // namespace game
