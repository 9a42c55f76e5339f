#pragma once

#include "engine/core/Component.hpp"
#include "game/rules/RopeLine.hpp"

namespace engine {
class LineRenderer;
}

namespace game {

// A rope line alone: draws a rope from an anchor down to its object on every physics step,
// building the line again if it has gone.
class LineRendererControl : public engine::Component {
public:
    FERNHOP_COMPONENT(LineRendererControl)

    engine::Color mat{0.45f, 0.3f, 0.16f, 1}; // the rope line's colour
    engine::GameObject* posLine = nullptr;    // the anchor the rope line starts from

    void Fields(engine::FieldVisitor& v) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    void FixedUpdate() override;

    engine::LineRenderer* createLine();
    engine::LineRenderer* LineRenderer() const { return rope.Line(Object()); }

private:
    RopeLine rope;
};

} // namespace game
