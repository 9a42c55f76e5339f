#pragma once

#include "engine/core/Component.hpp"

namespace game {

// The stretching platform: its width grows by 0.006 and shrinks by 0.004 of its scale per frame
// between two horizontal scales. It takes its first step on reaching a bound, so one whose
// starting scale lies strictly between them keeps that scale.
class ScaleControl : public engine::Component {
public:
    FERNHOP_COMPONENT(ScaleControl)

    float scaleMin = 0; // smallest horizontal scale
    float scaleMax = 0; // largest horizontal scale

    void Fields(engine::FieldVisitor& v) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    void Update() override;

    float Increment() const { return increment; }

private:
    static constexpr float INCREMENT = -0.004f; // the shrinking step, per frame
    float increment = 0;                        // change of the horizontal scale per frame
};

} // namespace game
