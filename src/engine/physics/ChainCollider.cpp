/*
 * Describes a chain of points with its loop and hole flags, converting the points to Vec3 and back
 * for the field visitor.
 */
#include "engine/physics/ChainCollider.hpp"

namespace engine {

void ChainCollider::Fields(FieldVisitor& visitor) {
    Collider::Fields(visitor);
    // Scene data lists points as (x, y, z); z is ignored.
    std::vector<Vec3> list;
    // Filled with the current points first, so a visitor that changes nothing leaves them as they
    // were.
    list.reserve(points.size());
    for (Vec2 p : points) {
        list.emplace_back(p);
    }
    visitor.Field("points", list);
    points.clear();
    for (const Vec3& p : list) {
        points.push_back(p.XY());
    }
    visitor.Field("loop", loop);
    visitor.Field("hole", hole);
}

void ChainCollider::BuildShapes(ShapeSink& sink) const {
    // A hole counts only on a loop; on an open chain the flag is passed as false.
    sink.Chain(points, loop, loop && hole);
}

void ChainCollider::ShapeValues(std::vector<float>& out) const {
    out.push_back(loop ? 1.0f : 0.0f);
    out.push_back(hole ? 1.0f : 0.0f);
    for (Vec2 p : points) {
        out.push_back(p.x);
        out.push_back(p.y);
    }
}

} // namespace engine
