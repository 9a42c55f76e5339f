#pragma once

#include <string_view>

namespace engine {
class GameObject;
class PlacementCheck;
} // namespace engine

namespace game {

// Placement rules the hazards share in the level check.
class HazardPlacement {
public:
    // The hazard feels the hero through a trigger collider of its own; `what` names it in the text.
    static void CheckTrigger(engine::PlacementCheck& check, const engine::GameObject& hazard,
                             std::string_view what);
};

} // namespace game
