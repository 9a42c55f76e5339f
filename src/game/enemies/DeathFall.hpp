#pragma once

#include "engine/core/Math.hpp"

namespace engine {
class Animator;
class Collider;
class Component;
} // namespace engine

namespace game {

// How an enemy dies: the kill sound plays and counts the kill, the dying animation starts, the body
// stops standing on anything, hops, falls fast and leaves the scene. The defaults are the walking
// mushroom's; other kinds change what they do differently. Every run counts a kill, also a further
// run on an enemy that is already dying.
class DeathFall {
public:
    enum class DieAnimation { none, boolTrue, trigger };

    DieAnimation animation = DieAnimation::boolTrue; // the parameter "isDie"
    engine::Collider* collider = nullptr;            // made a trigger; null leaves the colliders alone
    engine::Vec2 hop{0, 50};                         // force added once (not an impulse); zero for none
    float gravityScale = 3;
    double removeAfter = 1.5; // s

    // In order: kill sound and count, "isDie", collider a trigger, a dynamic rigid body added when the
    // object has none, the hop, the gravity scale, the removal.
    void Run(engine::Component& enemy, engine::Animator* animator) const;
};

} // namespace game
