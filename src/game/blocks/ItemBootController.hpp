#pragma once

#include "engine/core/Component.hpp"

namespace engine {
class BoxCollider;
}

namespace game {

class PlayerController;

// A power-up (boot, magnet, undying): hands its own object name to the hero, who starts the power-up
// that name selects, and goes. Released as a trigger, it turns solid on anything off the hero's layers.
class ItemBootController : public engine::Component {
public:
    FERNHOP_COMPONENT(ItemBootController)

    void Start() override;
    void OnTriggerEnter(const engine::Contact& contact) override;
    void OnCollisionEnter(const engine::Contact& contact) override;

private:
    void Collect();

    PlayerController* playerControl = nullptr;
    engine::BoxCollider* myCollider = nullptr;
    bool collected = false;
};

} // namespace game
