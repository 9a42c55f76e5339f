// A Tiled map, imported into a scene document and built into a scene.
#include "FuzzKit.hpp"

#include "engine/app/Engine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/scenes/SceneLoader.hpp"
#include "engine/scenes/TiledImporter.hpp"
#include "game/GameComponents.hpp"

#include <nlohmann/json.hpp>

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::unique_ptr<engine::Engine> engine = [] {
        engine::EngineOptions o;
        o.headless = true;
        o.dataDir = fuzzkit::Scratch() / "data";
        o.registerComponents = game::RegisterGameComponents;
        auto e = std::make_unique<engine::Engine>(o);
        e->Context().log.SetEchoLevel(engine::Log::Level::Error);
        // The map refers to its tilesets beside it, as the shipped levels do.
        std::filesystem::create_directories(fuzzkit::Scratch() / "levels");
        std::filesystem::copy(engine::EngineOptions::SourceAssets() / "levels" / "tilesets",
                              fuzzkit::Scratch() / "levels" / "tilesets",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::skip_existing);
        return e;
    }();
    const auto file =
        fuzzkit::WriteFile(fuzzkit::Scratch() / "levels" / "Fuzz.tmj", fuzzkit::Text(data, size));
    nlohmann::json doc;
    try {
        doc = engine::TiledImporter::Import(file);
    } catch (const std::runtime_error&) {
        return 0; // refused, with a message: what a bad map should get
    }
    engine::Scene scene(engine->Context(), "Fuzz");
    engine->Loader().Build(scene, doc, file.string());
    engine->Context().log.Clear();
    return 0;
}
