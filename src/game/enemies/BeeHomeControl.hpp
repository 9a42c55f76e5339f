#pragma once

#include "engine/core/Component.hpp"
#include "engine/tasks/Task.hpp"
#include "game/rules/EnemyReach.hpp"

namespace engine {
class BoxCollider;
class SpriteRenderer;
} // namespace engine

namespace game {

class GameController;
class PlayerController;

// The beehive: while the hero is within 4 units of it horizontally it releases a bee every 4 s;
// his shots destroy it. In boss mode it releases nothing by nearness and ignores shots: the second
// boss places it and lets it fall, and on landing on a "wall" it flashes red, releases a bee, a
// second one 1 s later, and hides until the boss places it again.
class BeeHomeControl : public engine::Component, public EnemyReach {
public:
    FERNHOP_COMPONENT(BeeHomeControl)

    bool isDie = false;
    bool isGen = true; // ready to release the next bee
    engine::TemplateRef beeMonster;
    float distance = 0;                 // horizontal distance to the hero, refreshed every frame step
    PlayerController* player = nullptr; // found at start
    bool isInBoss = false;

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    // Where the hero makes it release bees: 4 units either side of it, at any height.
    std::vector<Box> Reach() const override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(const engine::Contact& contact) override;
    void OnCollisionEnter(const engine::Contact& contact) override;

    // A bee at the hive, unrotated.
    void BeeBorn();
    engine::Task BeeBornCo();
    // The boss-mode burst on landing.
    engine::Task ChangeColor();
    // The death fall; every run counts a kill.
    void Die();

private:
    void Tint(engine::Color colour);

    GameController* gameControl = nullptr;
};

} // namespace game
