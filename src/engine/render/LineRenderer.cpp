/*
 * Turns a list of points into straight segments in the draw queue. Submit looks up the sorting
 * layer once, maps each point to world x and y, and queues one segment per neighbouring pair, so
 * four points give three segments.
 */
#include "engine/render/LineRenderer.hpp"

#include "engine/render/DrawQueue.hpp"

namespace engine {

void LineRenderer::Fields(FieldVisitor& visitor) {
    visitor.Field("positions", positions);
    visitor.Field("width", width);
    visitor.Field("color", color);
    visitor.Field("useWorldSpace", useWorldSpace);
    visitor.Field("sortingLayer", sortingLayer);
    visitor.Field("orderInLayer", orderInLayer);
}

void LineRenderer::SetPositionCount(int count) {
    positions.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
}

void LineRenderer::SetPosition(int index, Vec3 position) {
    if (index < 0) {
        return;
    }
    // The last index becomes the new end, so the size is index + 1 and points in the gap are
    // value-initialised: setting index 4 on two points leaves five.
    if (static_cast<std::size_t>(index) >= positions.size()) {
        positions.resize(static_cast<std::size_t>(index) + 1);
    }
    positions[static_cast<std::size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= positions.size()) {
        return {};
    }
    return positions[static_cast<std::size_t>(index)];
}

void LineRenderer::Submit(DrawQueue& queue) {
    if (positions.size() < 2 || width <= 0) {
        return;
    }
    const int layer = queue.LayerIndex(sortingLayer);
    const Transform& t = GetTransform();
    auto world = [&](Vec3 p) { return (useWorldSpace ? p : t.TransformPoint(p)).XY(); };
    Vec2 previous = world(positions[0]);
    for (std::size_t i = 1; i < positions.size(); ++i) {
        Vec2 next = world(positions[i]);
        queue.Line(previous, next, width, color, layer, orderInLayer);
        // Carrying the mapped end over means each point is transformed just once.
        previous = next;
    }
}

} // namespace engine
