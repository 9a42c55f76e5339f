#pragma once

#include "engine/core/Math.hpp"

namespace engine {
class Transform;
}

namespace game {

// How enemies face and walk. An enemy turns by half turns about the vertical axis, each one relative
// to its current orientation, and walks along its own left (the -x of its rotated frame): world left
// after an even number of half turns, world right after an odd number.
class EnemyOrientation {
public:
    // (x, y, z, w) = (0, 1, 0, 0): 180 degrees about the vertical axis.
    static constexpr engine::Quat HalfTurnRotation{0, 0, 1, 0};

    // Multiplies the orientation by the half-turn rotation.
    static void HalfTurn(engine::Transform& tf);
    // The world direction of the object's own left.
    static engine::Vec3 OwnLeft(const engine::Transform& tf);
    // Translates by `unitsPerSecond` × `frameTime` along the object's own left.
    static void MoveAlongOwnLeft(engine::Transform& tf, float unitsPerSecond, float frameTime);
    // The knock-back direction rule: +1 when the orientation's y component is exactly -1, else -1.
    static int KnockBackDirection(const engine::Transform& tf);
};

} // namespace game
