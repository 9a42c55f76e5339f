/*
 * Works out where the logical canvas lies in a window, then converts points and rectangles by that
 * viewport's offset and size.
 */
#include "engine/ui/ScreenMapping.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

// Sizes below 1 become 1, which keeps the viewport's sides above zero for the divisions in
// WindowToLogical. A 1600 by 1200 window gives a scale of 1.25, a 1600 by 900 viewport and bars of
// 150.
ScreenMapping::ScreenMapping(int width, int height)
    : windowWidth(std::max(width, 1)), windowHeight(std::max(height, 1)) {
    // Rounded the same way as the renderer's letterbox, so a press lands on the pixel it shows.
    float scale = std::min(static_cast<float>(windowWidth) / LogicalWidth,
                           static_cast<float>(windowHeight) / LogicalHeight);
    int w = static_cast<int>(std::lround(LogicalWidth * scale));
    int h = static_cast<int>(std::lround(LogicalHeight * scale));
    viewport = {static_cast<float>((windowWidth - w) / 2), static_cast<float>((windowHeight - h) / 2),
                static_cast<float>(w), static_cast<float>(h)};
}

// Not clamped: a point in the bars gives coordinates outside the canvas.
Vec2 ScreenMapping::WindowToLogical(Vec2 windowPoint) const {
    return {(windowPoint.x - viewport.x) * LogicalWidth / viewport.w,
            (windowPoint.y - viewport.y) * LogicalHeight / viewport.h};
}

Vec2 ScreenMapping::LogicalToWindow(Vec2 logicalPoint) const {
    return {viewport.x + logicalPoint.x * viewport.w / LogicalWidth,
            viewport.y + logicalPoint.y * viewport.h / LogicalHeight};
}

ScreenRect ScreenMapping::LogicalToWindow(const ScreenRect& logicalRect) const {
    Vec2 topLeft = LogicalToWindow(Vec2{logicalRect.x, logicalRect.y});
    // Width and height are only scaled, since the viewport's offset is already in the corner.
    return {topLeft.x, topLeft.y, logicalRect.w * viewport.w / LogicalWidth,
            logicalRect.h * viewport.h / LogicalHeight};
}

} // namespace engine
