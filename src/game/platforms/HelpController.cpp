#include "game/platforms/HelpController.hpp"

#include "engine/core/Contact.hpp"
#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "game/rules/HazardPlacement.hpp"
#include "game/rules/PlacementRules.hpp"

namespace game {

namespace {
bool IsHero(const engine::Contact& contact) {
    return contact.other && contact.other->CompareTag("Player");
}
} // namespace

void HelpController::Fields(engine::FieldVisitor& v) {
    v.Field("help", help);
}

void HelpController::CheckPlacement(engine::PlacementCheck& check) const {
    HazardPlacement::CheckTrigger(check, Object(), "hint zone");
    PlacementRules::Required(Object(), help, "help", check);
    if (!help) {
        return;
    }
    for (const engine::Transform* t = &GetTransform(); t; t = t->Parent()) {
        if (&t->Object() == help) {
            check.Problem(Object(), "help",
                          "the hint is the zone itself or holds it, so hiding the hint hides the zone");
            return;
        }
    }
    if (help->ActiveSelf()) {
        check.Problem(Object(), "help", "the hint '" + help->Name() + "' starts shown: hide it in the scene");
    }
}

void HelpController::OnTriggerEnter(const engine::Contact& contact) {
    if (help && IsHero(contact)) {
        help->SetActive(true);
    }
}

void HelpController::OnTriggerExit(const engine::Contact& contact) {
    if (help && IsHero(contact)) {
        help->SetActive(false);
    }
}

} // namespace game
