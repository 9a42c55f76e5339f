#pragma once

#include "engine/core/Component.hpp"

namespace engine {

// The root of one screen of UI: its object's subtree is laid out on the whole logical canvas and
// drawn above the world. Canvases draw in `sortingOrder`, the lowest first; equal orders in the
// order they were enabled. A canvas below another canvas's object is a root of its own.
class UiCanvas : public Component {
public:
    FERNHOP_COMPONENT(UiCanvas)

    int sortingOrder = 0;

    void Fields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
