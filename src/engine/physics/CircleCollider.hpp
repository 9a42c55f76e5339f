#pragma once

#include "engine/physics/Collider.hpp"

namespace engine {

// Its radius grows with the larger of the object's two scale factors.
class CircleCollider : public Collider {
public:
    FERNHOP_COMPONENT(CircleCollider)

    float radius = 0.5f;
    Vec2 offset;

    void Fields(FieldVisitor& visitor) override;
    void BuildShapes(ShapeSink& sink) const override;

protected:
    void ShapeValues(std::vector<float>& out) const override;
};

} // namespace engine
