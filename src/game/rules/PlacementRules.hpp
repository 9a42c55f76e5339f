#pragma once

#include <string_view>

namespace engine {
class GameObject;
class PlacementCheck;
} // namespace engine

namespace game {

// Placement rules several platforms share in the level check.
class PlacementRules {
public:
    // A "Bridge" trigger at or under `mover` would make the carried hero its child, so he would turn
    // or stretch with it; `how` says what the mover does ("rotates", "scales").
    static void NoBridgeInside(const engine::GameObject& mover, engine::PlacementCheck& check,
                               std::string_view how);
    // A reference the component cannot work without.
    static void Required(const engine::GameObject& object, const engine::GameObject* reference,
                         std::string_view field, engine::PlacementCheck& check);
};

} // namespace game
