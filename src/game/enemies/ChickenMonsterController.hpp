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

// The chicken: walks its range along its own left and turns at the bounds. When it sees the hero
// ahead (a ray 10 units long the way it faces) it stops 0.3 s later, lays a shot 0.5 s after that
// and walks on 1 s after stopping, so shots follow every 1.3 s while the hero stays in sight.
class ChickenMonsterController : public engine::Component, public EnemyReach {
public:
    FERNHOP_COMPONENT(ChickenMonsterController)

    float maxX = 0;      // right end of its range, world x
    float minX = 0;      // left end of its range, world x
    int direction = -1;  // the sight ray points along world (direction, 0); set from the facing at start
    bool isFire = false; // a shot is under way
    bool isDie = false;
    bool isRaycast = false;                    // the sight ray met the hero
    bool isRaycast1 = false;                   // the last stomp probe's result
    bool isMove = true;                        // walking (false while shooting)
    engine::TemplateRef bullet;                // the shot
    engine::Animator* myAnimator = nullptr;    // found at start
    int playerLayer = 0;                       // layer mask of the hero, for the probe and the sight ray
    PlayerController* playerControl = nullptr; // found at start

    void Fields(engine::FieldVisitor& v) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    std::vector<Box> Reach() const override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter(const engine::Contact& contact) override;
    void OnTriggerEnter(const engine::Contact& contact) override;

    void Fire();
    void DelayFire();
    void StopFire();
    // The death fall; every run counts a kill.
    void Die();

private:
    engine::Task FireCo();
    void TouchHero(const engine::Contact& contact);
    void SetAnimation(const char* name, bool value);

    engine::BoxCollider* myCollider = nullptr;
    engine::Rigidbody* body = nullptr;
    GameController* gameControl = nullptr;
};

} // namespace game
