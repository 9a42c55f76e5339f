#pragma once

namespace engine {
class ComponentRegistry;
}

#include "engine/app/Launcher.hpp"

namespace game {

// Registers every game component class with the engine, so scene data can name them.
void RegisterGameComponents(engine::ComponentRegistry& registry);
// The game's part of starting the executable: the first scene and what a start from a level needs.
void ConfigureLauncher(engine::Launcher::Hooks& hooks);

} // namespace game
