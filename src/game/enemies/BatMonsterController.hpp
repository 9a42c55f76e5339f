#pragma once

#include "engine/core/Component.hpp"
#include "game/rules/EnemyReach.hpp"

namespace engine {
class Animator;
class BoxCollider;
class Rigidbody;
} // namespace engine

namespace game {

class GameController;
class PlayerController;

// The bat: flies inside a box of its local position at a fixed step per frame, zig-zagging when it
// has both a horizontal and a vertical step. It faces the way it flies once it has met an x bound.
// Stomped, shot, hit by a "Huc" object or touched by the undying hero it drops dead and stays solid
// until it is removed.
class BatMonsterController : public engine::Component, public EnemyReach {
public:
    FERNHOP_COMPONENT(BatMonsterController)

    float minX = 0, maxX = 0; // bounds of the local x
    float minY = 0, maxY = 0; // bounds of the local y
    float vX = 0, vY = 0;     // units per frame step (not scaled by frame time)
    int directionX = -1;
    int directionY = 1;
    bool isDie = false;
    int playerLayer = 0; // layer mask of the hero, for the stomp probe
    bool isRaycast = false;

    // Found at start.
    PlayerController* playerControl = nullptr;
    engine::Animator* myAnimator = nullptr;

    void Fields(engine::FieldVisitor& v) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    // Its flying box, grown by its body.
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
    GameController* gameControl = nullptr;
};

} // namespace game
