#pragma once

#include "engine/core/Component.hpp"
#include "game/rules/EnemyReach.hpp"

namespace engine {
class BoxCollider;
}

namespace game {

class GameController;
class PlayerController;

// The ball: bounces up and down between two world heights at a fixed step per frame, first
// upward, while it pulses in size between 0.7 and 1. It feels trigger contacts only: touching it
// hurts the hero even while he is undying, and his shots knock it down.
class BallMonsterController : public engine::Component, public EnemyReach {
public:
    FERNHOP_COMPONENT(BallMonsterController)

    float minY = 0, maxY = 0;                  // bounds of the world y
    float speed = 0;                           // units per frame step (not scaled by frame time)
    int direction = 1;                         // sign of the vertical step
    int directionScale = -1;                   // sign of the size change: it starts by shrinking
    PlayerController* player = nullptr;        // found at start
    engine::BoxCollider* myCollider = nullptr; // found at start

    void Fields(engine::FieldVisitor& v) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    // The column it bounces in, grown by its body.
    std::vector<Box> Reach() const override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnTriggerEnter(const engine::Contact& contact) override;

    // The death fall; every run counts a kill.
    void Die();

private:
    GameController* gameControl = nullptr;
    bool isDie = false;
};

} // namespace game
