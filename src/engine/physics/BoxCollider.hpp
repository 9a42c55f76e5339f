/*
 * Declares a collider for one rectangle, 1 by 1 unless set otherwise, whose offset starts at the
 * default Vec2.
 */
#pragma once

#include "engine/physics/Collider.hpp"

namespace engine {

class BoxCollider : public Collider {
public:
    FERNHOP_COMPONENT(BoxCollider)

    Vec2 size{1, 1};
    Vec2 offset;

    void Fields(FieldVisitor& visitor) override;
    void BuildShapes(ShapeSink& sink) const override;

protected:
    void ShapeValues(std::vector<float>& out) const override;
};

} // namespace engine
