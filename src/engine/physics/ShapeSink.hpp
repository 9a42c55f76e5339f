#pragma once

#include "engine/core/Math.hpp"

#include <vector>

namespace engine {

// Receives a collider's shapes in its object's local space; the physics world maps them onto the body.
class ShapeSink {
public:
    virtual ~ShapeSink() = default;

    virtual void Box(Vec2 center, Vec2 size) = 0;
    virtual void Circle(Vec2 center, float radius) = 0;
    // One-sided and smooth across its inner vertices, so bodies do not catch on the seams. A loop is
    // solid inside, or outside when it is a hole.
    virtual void Chain(const std::vector<Vec2>& points, bool loop, bool hole) = 0;
    // Two-sided, with no smoothing at its ends.
    virtual void Segment(Vec2 a, Vec2 b) = 0;
};

} // namespace engine
