/*
 * Offers the draw order to the field visitor and keeps the canvas listed with the UI system only
 * while enabled.
 */
#include "engine/ui/UiCanvas.hpp"

#include "engine/ui/UiSystem.hpp"

namespace engine {

void UiCanvas::Fields(FieldVisitor& visitor) {
    visitor.Field("sortingOrder", sortingOrder);
}

void UiCanvas::OnEnable() {
    if (UiSystem* ui = Context().ui) {
        ui->AddCanvas(*this);
    }
}

void UiCanvas::OnDisable() {
    if (UiSystem* ui = Context().ui) {
        ui->RemoveCanvas(*this);
    }
}

} // namespace engine
