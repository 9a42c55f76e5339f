#pragma once

#include "engine/core/Component.hpp"

namespace game {

class GameController;

// A post with a flag raised on the hero's first touch. Named "Target" it ends the level one
// second later; any other post becomes the respawn point for a continue.
class CheckpointControl : public engine::Component {
public:
    FERNHOP_COMPONENT(CheckpointControl)

    GameController* gameControl = nullptr;
    engine::GameObject* flag = nullptr;
    bool isFlagMove = false;
    float minY = 0;
    float maxY = 0;
    bool isTriggered = false;

    void Fields(engine::FieldVisitor& v) override;
    // A respawn post inside an enemy's reach would hand the hero straight back to it after a continue;
    // the level end must catch every hero and stand before a closed right end (LevelEndCheck).
    void CheckPlacement(engine::PlacementCheck& check) const override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(const engine::Contact& contact) override;

    engine::Task NextLevel();
};

} // namespace game
