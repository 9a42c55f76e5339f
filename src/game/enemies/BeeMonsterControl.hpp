#pragma once

#include "engine/core/Component.hpp"

namespace engine {
class BoxCollider;
}

namespace game {

class GameController;
class PlayerController;

// The bee: homes in on the hero, closing a share of the remaining distance on every frame step that
// grows the longer it lives, so it starts slowly, ends fast and never passes him. It feels trigger
// contacts only: his shots kill it, and touching him hurts him even while he is undying.
class BeeMonsterControl : public engine::Component {
public:
    FERNHOP_COMPONENT(BeeMonsterControl)

    PlayerController* player = nullptr; // found at start
    float incre = 0;                    // share of the remaining distance covered per frame step
    int playerLayer = 0;                // layer mask of the hero, for the stomp probe
    bool isRaycast = false;
    bool isDie = false;

    void Fields(engine::FieldVisitor& v) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnTriggerEnter(const engine::Contact& contact) override;

    // The death fall; every run counts a kill.
    void Die();

private:
    GameController* gameControl = nullptr;
};

} // namespace game
