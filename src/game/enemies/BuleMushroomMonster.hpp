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

// The blue mushroom: walks along its own left between two world x bounds like the walking mushroom,
// but it cannot be stomped and does not look for the ground. A hero who lands on it or walks into
// it is hurt (its collider stays solid); his shots, "Huc" objects and his undying touch kill it.
class BuleMushroomMonster : public engine::Component, public EnemyReach {
public:
    FERNHOP_COMPONENT(BuleMushroomMonster)

    float maxX = 0; // world x, right end of the walking range
    float minX = 0; // world x, left end

    // Found at start.
    engine::Animator* myAnimator = nullptr;
    PlayerController* playerControl = nullptr;
    GameController* gameControl = nullptr;
    engine::CircleCollider* myCollider = nullptr;

    bool isDie = false;

    void Fields(engine::FieldVisitor& v) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    // The strip its body sweeps between its bounds.
    std::vector<Box> Reach() const override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter(const engine::Contact& contact) override;
    void OnTriggerEnter(const engine::Contact& contact) override;

    // The death fall; every run counts a kill.
    void Die();

private:
    void TouchHero(const engine::Contact& contact);

    engine::Rigidbody* body = nullptr;
};

} // namespace game
