/*
 * Passes the UI component types to the registry as template arguments, creating no component
 * itself; a new UI component class needs its own line here to be registered by this call.
 */
#include "engine/ui/UiComponents.hpp"

#include "engine/core/ComponentRegistry.hpp"
#include "engine/ui/TouchButtonWidget.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiCanvas.hpp"
#include "engine/ui/UiElement.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiText.hpp"

namespace engine {

void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Register<UiElement>();
    registry.Register<UiCanvas>();
    registry.Register<UiImage>();
    registry.Register<UiText>();
    registry.Register<UiButton>();
    registry.Register<TouchButtonWidget>();
}

} // namespace engine
