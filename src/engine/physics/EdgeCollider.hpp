#pragma once

#include "engine/physics/Collider.hpp"

#include <vector>

namespace engine {

// A line of two-sided segments through the points (thin walls, ropes); unlike a chain its joints are
// not smoothed.
class EdgeCollider : public Collider {
public:
    FERNHOP_COMPONENT(EdgeCollider)

    std::vector<Vec2> points; // local space

    void Fields(FieldVisitor& visitor) override;
    void BuildShapes(ShapeSink& sink) const override;

protected:
    void ShapeValues(std::vector<float>& out) const override;
};

} // namespace engine
