/*
 * Turns 3D transforms into 2D affine maps and composes, inverts and compares those maps, with the
 * z components dropped.
 */
#include "engine/physics/Pose2.hpp"

#include "engine/core/Transform.hpp"

#include <cmath>

namespace engine {

Pose2 Pose2::Of(const Transform& transform, bool withScale) {
    Quat r = transform.Rotation();
    Vec3 s = transform.LossyScale();
    if (!withScale) {
        s = {s.x < 0 ? -1.0f : 1.0f, s.y < 0 ? -1.0f : 1.0f, 1};
    }
    Pose2 p;
    // The axes are rotated in 3D before z is dropped, so a half-turn about y becomes a mirroring:
    // ax flips to (-1, 0) while ay stays (0, 1).
    p.ax = r.Rotate({s.x, 0, 0}).XY();
    p.ay = r.Rotate({0, s.y, 0}).XY();
    p.t = transform.Position().XY();
    return p;
}

Pose2 Pose2::Rigid(Vec2 position, float radians) {
    float c = std::cos(radians);
    float s = std::sin(radians);
    Pose2 p;
    p.ax = {c, s};
    p.ay = {-s, c};
    p.t = position;
    return p;
}

float Pose2::BodyAngle(const Transform& transform) {
    Vec3 up = transform.Rotation().Rotate({0, 1, 0});
    if (std::abs(up.x) < 1e-6f && std::abs(up.y) < 1e-6f) {
        return 0;
    }
    // A turn by θ about z takes up to (-sin θ, cos θ), hence the negated x.
    return std::atan2(-up.x, up.y);
}

Pose2 Pose2::Inverse() const {
    float det = Determinant();
    if (std::abs(det) < 1e-12f) {
        // An axis scaled to zero has no inverse, so the default map is returned instead of
        // dividing by zero.
        return {};
    }
    Pose2 p;
    p.ax = Vec2{ay.y, -ax.y} / det;
    p.ay = Vec2{-ay.x, ax.x} / det;
    // Chosen so that t maps back to the origin.
    p.t = -(p.ax * t.x + p.ay * t.y);
    return p;
}

Pose2 Pose2::operator*(const Pose2& inner) const {
    Pose2 p;
    p.ax = ax * inner.ax.x + ay * inner.ax.y;
    p.ay = ax * inner.ay.x + ay * inner.ay.y;
    p.t = Apply(inner.t);
    return p;
}

bool Pose2::Near(const Pose2& other, float tolerance) const {
    auto close = [tolerance](Vec2 a, Vec2 b) { return (a - b).SqrMagnitude() <= tolerance * tolerance; };
    return close(ax, other.ax) && close(ay, other.ay) && close(t, other.t);
}

} // namespace engine
