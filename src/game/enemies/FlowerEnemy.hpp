#pragma once

#include "engine/core/Component.hpp"
#include "game/rules/EnemyReach.hpp"

namespace engine {
class Animator;
class BoxCollider;
} // namespace engine

namespace game {

class GameController;
class PlayerController;

// The flower: rooted where it is placed, always facing the hero; it bites the hero who touches it
// and pushes him away from itself. Only the hero's shots kill it.
class FlowerEnemy : public engine::Component, public EnemyReach {
public:
    FERNHOP_COMPONENT(FlowerEnemy)

    engine::Animator* myAnimator = nullptr;    // found at start
    engine::BoxCollider* myCollider = nullptr; // found at start
    PlayerController* player = nullptr;        // found at start
    bool isDie = false;

    void CheckPlacement(engine::PlacementCheck& check) const override;
    std::vector<Box> Reach() const override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Contact& contact) override;
    void OnTriggerEnter(const engine::Contact& contact) override;

    // The death fall; every run counts a kill.
    void Die();

private:
    GameController* gameControl = nullptr;
};

} // namespace game
