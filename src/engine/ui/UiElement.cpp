#include "engine/ui/UiElement.hpp"

#include <cmath>

namespace engine {

namespace {

float LocalFactor(float total, float parent) {
    float p = std::fabs(parent);
    return p > 1e-6f ? total / p : total;
}

} // namespace

void UiElement::Fields(FieldVisitor& visitor) {
    visitor.Field("anchor", anchor);
    visitor.Field("position", position);
    visitor.Field("size", size);
    visitor.Field("pivot", pivot);
    visitor.Field("stretch", stretch);
    visitor.Field("blocksPointer", blocksPointer);
}

ScreenRect UiElement::Place(const ScreenRect& parentRect, Vec2 parentScale, Vec2 ownScale) const {
    // A mirrored object still covers the same area.
    Vec2 scale{std::fabs(ownScale.x), std::fabs(ownScale.y)};
    Vec2 offset{position.x * std::fabs(parentScale.x), position.y * std::fabs(parentScale.y)};
    float w = size.x * scale.x;
    float h = size.y * scale.y;
    Vec2 at{parentRect.x + anchor.x * parentRect.w, parentRect.y + anchor.y * parentRect.h};
    if (stretch) {
        // The parent's rectangle is already at the parent's scale; only this object's own adds to it.
        w += parentRect.w * LocalFactor(scale.x, parentScale.x);
        h += parentRect.h * LocalFactor(scale.y, parentScale.y);
        at = {parentRect.x + pivot.x * parentRect.w, parentRect.y + pivot.y * parentRect.h};
    }
    at += offset;
    return {at.x - pivot.x * w, at.y - pivot.y * h, std::fmax(w, 0.0f), std::fmax(h, 0.0f)};
}

} // namespace engine
