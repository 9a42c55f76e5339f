/*
 * Provides the small value types for vectors, rotations and colours that the engine passes around,
 * plus scalar helpers. Angles enter and leave in degrees and are converted to radians just around
 * the trigonometric calls. Quaternions are built from an axis and angle, combined by
 * multiplication and applied with Rotate, which the facing and z-angle queries reuse. Normalising
 * a vector or quaternion of near-zero length gives a fixed default instead of dividing by it.
 */
#pragma once

#include <cmath>

namespace engine {

inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float ax, float ay) : x(ax), y(ay) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) { return *this = *this + o; }
    constexpr Vec2& operator-=(Vec2 o) { return *this = *this - o; }
    constexpr Vec2& operator*=(float s) { return *this = *this * s; }
    // Compares components exactly, so values reached by different arithmetic may differ in the
    // last bit.
    constexpr bool operator==(const Vec2&) const = default;

    constexpr float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vec2 Normalized() const {
        float m = Magnitude();
        // (3, 4) has length 5 and gives (0.6, 0.8). At a length of 1e-6 or less the result is the
        // zero vector, so callers cannot count on unit length.
        return m > 1e-6f ? *this / m : Vec2{};
    }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Magnitude(); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float ax, float ay, float az = 0) : x(ax), y(ay), z(az) {}
    // Not explicit, so a Vec2 can be passed where a Vec3 is expected and lands at z = 0.
    constexpr Vec3(Vec2 v, float az = 0) : x(v.x), y(v.y), z(az) {}

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    constexpr bool operator==(const Vec3&) const = default;

    constexpr Vec2 XY() const { return {x, y}; }
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // The order of arguments matters: swapping them flips the sign of the result.
    static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
};

// Unit quaternion; rotations about the vertical axis (y) turn sprites to face left.
struct Quat {
    // The default is the identity rotation, not all zeros.
    float w = 1, x = 0, y = 0, z = 0;

    constexpr Quat() = default;
    constexpr Quat(float aw, float ax, float ay, float az) : w(aw), x(ax), y(ay), z(az) {}

    static constexpr Quat Identity() { return {}; }
    static Quat AngleAxis(float degrees, Vec3 axis) {
        float m = axis.Magnitude();
        // An axis without usable length defines no rotation, so the identity comes back.
        if (m < 1e-9f) {
            return {};
        }
        float h = degrees * Deg2Rad * 0.5f;
        // Dividing by the axis length normalises it in passing. For 90 degrees about (0, 0, 2), s
        // is about 0.354 and the result has w and z near 0.707.
        float s = std::sin(h) / m;
        return {std::cos(h), axis.x * s, axis.y * s, axis.z * s};
    }
    // Applied in the order z, then x, then y, as most editors do.
    static Quat Euler(float xDeg, float yDeg, float zDeg) {
        // The rightmost factor acts first on a vector, so reordering these changes the result.
        return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
    }

    constexpr Quat operator*(Quat o) const {
        return {w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
                w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
    }
    // A quaternion and its negation describe the same rotation yet compare unequal here.
    constexpr bool operator==(const Quat&) const = default;
    // This is the inverse rotation only while the quaternion has unit length.
    constexpr Quat Conjugate() const { return {w, -x, -y, -z}; }
    Quat Normalized() const {
        float m = std::sqrt(w * w + x * x + y * y + z * z);
        return m > 1e-9f ? Quat{w / m, x / m, y / m, z / m} : Quat{};
    }
    // Gives q v q* with two cross products; this needs unit length. For 90 degrees about z and v =
    // (1, 0, 0), t is about (0, 1.414, 0) and the result is (0, 1, 0).
    constexpr Vec3 Rotate(Vec3 v) const {
        Vec3 q{x, y, z};
        Vec3 t = Vec3::Cross(q, v) * 2.0f;
        return v + t * w + Vec3::Cross(q, t);
    }
    // The angle about z that a 2D body sees, in degrees.
    float ZAngle() const {
        // Measures where the local x axis ends up in the xy plane, so a half turn about y also
        // reads as 180 degrees in magnitude.
        Vec3 r = Rotate({1, 0, 0});
        return std::atan2(r.y, r.x) * Rad2Deg;
    }
    // True when the local x axis points left in the world (turned half about y, or about z).
    bool FacesLeft() const { return Rotate({1, 0, 0}).x < 0; }
};

struct Color {
    // The default is opaque white, unlike the vectors, which start at zero.
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float ar, float ag, float ab, float aa = 1) : r(ar), g(ag), b(ab), a(aa) {}
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// The bounds are expected in order, lo <= hi. A NaN fails both tests and passes through.
inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
// t is not clamped: Lerp(10, 20, 1.5) gives 25.
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

} // namespace engine
