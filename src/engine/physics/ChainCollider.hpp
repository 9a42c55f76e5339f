#pragma once

#include "engine/physics/Collider.hpp"

#include <vector>

namespace engine {

// A terrain outline: bodies slide across its inner vertices without catching. It is one-sided.
// A loop is solid inside whichever way it is wound, unless it is a `hole`: the edge of a hollow in
// the terrain, solid outside, so what is inside the hollow stands on its floor. An open chain
// blocks from the left of its direction of travel: a floor listed from left to right holds up what
// lands on it from above.
class ChainCollider : public Collider {
public:
    FERNHOP_COMPONENT(ChainCollider)

    std::vector<Vec2> points; // local space
    bool loop = false;
    bool hole = false; // a loop only

    void Fields(FieldVisitor& visitor) override;
    void BuildShapes(ShapeSink& sink) const override;

protected:
    void ShapeValues(std::vector<float>& out) const override;
};

} // namespace engine
