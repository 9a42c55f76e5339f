#pragma once

#include "engine/core/Math.hpp"

namespace engine {
class GameObject;
}

namespace game {

// Where a HUD icon stands in the level's space, for the items that fly to it.
class HudIcon {
public:
    // A laid-out screen element is seen through the scene's main camera; any other object is
    // taken at its own position.
    static engine::Vec3 WorldPosition(const engine::GameObject& icon);
};

} // namespace game
