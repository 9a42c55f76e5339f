#pragma once

#include "engine/core/Component.hpp"

namespace game {

// The horizontal shuttle: goes back and forth between two world x positions at 2 units per second,
// first to the right.
class TranslateControl : public engine::Component {
public:
    FERNHOP_COMPONENT(TranslateControl)

    float minX = 0; // leftmost world x
    float maxX = 0; // rightmost world x

    void Fields(engine::FieldVisitor& v) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    void Start() override;
    void FixedUpdate() override;

    int Direction() const { return direction; }

private:
    int direction = -1; // -1 moving right, +1 moving left
};

} // namespace game
