#pragma once

#include "engine/core/Component.hpp"
#include "game/rules/EnemyReach.hpp"

namespace game {

class PlayerController;

// A spinning saw blade: turns clockwise all the time and, when the hero runs into its trigger while
// he can be hurt, costs him a heart and throws him towards -x, whichever side he came from.
class SawController : public engine::Component, public EnemyReach {
public:
    FERNHOP_COMPONENT(SawController)

    void CheckPlacement(engine::PlacementCheck& check) const override;
    std::vector<Box> Reach() const override { return {BodyBox(Object())}; }
    void Start() override;
    void Update() override;
    void OnTriggerEnter(const engine::Contact& contact) override;

private:
    PlayerController* player = nullptr;
};

} // namespace game
