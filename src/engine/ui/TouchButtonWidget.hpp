#pragma once

#include "engine/input/Control.hpp"
#include "engine/ui/UiImage.hpp"

#include <optional>
#include <string>

namespace engine {

// An on-screen touch button: a picture bound to an input control (e.g. "touch.left"). Its hit area,
// `margin` logical pixels larger than the picture on every side, is kept up to date in the input's
// touch buttons as the layout or the window changes. Drawn see-through, brighter while held.
class TouchButtonWidget : public UiImage {
public:
    FERNHOP_COMPONENT(TouchButtonWidget)

    std::string control = "touch.left";
    float margin = 24;
    float idleOpacity = 0.5f;
    float heldOpacity = 0.9f;

    TouchButtonWidget() { blocksPointer = false; }

    void Fields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;
    void Draw(UiPainter& painter) override;

    // Nothing when `control` names no control (the log says so when it is enabled).
    std::optional<Control> BoundControl() const { return ControlFromName(control); }
    // The name it has among the touch buttons, unique to this object.
    std::string TouchName() const;
    // The picture's rectangle grown by the margin, in logical pixels.
    ScreenRect HitRect() const;
    bool Held() const;
};

} // namespace engine
