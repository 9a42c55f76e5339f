#pragma once

#include "engine/core/Component.hpp"

namespace engine {
class Animator;
class Rigidbody;
} // namespace engine

namespace game {

// What level flow, the camera and the hurt zones ask of the hero. The hero's own class sits above
// level flow (it reports hearts, coins and sounds to it), so level flow knows him only by this face.
class LevelHero : public engine::Component {
public:
    virtual bool IsActive() const = 0; // the player is giving input
    virtual bool IsDead() const = 0;
    virtual void IsDead(bool value) = 0;
    // Hurts the hero with a knock-back to the right (+1) or the left (-1); costs a heart.
    virtual void Bleed(int direction) = 0;
    virtual void Die() = 0;
    // Brings the hero back to life where he stands (level flow has moved him).
    virtual void PlayerRespawn() = 0;

    virtual engine::Rigidbody* Body() const = 0;
    virtual engine::Animator* Animation() const = 0;
};

} // namespace game
