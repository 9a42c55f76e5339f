/*
 * Builds separate segments from a list of points and reports the same points for change detection.
 */
#include "engine/physics/EdgeCollider.hpp"

namespace engine {

void EdgeCollider::Fields(FieldVisitor& visitor) {
    Collider::Fields(visitor);
    // The visitor gets a Vec3 copy; whatever it leaves there replaces the points.
    std::vector<Vec3> list;
    list.reserve(points.size());
    for (Vec2 p : points) {
        list.emplace_back(p);
    }
    visitor.Field("points", list);
    points.clear();
    for (const Vec3& p : list) {
        points.push_back(p.XY());
    }
}

void EdgeCollider::BuildShapes(ShapeSink& sink) const {
    // Three points give two segments; none or one gives nothing.
    for (std::size_t i = 1; i < points.size(); ++i) {
        sink.Segment(points[i - 1], points[i]);
    }
}

void EdgeCollider::ShapeValues(std::vector<float>& out) const {
    for (Vec2 p : points) {
        out.push_back(p.x);
        out.push_back(p.y);
    }
}

} // namespace engine
