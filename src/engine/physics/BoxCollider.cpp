/*
 * Describes a box by size and offset, passing both to the field visitor, the shape sink and the
 * value list.
 */
#include "engine/physics/BoxCollider.hpp"

namespace engine {

void BoxCollider::Fields(FieldVisitor& visitor) {
    Collider::Fields(visitor);
    visitor.Field("size", size);
    visitor.Field("offset", offset);
}

void BoxCollider::BuildShapes(ShapeSink& sink) const {
    // The sink takes the offset first, then the size.
    sink.Box(offset, size);
}

void BoxCollider::ShapeValues(std::vector<float>& out) const {
    out.insert(out.end(), {size.x, size.y, offset.x, offset.y});
}

} // namespace engine
