#pragma once

#include "engine/core/Component.hpp"

namespace engine {
class ParticleSystem;
}

namespace game {

class GameDataController;

// One of a level's three stars: rocks while it waits; a trigger contact with the hero counts it,
// shows `starCollected`, bursts `starParticle` and hides the star.
class StarItemController : public engine::Component {
public:
    FERNHOP_COMPONENT(StarItemController)

    engine::GameObject* starCollected = nullptr;
    engine::ParticleSystem* starParticle = nullptr;

    void Fields(engine::FieldVisitor& v) override;
    // Boss levels hold no stars: one there would be credited to a world's total, past its 45.
    void CheckPlacement(engine::PlacementCheck& check) const override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(const engine::Contact& contact) override;

private:
    GameDataController* gameData = nullptr;
    float timeDirection = 0.3f; // s left of the current swing
    int direction = 1;
};

} // namespace game
