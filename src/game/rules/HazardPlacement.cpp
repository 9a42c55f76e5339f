#include "game/rules/HazardPlacement.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/PlacementCheck.hpp"
#include "engine/physics/Collider.hpp"

#include <string>

namespace game {

void HazardPlacement::CheckTrigger(engine::PlacementCheck& check, const engine::GameObject& hazard,
                                   std::string_view what) {
    for (const auto& component : hazard.Components()) {
        const auto* collider = dynamic_cast<const engine::Collider*>(component.get());
        if (collider && collider->IsTrigger()) {
            return;
        }
    }
    check.Problem(hazard, "",
                  "has no trigger collider of its own, so the " + std::string(what) +
                      " never meets the hero");
}

} // namespace game
