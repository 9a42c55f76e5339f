#pragma once

#include "engine/core/Component.hpp"

#include <vector>

namespace game {

// The ammunition supply of a boss arena: every 5 s a bullet pack appears at one of its points, drawn
// at random, and is removed 4 s later whether or not it was collected, so at most one stands at a
// time and the hero can always pay for the boss's hits.
class BossLevelManager : public engine::Component {
public:
    FERNHOP_COMPONENT(BossLevelManager)

    engine::TemplateRef bullet;                 // a bullet pack
    std::vector<engine::GameObject*> listPoint; // where packs are put

    void Fields(engine::FieldVisitor& v) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    void Update() override;

private:
    float timeRespawn = 5; // s until the next pack
};

} // namespace game
