/*
 * Gives the hero one heart when he touches this item, by trigger or by solid contact, then removes
 * the item. Both contact handlers lead to Collect, whose flag lets the reward through once; a
 * "wall" turns the falling trigger solid.
 */
#include "game/blocks/HearItemController.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "game/blocks/HeroContact.hpp"
#include "game/level/GameController.hpp"

namespace game {

void HearItemController::Collect() {
    // A trigger and a solid contact may both begin in one step; one heart gives one heart.
    if (collected) {
        return;
    }
    collected = true;
    GameController::Instance(GetScene())->AddBlood(GetTransform());
    Remove(Object());
}

void HearItemController::OnTriggerEnter(const engine::Contact& contact) {
    if (!contact.other) {
        return;
    }
    if (HeroContact::IsHero(*contact.other)) {
        Collect();
    }
    if (contact.other->CompareTag("wall")) {
        if (auto* box = GetComponent<engine::BoxCollider>()) {
            box->SetTrigger(false);
        }
    }
}

// After a wall has made the box solid, the hero's touch arrives here instead of in OnTriggerEnter.
void HearItemController::OnCollisionEnter(const engine::Contact& contact) {
    if (contact.other && HeroContact::IsHero(*contact.other)) {
        Collect();
    }
}

} // namespace game
