#pragma once

#include "engine/core/Component.hpp"

namespace engine {
class Animator;
} // namespace engine

namespace game {

// The second boss's arena: 4 s after it starts and then every 10 s while the boss lives, the boss
// plays its attack, the camera shakes and the two beehives (in boss mode) are dropped from `posY` at
// random x in [`minX`, `maxX`], where they land, burst and release bees. The range and height are
// the arena's own world coordinates.
class Boss2Control : public engine::Component {
public:
    FERNHOP_COMPONENT(Boss2Control)

    engine::GameObject* beeHome1 = nullptr;
    engine::GameObject* beeHome2 = nullptr;
    engine::GameObject* boss = nullptr; // carries Boss2 and the boss's animator
    float minX = -7;                    // world x range of a drop
    float maxX = 5.23f;
    float posY = 14.5f; // world y of a drop
    float time = 4;     // s until the next attack

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    void Start() override;
    void Update() override;

    // Ends the attack pose; called 1.2 s after each attack.
    void BossIdle();

private:
    bool BossAlive() const;
    void Drop(engine::GameObject* hive);

    engine::Animator* bossAnimator = nullptr;
};

} // namespace game
