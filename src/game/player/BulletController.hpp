#pragma once

#include "engine/core/Component.hpp"

namespace game {

class GameController;
class PlayerController;

// One of the hero's shots: flies straight along its own x axis until a wall or a killing object
// stops it, then goes back to its pool by deactivating.
class BulletController : public engine::Component {
public:
    FERNHOP_COMPONENT(BulletController)

    PlayerController* playerControl = nullptr;
    GameController* gameCotrol = nullptr;
    int direction = 1; // +1 flies right, -1 left
    bool isStarted = false;
    float speed = 10; // units per second

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(const engine::Contact& contact) override;

    // The flight direction from the y component of the hero's rotation: 0 (facing right) gives +1,
    // anything else -1.
    void checkDirection(float directionPlayer);
};

} // namespace game
