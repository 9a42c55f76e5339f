#pragma once

namespace engine {
class ComponentRegistry;
class Engine;
} // namespace engine

#include "engine/app/Launcher.hpp"

#include <string>

namespace game {

// Registers every game component class with the engine, so scene data can name them.
void RegisterGameComponents(engine::ComponentRegistry& registry);
// The game's part of starting the executable: the first scene and what a start from a level needs.
void ConfigureLauncher(engine::Launcher::Hooks& hooks);
// When the window loses focus or the app goes to the background, a level in play pauses as its
// pause button would; a level already paused, lost or won is left as it is.
void PauseOnFocusLoss(engine::Engine& engine);
// Keeps a developer's screenshot taker running from the current scene on, across scene changes.
void StartDevScreenshots(engine::Engine& engine, const std::string& folder);

} // namespace game
