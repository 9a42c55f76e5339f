#pragma once

#include "engine/core/Component.hpp"
#include "engine/tasks/Task.hpp"
#include "game/rules/EnemyReach.hpp"

namespace engine {
class Animator;
class BoxCollider;
class Rigidbody;
} // namespace engine

namespace game {

class GameController;
class PlayerController;

// The frog: rests 2.7 s, crouches 0.9 s, leaps with a force along its range and lands 1.5 s later,
// over and over. It turns only at the start of a cycle, when it stands on a bound, by mirroring its
// scale (never its orientation). Its stomp does not care whether the hero is hurt.
class FrogMonsterController : public engine::Component, public EnemyReach {
public:
    FERNHOP_COMPONENT(FrogMonsterController)

    float maxX = 0;                            // right end of its range, world x
    float minX = 0;                            // left end of its range, world x
    int playerLayer = 0;                       // layer mask of the hero, for the stomp probe
    int direction = -1;                        // sign of the next leap: -1 left, +1 right
    engine::Animator* myAnimator = nullptr;    // found at start
    PlayerController* playerControl = nullptr; // found at start
    GameController* gameControl = nullptr;     // found at start
    engine::BoxCollider* myCollider = nullptr; // found at start
    engine::Rigidbody* myRigidbody = nullptr;  // found at start
    bool isRaycast = false;                    // the last stomp probe's result
    bool isDie = false;
    bool isMove = true; // ready to begin the next leap cycle

    void Fields(engine::FieldVisitor& v) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    // Its range, as high as a leap carries it.
    std::vector<Box> Reach() const override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Contact& contact) override;
    void OnTriggerEnter(const engine::Contact& contact) override;

    // The death fall; every run counts a kill.
    void Die();

private:
    engine::Task Jump();
};

} // namespace game
