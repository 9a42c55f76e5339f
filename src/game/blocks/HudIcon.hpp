#pragma once

#include "engine/core/Math.hpp"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace game {

// Where a HUD icon stands in the level's space, for the items that fly to it.
class HudIcon {
public:
    // A laid-out screen element is seen through the scene's main camera; any other object is
    // taken at its own position.
    static engine::Vec3 WorldPosition(const engine::GameObject& icon);

    // One frame of a collected item's flight to `icon`: the flight speeds up the longer it lasts
    // (`speed`, a share of the gap closed per second), `distanceX` and `distanceY` keep the gap
    // before this frame's move. True once the item has arrived; `speed` is then back at its start.
    static bool FlyStep(engine::Transform& item, const engine::GameObject& icon, float dt, float& speed,
                        float& distanceX, float& distanceY);
};

} // namespace game
