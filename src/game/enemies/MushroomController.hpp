#pragma once

#include "engine/core/Component.hpp"
#include "game/rules/EnemyReach.hpp"

namespace engine {
class Animator;
class CircleCollider;
class Rigidbody;
} // namespace engine

namespace game {

class GameController;
class PlayerController;

// The walking mushroom: walks along its own left between two world x bounds, turning at each bound
// and whenever it loses the ground; hurts the hero who walks into it, and dies when he lands on it,
// shoots it, touches it while undying, or when it meets a "Huc" object. It moves by having its
// position set, never by forces while it lives.
class MushroomController : public engine::Component, public EnemyReach {
public:
    FERNHOP_COMPONENT(MushroomController)

    float maxX = 0;       // world x, right end of the walking range
    float minX = 0;       // world x, left end
    int whatisGround = 0; // layer mask (bit n for layer n) that counts as ground
    int playerLayer = 0;  // layer mask the stomp probe looks for

    // Found at start.
    engine::Animator* myAnimator = nullptr;
    PlayerController* playerControl = nullptr;
    GameController* gameControl = nullptr;
    engine::CircleCollider* myCollider = nullptr;

    bool isGround = false;
    bool isRaycast = false; // the last stomp probe's result
    bool isDie = false;

    float MaxX() const { return maxX; }
    void MaxX(float value) { maxX = value; }
    float MinX() const { return minX; }
    void MinX(float value) { minX = value; }

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter(const engine::Contact& contact) override;
    void OnTriggerEnter(const engine::Contact& contact) override;

    // Its body swept from one turning point to the other at the height it was placed.
    std::vector<Box> Reach() const override;

    // The death fall; every run counts a kill.
    void Die();

private:
    void TouchHero(const engine::Contact& contact);
    bool TouchesGround() const;

    engine::Rigidbody* body = nullptr;
    bool physicsStepped = false; // a physics step has run since this mushroom joined the world
};

} // namespace game
