#pragma once

#include "engine/core/Component.hpp"
#include "game/rules/EnemyReach.hpp"

namespace engine {
class Animator;
}

namespace game {

class GameController;
class PlayerController;

// The tree: rises and sinks between two heights, resting at each end, and shakes all the time by
// mirroring its picture. It feels trigger contacts only: it hurts the hero who touches it, even
// while it dies, and dies from his shots or his undying touch. It cannot be stomped.
class TreeMonsterController : public engine::Component, public EnemyReach {
public:
    FERNHOP_COMPONENT(TreeMonsterController)

    float minY = 0; // world heights of its travel
    float maxY = 0;

    bool isDie = false;
    bool isMove = true;
    int directionY = 1;
    float timeRotate = 0.3f; // s to the next mirroring

    PlayerController* player = nullptr;
    engine::Animator* myAnimator = nullptr;

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    std::vector<Box> Reach() const override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(const engine::Contact& contact) override;

    void TimeDelay();
    void Die();

private:
    GameController* gameControl = nullptr;
};

} // namespace game
