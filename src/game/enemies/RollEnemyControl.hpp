#pragma once

#include "engine/core/Component.hpp"
#include "engine/tasks/Task.hpp"
#include "game/rules/EnemyReach.hpp"

namespace engine {
class Animator;
class CircleCollider;
class Rigidbody;
} // namespace engine

namespace game {

class GameController;
class PlayerController;

// The roller: rolls along its own left until it meets a "wall"-tagged object, where it turns. When
// it sees the hero ahead (a ray 5 units long the way it rolls) it winds up for 0.3 s, charges at 7
// units per second for 3 s, winds down for 0.01 s and rolls on; with the hero still in sight the
// next charge follows at once. It can be stomped only while rolling at its normal pace.
class RollEnemyControl : public engine::Component, public EnemyReach {
public:
    FERNHOP_COMPONENT(RollEnemyControl)

    engine::CircleCollider* myCollider = nullptr; // found at start
    bool isNormal = true;                         // rolling at normal pace
    bool isStartSpecial = false;                  // winding up or down around a charge
    bool isSpecial = false;                       // charging
    bool isRaycast = false;                       // the sight ray met the hero on this frame step
    bool isRaycast1 = false;                      // the last stomp probe's result
    bool isDie = false;
    int playerLayer = 0; // layer mask of the hero, for the stomp probe and the sight ray
    int direction = 1;   // the sight ray points along world (-direction, 0); set from the facing at start
    engine::Animator* myAnimator = nullptr; // found at start
    PlayerController* player = nullptr;     // found at start

    void Fields(engine::FieldVisitor& v) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    // Its lane between the nearest wall-tagged boxes (stops, bricks) on either side at its height.
    std::vector<Box> Reach() const override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter(const engine::Contact& contact) override;
    void OnTriggerEnter(const engine::Contact& contact) override;

    // The death fall; every run counts a kill.
    void Die();

private:
    engine::Task ChangeStateCo();
    void SetAnimation(const char* name, bool value);

    engine::Rigidbody* body = nullptr;
    GameController* gameControl = nullptr;
};

} // namespace game
