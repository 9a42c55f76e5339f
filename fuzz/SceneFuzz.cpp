// A scene file, and the same text as a template copied into a scene.
#include "FuzzKit.hpp"

#include "engine/app/Engine.hpp"
#include "engine/core/DataLimits.hpp"
#include "engine/core/Scene.hpp"
#include "engine/scenes/SceneLoader.hpp"
#include "engine/scenes/TemplateLibrary.hpp"
#include "game/GameComponents.hpp"

#include <nlohmann/json.hpp>

#include <memory>

// Builds one headless engine on the first input and shares it with the later ones, so a run costs
// a parse and two builds. The text passes a nesting check and a parse that does not throw. The
// same document is then built as a scene, and added as a template that is built into a second
// scene.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::unique_ptr<engine::Engine> engine = [] {
        engine::EngineOptions o;
        o.headless = true;
        o.dataDir = fuzzkit::Scratch() / "data";
        o.registerComponents = game::RegisterGameComponents;
        auto e = std::make_unique<engine::Engine>(o);
        e->Context().log.SetEchoLevel(engine::Log::Level::Error);
        return e;
    }();
    // Read as the scene manager and the template library read their files.
    const std::string_view text = fuzzkit::Text(data, size);
    // Checked before parsing, so text nested deeper than the limit never reaches the parser.
    if (engine::JsonNesting(text) > engine::MaxJsonNesting) {
        return 0;
    }
    // With exceptions off, malformed text comes back as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        return 0;
    }
    {
        engine::Scene scene(engine->Context(), "Fuzz");
        engine->Loader().Build(scene, doc, "fuzz.scene.json");
    }
    {
        engine::Scene scene(engine->Context(), "Fuzz");
        engine->Templates().Add("FuzzTemplate", doc, "FuzzTemplate.json");
        std::vector<std::string> problems;
        engine->Loader().BuildTemplate(scene, "FuzzTemplate", problems);
    }
    // The log lives as long as the shared engine, so its entries would otherwise pile up from
    // input to input.
    engine->Context().log.Clear();
    return 0;
}
