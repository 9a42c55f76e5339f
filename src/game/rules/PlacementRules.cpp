#include "game/rules/PlacementRules.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/PlacementCheck.hpp"
#include "engine/physics/Collider.hpp"

#include <string>

namespace game {

namespace {

bool HasBridgeTrigger(const engine::GameObject& o) {
    if (!o.CompareTag("Bridge")) {
        return false;
    }
    for (const engine::Collider* c : o.GetComponents<engine::Collider>()) {
        if (c->IsTrigger()) {
            return true;
        }
    }
    return false;
}

void Visit(const engine::GameObject& mover, const engine::GameObject& o, engine::PlacementCheck& check,
           std::string_view how) {
    if (HasBridgeTrigger(o)) {
        std::string where = &o == &mover ? "on itself" : "on '" + o.Name() + "'";
        check.Problem(mover, "",
                      "it " + std::string(how) + " and carries a \"Bridge\" trigger " + where +
                          ": the carried hero would " + (how == "rotates" ? "turn" : "stretch") + " with it");
    }
    for (const engine::Transform* child : o.GetTransform().Children()) {
        Visit(mover, child->Object(), check, how);
    }
}

} // namespace

void PlacementRules::NoBridgeInside(const engine::GameObject& mover, engine::PlacementCheck& check,
                                    std::string_view how) {
    Visit(mover, mover, check, how);
}

void PlacementRules::Required(const engine::GameObject& object, const engine::GameObject* reference,
                              std::string_view field, engine::PlacementCheck& check) {
    if (!reference) {
        check.Problem(object, field, "no object is set");
    }
}

} // namespace game
