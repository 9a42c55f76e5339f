/*
 * Draws a picture whose opacity follows whether the UI system says a finger holds it. Enabling
 * logs an unknown control name but still adds the widget to the UI system, and disabling takes it
 * out again. The system is optional: without one the widget never counts as held and no style
 * opacity applies.
 */
#include "engine/ui/TouchButtonWidget.hpp"

#include "engine/ui/UiSystem.hpp"

#include <algorithm>

namespace engine {

void TouchButtonWidget::Fields(FieldVisitor& visitor) {
    UiImage::Fields(visitor);
    visitor.Field("control", control);
    visitor.Field("margin", margin);
    visitor.Field("idleOpacity", idleOpacity);
    visitor.Field("heldOpacity", heldOpacity);
}

void TouchButtonWidget::OnEnable() {
    if (!BoundControl()) {
        Context().log.Error("touch button '" + Object().Name() + "': control '" + control +
                            "' is not a control");
    }
    if (UiSystem* ui = Context().ui) {
        ui->AddTouchWidget(*this);
    }
}

void TouchButtonWidget::OnDisable() {
    if (UiSystem* ui = Context().ui) {
        ui->RemoveTouchWidget(*this);
    }
}

std::string TouchButtonWidget::TouchName() const {
    return Object().Name() + "#" + std::to_string(Object().Id());
}

ScreenRect TouchButtonWidget::HitRect() const {
    ScreenRect r = Rect();
    // With a margin of 24, a 100 by 100 picture at (50, 50) gives 148 by 148 at (26, 26).
    return {r.x - margin, r.y - margin, r.w + 2 * margin, r.h + 2 * margin};
}

bool TouchButtonWidget::Held() const {
    const UiSystem* ui = Context().ui;
    return ui && ui->TouchWidgetHeld(*this);
}

void TouchButtonWidget::Draw(UiPainter& painter) {
    Color tint = color;
    const UiSystem* ui = Context().ui;
    const float factor = ui ? ui->GetTouchStyle().opacity : 1.0f;
    // Capped at 1 before it scales the colour's own alpha: held 0.9 with a style opacity of 1.5
    // gives 1.35, so 1.
    tint.a *= std::min(1.0f, (Held() ? heldOpacity : idleOpacity) * factor);
    DrawTinted(painter, tint);
}

} // namespace engine
