#pragma once

#include "engine/core/Math.hpp"
#include "engine/render/ScreenRect.hpp"

namespace engine {

// The fixed logical canvas fitted into the window as the renderer does it: scaled uniformly to the
// largest size that fits, centred, with bars on the two sides that are left over.
class ScreenMapping {
public:
    static constexpr float LogicalWidth = 1280;
    static constexpr float LogicalHeight = 720;

    ScreenMapping() = default;
    ScreenMapping(int windowWidth, int windowHeight);

    int WindowWidth() const { return windowWidth; }
    int WindowHeight() const { return windowHeight; }
    // A window taller than wide: a phone held upright, where the canvas would be a thin band.
    bool Portrait() const { return windowHeight > windowWidth; }
    // Where the canvas lies in the window, in window pixels.
    const ScreenRect& Viewport() const { return viewport; }

    Vec2 WindowToLogical(Vec2 windowPoint) const;
    Vec2 LogicalToWindow(Vec2 logicalPoint) const;
    ScreenRect LogicalToWindow(const ScreenRect& logicalRect) const;

    static constexpr ScreenRect Canvas() { return {0, 0, LogicalWidth, LogicalHeight}; }

private:
    int windowWidth = static_cast<int>(LogicalWidth);
    int windowHeight = static_cast<int>(LogicalHeight);
    ScreenRect viewport = Canvas();
};

} // namespace engine
