#pragma once

#include "engine/core/Component.hpp"
#include "engine/render/ScreenRect.hpp"

namespace engine {

class UiPainter;

// Screen-space layout of a UI object on the logical 1280×720 canvas, y pointing down.
//
// The element's pivot sits at `anchor` on its parent's rectangle (0..1 on each axis, (0, 0) the
// parent's top left) moved by `position` pixels; the element is `size` pixels around that point,
// placed so that `pivot` (0..1 within the element) is on it. With `stretch` the element covers its
// parent's rectangle instead, `size` then growing it (or, negative, shrinking it).
//
// The object's scale (and its parents') scales the element about its pivot, and scales offsets
// of children, so a menu that pops by scaling its object pops with everything on it.
class UiElement : public Component {
public:
    FERNHOP_COMPONENT(UiElement)

    Vec2 anchor{0.5f, 0.5f};
    Vec2 position;
    Vec2 size{100, 100};
    Vec2 pivot{0.5f, 0.5f};
    bool stretch = false;
    // A press on it stops there instead of reaching what lies below.
    bool blocksPointer = false;

    void Fields(FieldVisitor& visitor) override;

    // Where the last layout put it, in logical pixels.
    const ScreenRect& Rect() const { return rect; }
    // The scale it was laid out at (its object's scale times its parents').
    Vec2 LayoutScale() const { return layoutScale; }

    // The rectangle for a parent rectangle, the parent's scale and this object's total scale.
    ScreenRect Place(const ScreenRect& parentRect, Vec2 parentScale, Vec2 ownScale) const;
    void SetLayout(const ScreenRect& placed, Vec2 scale) {
        rect = placed;
        layoutScale = scale;
    }

    virtual void Draw(UiPainter& /*painter*/) {}

private:
    ScreenRect rect;
    Vec2 layoutScale{1, 1};
};

} // namespace engine
