#pragma once

#include "engine/core/Math.hpp"
#include "engine/render/ScreenRect.hpp"

#include <cstdint>
#include <string_view>

namespace engine {

// A pixel rectangle inside the atlas image.
struct AtlasRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// One thing to draw, already mapped to the logical screen. The world pass builds these from the
// scene's renderers, sorts and culls them; the screen overlay appends its own after them.
struct DrawItem {
    enum class Kind { Sprite, Rect, Line };

    Kind kind = Kind::Sprite;
    std::string_view sprite; // the atlas name (empty for glyphs, rects and lines)
    AtlasRect source;
    ScreenRect dest;
    Vec2 pivot;         // rotation centre, from dest's top left, in pixels
    float angle = 0;    // degrees, clockwise on screen
    bool flipX = false; // mirrored about the vertical axis through dest's centre
    bool flipY = false;
    Vec2 tileSize;      // a tiled sprite repeats tiles of this size over dest; zero = stretched
    bool filled = true; // rects: filled or outline
    Vec2 from, to;      // lines: the two ends of one segment
    float width = 1;    // lines: thickness in pixels
    Color color;
    int layer = 0;              // index in the sorting layer order
    int order = 0;              // order within the layer
    std::uint64_t sequence = 0; // creation order of the renderer
    std::uint64_t objectId = 0; // the scene object that made it (0 for the screen overlay)
    bool screenSpace = false;
};

} // namespace engine
