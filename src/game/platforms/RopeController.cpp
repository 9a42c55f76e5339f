#include "game/platforms/RopeController.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "game/rules/GameFacts.hpp"
#include "game/rules/PlacementRules.hpp"

namespace game {

namespace {
bool IsHero(const engine::GameObject& o) {
    return o.CompareTag(GameFacts::HeroTag) || o.CompareTag(GameFacts::HurtHeroTag);
}
} // namespace

void RopeController::Fields(engine::FieldVisitor& v) {
    v.Field("rope", rope);
}

void RopeController::CheckPlacement(engine::PlacementCheck& check) const {
    PlacementRules::Required(Object(), rope, "rope", check);
    if (rope && !rope->GetComponent<engine::BoxCollider>()) {
        check.Problem(Object(), "rope", "the rope '" + rope->Name() + "' has no BoxCollider to switch");
    }
    bool zone = false;
    for (const engine::Collider* c : Object().GetComponents<engine::Collider>()) {
        zone = zone || c->IsTrigger();
    }
    if (!zone) {
        check.Problem(Object(), "", "a rope bridge needs a trigger collider as the zone around its rope");
    }
}

void RopeController::Start() {
    ropeCollider = rope ? rope->GetComponent<engine::BoxCollider>() : nullptr;
}

void RopeController::OnTriggerEnter(const engine::Contact& contact) {
    engine::GameObject& other = *contact.other;
    if (IsHero(other)) {
        SetPassable(false);
    }
    if (other.CompareTag("Item")) {
        isItemOn = true;
        SetPassable(false);
        // The item's own box is made solid along with the rope, since a trigger would not be held
        // up by it.
        if (auto* itemBox = other.GetComponent<engine::BoxCollider>()) {
            itemBox->SetTrigger(false);
        }
    }
}

void RopeController::OnTriggerExit(const engine::Contact& contact) {
    if (IsHero(*contact.other) && !isItemOn) {
        SetPassable(true);
    }
}

// Does nothing when the rope is unset or has no BoxCollider, so the callbacks need no test of
// their own.
void RopeController::SetPassable(bool passable) {
    if (ropeCollider) {
        ropeCollider->SetTrigger(passable);
    }
}

} // namespace game
