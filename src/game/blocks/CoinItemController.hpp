#pragma once

#include "engine/core/Component.hpp"

namespace engine {
class BoxCollider;
}

namespace game {

class GameController;
class GameDataController;
class PlayerController;

// A coin: collected on touching the hero (in either of his states), then flies to the HUD's
// "Coin icon" and goes. While the hero holds the magnet, a coin within 5 units of him in x and in y
// is pulled toward him. A coin released as a trigger turns solid on the first thing that is not the hero.
class CoinItemController : public engine::Component {
public:
    FERNHOP_COMPONENT(CoinItemController)

    void Start() override;
    void Update() override;
    void OnTriggerEnter(const engine::Contact& contact) override;
    void OnCollisionEnter(const engine::Contact& contact) override;

    bool IsCollected() const { return isCollected; }
    // Marking a coin collected sends it straight to the icon (the bosses' coin shower does).
    void IsCollected(bool value) { isCollected = value; }

private:
    // Finds the counters, the flow controller, the hero and the icon; a contact can come before Start.
    void FindReferences();
    void Collect();
    void FlyToIcon();
    void MagnetPull();

    GameDataController* gameData = nullptr;
    GameController* gameControl = nullptr;
    PlayerController* player = nullptr;
    engine::GameObject* coinPos = nullptr;
    bool isCollected = false;
    float distanceX = 0;
    float distanceY = 0;
    float speed = 1.5f;
    bool isMove = true;
    engine::BoxCollider* myCollider = nullptr;
    bool found = false;
};

} // namespace game
