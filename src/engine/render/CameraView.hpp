#pragma once

#include "engine/core/Math.hpp"
#include "engine/render/ScreenRect.hpp"

#include <cmath>

namespace engine {

// An orthographic view of the world onto the logical screen: `centre` shows at the screen's middle
// and `orthographicSize` world units span half the screen's height.
struct CameraView {
    Vec2 centre;
    float orthographicSize = 5;
    int width = 1280;
    int height = 720;

    // The scale moves in steps of ScaleStep screen px per unit, so that at any zoom a tile four atlas
    // pixels wide (the atlas has 16 per unit) still spans whole screen pixels and every tiled area
    // keeps its ready-scaled strip; a finer scale would draw each tile scaled, every frame.
    static constexpr float ScaleStep = 4; // screen px per unit
    float PixelsPerUnit() const {
        const float exact = height / (2.0f * (orthographicSize > 1e-6f ? orthographicSize : 1e-6f));
        return exact >= 2 * ScaleStep ? std::round(exact / ScaleStep) * ScaleStep : exact;
    }
    float Aspect() const { return height > 0 ? static_cast<float>(width) / height : 1.0f; }
    Vec2 WorldToScreen(Vec2 world) const {
        float ppu = PixelsPerUnit();
        return {(world.x - centre.x) * ppu + width * 0.5f, height * 0.5f - (world.y - centre.y) * ppu};
    }
    Vec2 ScreenToWorld(Vec2 screen) const {
        float ppu = PixelsPerUnit();
        return {(screen.x - width * 0.5f) / ppu + centre.x, (height * 0.5f - screen.y) / ppu + centre.y};
    }
    ScreenRect Viewport() const { return {0, 0, static_cast<float>(width), static_cast<float>(height)}; }
};

} // namespace engine
