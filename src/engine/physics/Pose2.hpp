#pragma once

#include "engine/core/Math.hpp"

namespace engine {

class Transform;

// A 2D affine map (rotation, scale, mirroring and translation): p ↦ t + ax·p.x + ay·p.y.
struct Pose2 {
    Vec2 ax{1, 0};
    Vec2 ay{0, 1};
    Vec2 t;

    // The object's local space as the 2D physics sees it (lossy scale included; without
    // `withScale` only the scale's signs, so mirroring stays and the size does not follow).
    static Pose2 Of(const Transform& transform, bool withScale = true);
    static Pose2 Rigid(Vec2 position, float radians);
    // The body angle of an object: its rotation about z, leaving out a mirroring half-turn about y.
    static float BodyAngle(const Transform& transform);

    Vec2 Apply(Vec2 p) const { return t + ax * p.x + ay * p.y; }
    float Determinant() const { return ax.x * ay.y - ax.y * ay.x; }
    Pose2 Inverse() const;
    // This map after `inner`.
    Pose2 operator*(const Pose2& inner) const;
    bool Near(const Pose2& other, float tolerance) const;
};

} // namespace engine
