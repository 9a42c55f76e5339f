#pragma once

namespace engine {
class ComponentRegistry;
} // namespace engine

namespace game {

// Registers every game component class with the engine, so scene data can name them.
void RegisterGameComponents(engine::ComponentRegistry& registry);

} // namespace game
