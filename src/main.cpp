/*
 * Passes the arguments after the program name, with the game's hooks, to the launcher and returns
 * its result as exit status.
 */
#include "engine/app/Launcher.hpp"
#include "game/GameComponents.hpp"
#include "launch/GameLaunch.hpp"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    engine::Launcher::Hooks hooks;
    hooks.registerComponents = game::RegisterGameComponents;
    game::ConfigureLauncher(hooks);
    return engine::Launcher::Main(args, hooks);
}
