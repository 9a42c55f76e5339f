#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine {

class ComponentRegistry;
class Engine;

// How an engine run is set up: the command line fills this in, and tests do so in code.
struct EngineOptions {
    bool headless = true;
    // Headless runs draw nothing unless a picture is wanted (then offscreen, in software).
    bool offscreen = false;
    std::filesystem::path dataDir;        // progress store and other files; empty: the platform's folder
    std::filesystem::path assetsDir;      // scenes, levels, templates, animators, config.json
    std::filesystem::path builtAssetsDir; // the atlas and the sounds made at build time
    std::string serviceScript;            // headless outcomes of the outside services, e.g. "ads=skip"
    bool localServices = false;           // headless runs with the on-screen services a player sees
    std::optional<std::uint64_t> seed;
    bool keepPlayedAudio = false;         // keep a list of every sound played, for tests to read back
    int windowWidth = 1280;
    int windowHeight = 720;
    std::string version = "1.0.0";
    // Registers the game's component classes.
    std::function<void(ComponentRegistry&)> registerComponents;
    // Called once the engine is built and before the first scene loads (game-wide set-up).
    std::function<void(Engine&)> onStart;
    // When set, each frame lasts what it returns (s) instead of the fixed 1/60 s, as a window's frames
    // last their real time: a test plays and records a window's run this way, headless.
    std::function<double()> frameClock;

    // The folders of this checkout, as the build saw them.
    static std::filesystem::path SourceAssets();
    static std::filesystem::path BuiltAssets();
};

} // namespace engine
