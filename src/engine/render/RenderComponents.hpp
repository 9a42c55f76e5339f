#pragma once

namespace engine {

class ComponentRegistry;

// Registers the render module's components by name, for scene and template data.
void RegisterRenderComponents(ComponentRegistry& registry);

} // namespace engine
