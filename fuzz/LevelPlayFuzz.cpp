// A Tiled map as a level: imported, loaded as the active scene and played for a few frames.
#include "FuzzKit.hpp"

#include "engine/app/Engine.hpp"
#include "engine/store/ProgressStore.hpp"
#include "game/GameComponents.hpp"

#include <memory>

namespace {
constexpr int FramesPlayed = 20; // frames; enough for every component to start and step
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    static const fs::path assets = [] {
        // The shipped assets, with a level folder of our own holding the input.
        const fs::path source = engine::EngineOptions::SourceAssets();
        const fs::path dir = fuzzkit::Scratch() / "assets";
        fs::create_directories(dir / "levels");
        for (const char* part : {"scenes", "templates", "animators", "config.json"}) {
            fs::create_symlink(source / part, dir / part);
        }
        fs::create_directory_symlink(source / "levels" / "tilesets", dir / "levels" / "tilesets");
        return dir;
    }();
    fuzzkit::WriteFile(assets / "levels" / "Level1.tmj", fuzzkit::Text(data, size));
    engine::EngineOptions o;
    o.headless = true;
    o.assetsDir = assets;
    o.dataDir = fuzzkit::Scratch() / "data";
    o.registerComponents = game::RegisterGameComponents;
    engine::Engine engine(o);
    engine.Context().log.SetEchoLevel(engine::Log::Level::Error);
    engine.Store().SetInt("CurrentLevel", 1);
    engine.LoadScene("Level1");
    if (engine.ActiveScene()) {
        engine.RunFrames(FramesPlayed);
    }
    return 0;
}
