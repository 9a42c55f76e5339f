/*
 * Describes a circle by radius and offset for the field visitor, the shape sink and the value
 * list.
 */
#include "engine/physics/CircleCollider.hpp"

namespace engine {

void CircleCollider::Fields(FieldVisitor& visitor) {
    Collider::Fields(visitor);
    visitor.Field("radius", radius);
    visitor.Field("offset", offset);
}

void CircleCollider::BuildShapes(ShapeSink& sink) const {
    sink.Circle(offset, radius);
}

void CircleCollider::ShapeValues(std::vector<float>& out) const {
    // Appends to whatever the list already holds.
    out.insert(out.end(), {radius, offset.x, offset.y});
}

} // namespace engine
