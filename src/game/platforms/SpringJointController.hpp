#pragma once

#include "game/platforms/RopeChainController.hpp"
#include "game/rules/RopeLine.hpp"

namespace engine {
class LineRenderer;
}

namespace game {

// The hanging path platform: a path platform that draws a rope line from an anchor down to itself;
// with `isNormal` set it is a still hanging object that only draws its rope.
class SpringJointController : public RopeChainController {
public:
    FERNHOP_COMPONENT(SpringJointController)

    engine::Color mat{0.45f, 0.3f, 0.16f, 1}; // the rope line's colour
    engine::GameObject* posLine = nullptr;    // the anchor the rope line starts from
    bool isNormal = false;                    // true: stays still and only draws its rope

    void Fields(engine::FieldVisitor& v) override;
    void CheckPlacement(engine::PlacementCheck& check) const override;
    void Start() override;
    void FixedUpdate() override;

    engine::LineRenderer* createLine();
    engine::LineRenderer* LineRenderer() const { return rope.Line(Object()); }

private:
    RopeLine rope;
};

} // namespace game
