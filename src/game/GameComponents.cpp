#include "game/GameComponents.hpp"

#include "engine/core/ComponentRegistry.hpp"

namespace game {

void RegisterGameComponents(engine::ComponentRegistry& /*registry*/) {}

void ConfigureLauncher(engine::Launcher::Hooks& hooks) {
    hooks.firstScene = "Demo";
}

} // namespace game
