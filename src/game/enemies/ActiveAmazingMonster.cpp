#include "game/enemies/ActiveAmazingMonster.hpp"

#include "engine/core/Contact.hpp"
#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "game/enemies/AmazingMonster.hpp"
#include "game/enemies/EnemyContact.hpp"
#include "game/rules/HazardPlacement.hpp"
#include "game/rules/PlacementRules.hpp"

namespace game {

void ActiveAmazingMonster::Fields(engine::FieldVisitor& v) {
    v.Field("amazingMonster", amazingMonster);
}

void ActiveAmazingMonster::CheckPlacement(engine::PlacementCheck& check) const {
    HazardPlacement::CheckTrigger(check, Object(), "ambush zone");
    PlacementRules::Required(Object(), amazingMonster, "amazingMonster", check);
    if (!amazingMonster) {
        return;
    }
    if (amazingMonster->ActiveSelf()) {
        check.Problem(Object(), "amazingMonster",
                      "the ambusher '" + amazingMonster->Name() + "' starts awake: make its object inactive");
    }
    if (!amazingMonster->GetComponent<AmazingMonster>()) {
        check.Problem(Object(), "amazingMonster",
                      "'" + amazingMonster->Name() + "' is no ambusher (it has no AmazingMonster)");
    }
}

void ActiveAmazingMonster::Start() {
    Remember();
}

void ActiveAmazingMonster::Remember() {
    // Zero means no id yet. Once one is stored the pointer is not read again, so both callers may
    // run this in either order.
    if (monsterId == 0 && amazingMonster) {
        monsterId = amazingMonster->Id();
    }
}

void ActiveAmazingMonster::OnTriggerEnter(const engine::Contact& contact) {
    Remember(); // a contact in the very first physics step can come before Start
    if (monsterId == 0 || !EnemyContact::IsHittableHero(contact)) {
        return;
    }
    engine::GameObject* monster = GetScene().FindById(monsterId);
    amazingMonster = monster;
    if (monster) {
        monster->SetActive(true);
    }
}

} // namespace game
