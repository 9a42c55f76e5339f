#pragma once

#include "engine/app/CommandLine.hpp"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class ComponentRegistry;
class Engine;

// Runs the executable: parses the command line, builds the engine, loads the first scene, runs
// the frames, takes the screenshot and prints the report. The game plugs in through the hooks.
class Launcher {
public:
    struct Hooks {
        std::string firstScene = "Home";
        std::function<void(ComponentRegistry&)> registerComponents;
        // After the engine is built, before scenes are scanned (scene importers).
        std::function<void(Engine&)> onStart;
        // Before the first scene loads, with its name (progress the scene expects).
        std::function<void(Engine&, const std::string& scene)> beforeFirstScene;
        // Progress keys a recording states at its start (as 'store' lines), so that its replay starts
        // from the same values whatever store it meets.
        std::vector<std::string> recordedStoreKeys;
        // After the first scene loads: the game adds its per-frame observers (traces, demo stops).
        std::function<void(Engine&, const CommandLine&)> afterFirstScene;
    };

    static int Main(const std::vector<std::string>& args, const Hooks& hooks);
    // Loads every scene and template and prints each problem; the exit status is 1 on any.
    static int CheckLevels(Engine& engine);
    // `{"scene", "frames", "sim_seconds", "wall_seconds", "store": {key: value}}`.
    static std::string Report(Engine& engine);
};

} // namespace engine
