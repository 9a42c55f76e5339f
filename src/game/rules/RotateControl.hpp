#pragma once

#include "engine/core/Component.hpp"

namespace game {

// The rotator: spins counter-clockwise at 1000 degrees per second (`isNormal`), or rocks at 30
// degrees per second, first counter-clockwise for 0.3 s, then reversing every 0.6 s.
class RotateControl : public engine::Component {
public:
    FERNHOP_COMPONENT(RotateControl)

    bool isNormal = false; // true: spin; false: rock

    void Fields(engine::FieldVisitor& v) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    void Start() override;
    void Update() override;

    int Direction() const { return direction; }

private:
    float timeDirection = 0.3f; // seconds left before the rocking reverses
    int direction = 1;          // +1 counter-clockwise, -1 clockwise
};

} // namespace game
