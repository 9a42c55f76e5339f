#pragma once

#include "engine/core/Math.hpp"

namespace engine {

// A rectangle in the logical screen: pixels, origin at the top left, y pointing down.
struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;

    constexpr ScreenRect() = default;
    constexpr ScreenRect(float ax, float ay, float aw, float ah) : x(ax), y(ay), w(aw), h(ah) {}
    constexpr bool operator==(const ScreenRect&) const = default;

    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    constexpr bool Overlaps(const ScreenRect& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    constexpr Vec2 Center() const { return {x + w / 2, y + h / 2}; }
};

} // namespace engine
