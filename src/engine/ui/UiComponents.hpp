#pragma once

namespace engine {

class ComponentRegistry;

// Makes the UI components known to scene data by their names.
void RegisterUiComponents(ComponentRegistry& registry);

} // namespace engine
