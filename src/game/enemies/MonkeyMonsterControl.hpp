#pragma once

#include "engine/core/Component.hpp"
#include "engine/tasks/Task.hpp"
#include "game/rules/EnemyReach.hpp"

namespace engine {
class Animator;
class BoxCollider;
} // namespace engine

namespace game {

class GameController;
class PlayerController;

// The monkey: stays where it is placed, always faces the hero and throws a banana at him every
// 1.5 s, with a force of random strength, however far away he is. Only the hero's shots kill it,
// and it keeps facing and throwing while it falls.
class MonkeyMonsterControl : public engine::Component, public EnemyReach {
public:
    FERNHOP_COMPONENT(MonkeyMonsterControl)

    PlayerController* player = nullptr; // found at start
    engine::TemplateRef banana;         // the thrown banana
    int direction = 0;                  // +1 with the hero on its left or level with it, -1 on its right
    bool isThrow = true;                // ready to throw
    float distance = 0;                 // monkey x - hero x, refreshed every frame step
    bool isDie = false;
    engine::Animator* myAnimator = nullptr; // found at start

    void Fields(engine::FieldVisitor& v) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    std::vector<Box> Reach() const override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(const engine::Contact& contact) override;

    // The death fall; every run counts a kill.
    void Die();

private:
    engine::Task ThrowBanana();

    engine::BoxCollider* myCollider = nullptr;
    GameController* gameControl = nullptr;
};

} // namespace game
