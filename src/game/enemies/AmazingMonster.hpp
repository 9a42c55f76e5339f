#pragma once

#include "engine/core/Component.hpp"

namespace game {

class CameraFollow;
class PlayerController;

// The ambusher: hidden (its object inactive) until its zone wakes it, then it dashes to its own left
// by a fixed step every frame. It hurts the hero who touches it and dies only from his undying
// touch; shots pass through it. Once it has run past the level's ends it leaves the scene.
class AmazingMonster : public engine::Component {
public:
    FERNHOP_COMPONENT(AmazingMonster)

    float speed = 0.25f; // units per frame step, not per second

    PlayerController* player = nullptr;

    void Fields(engine::FieldVisitor& v) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(const engine::Contact& contact) override;

    void Die();
    bool IsDie() const { return isDie; }

private:
    bool OutOfLevel() const;

    CameraFollow* levelCamera = nullptr;
    engine::Vec3 wokeAt;
    bool isDie = false;
};

} // namespace game
