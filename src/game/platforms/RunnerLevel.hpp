#pragma once

#include "engine/core/Component.hpp"

namespace game {

// A constant drift: moves its object by `speed` along its own x on every physics step. The amount
// is per step, as it stands, so the drift's speed follows the physics step rate.
class RunnerLevel : public engine::Component {
public:
    FERNHOP_COMPONENT(RunnerLevel)

    float speed = 0; // world units per physics step

    void Fields(engine::FieldVisitor& v) override;
    void FixedUpdate() override;
};

} // namespace game
