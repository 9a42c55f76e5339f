#pragma once

#include "engine/core/Component.hpp"

namespace engine {
class BoxCollider;
}

namespace game {

class GameController;
class GameDataController;

// A bullet pack: one shot of ammunition, collected on touching the hero, then flies to the HUD's
// "Bullet icon" and goes. Released as a trigger, it turns solid on anything off the hero's layers.
class BulletItemControl : public engine::Component {
public:
    FERNHOP_COMPONENT(BulletItemControl)

    void Start() override;
    void Update() override;
    void OnTriggerEnter(const engine::Contact& contact) override;
    void OnCollisionEnter(const engine::Contact& contact) override;

    bool IsCollected() const { return isCollected; }

private:
    // Finds the counters, the flow controller and the icon; a contact can come before Start.
    void FindReferences();
    void Collect();
    void FlyToIcon();

    GameDataController* gameData = nullptr;
    GameController* gameControl = nullptr;
    engine::GameObject* bulletPos = nullptr;
    bool isCollected = false;
    float distanceX = 0;
    float distanceY = 0;
    float speed = 1.5f;
    engine::BoxCollider* myCollider = nullptr;
    bool found = false;
};

} // namespace game
