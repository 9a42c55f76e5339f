#pragma once

#include "engine/app/Launcher.hpp"

#include <string>

namespace engine {
class Engine;
} // namespace engine

// What ties the game to the executable: the launcher's hooks (first scene, a start from a level,
// the trace, when a demo stops) and the pause on focus loss. The game's components never see the
// app; only this glue and the executable do.
namespace game {

// The game's part of starting the executable: its components, the first scene and what a start
// from a level needs.
void ConfigureLauncher(engine::Launcher::Hooks& hooks);
// When the window loses focus or the app goes to the background, a level in play pauses as its
// pause button would; a level already paused, lost or won is left as it is.
void PauseOnFocusLoss(engine::Engine& engine);
// Keeps a developer's screenshot taker running from the current scene on, across scene changes.
void StartDevScreenshots(engine::Engine& engine, const std::string& folder);

} // namespace game
