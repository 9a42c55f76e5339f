#include "game/level/HurtZoneControl.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "game/level/LevelHero.hpp"
#include "game/rules/GameFacts.hpp"

namespace game {

void HurtZoneControl::OnTriggerEnter(const engine::Contact& contact) {
    // A hurt hero is tagged "Bleed" and so passes through unharmed, as he does past enemies.
    if (!contact.other || !contact.other->CompareTag(GameFacts::HeroTag)) {
        return;
    }
    auto* hero = contact.other->GetComponentInParent<LevelHero>();
    if (!hero) {
        return;
    }
    hero->Bleed(KnockDirection(contact.other->GetTransform().Position().x, GetTransform().Position().x));
}

} // namespace game
