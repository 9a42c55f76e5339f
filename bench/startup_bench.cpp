// Start-up costs: building the engine and drawing the first frame (cold start), loading a scene,
// and how many simulated seconds a headless run covers per wall second.

#include "engine/app/Engine.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/scenes/SceneRegistry.hpp"
#include "game/GameComponents.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

engine::EngineOptions Options(bool offscreen) {
    engine::EngineOptions o;
    o.headless = true;
    o.offscreen = offscreen;
    o.dataDir =
        std::filesystem::temp_directory_path() / ("fernhop-bench-start-" + std::to_string(::getpid()));
    o.registerComponents = game::RegisterGameComponents;
    return o;
}

// The engine built, the scene loaded and the first frame drawn in software, as a window start does.
void BM_ColdStartToFirstFrame(benchmark::State& state, const char* scene) {
    for (auto _ : state) {
        engine::Engine engine(Options(true));
        if (!engine.SceneNames().Resolve(scene)) {
            state.SkipWithError("scene not shipped");
            break;
        }
        engine.LoadScene(scene);
        engine.RunFrame();
    }
}

void BM_SceneLoad(benchmark::State& state, const char* scene) {
    engine::Engine engine(Options(false));
    if (!engine.SceneNames().Resolve(scene)) {
        state.SkipWithError("scene not shipped");
        return;
    }
    for (auto _ : state) {
        engine.LoadScene(scene);
    }
}

// Ten simulated seconds of a level with its demo's input, headless: the counter is simulated
// seconds per wall second.
void BM_HeadlessLevel(benchmark::State& state, const char* scene) {
    engine::Engine engine(Options(false));
    if (!engine.SceneNames().Resolve(scene)) {
        state.SkipWithError("scene not shipped");
        return;
    }
    std::filesystem::path demo =
        engine::EngineOptions::SourceAssets() / "demos" / (std::string(scene) + ".input");
    double simulated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine.LoadScene(scene);
        if (std::filesystem::exists(demo)) {
            engine.ReplayInput(std::make_shared<engine::InputScript>(engine::InputScript::Load(demo)));
        }
        state.ResumeTiming();
        engine.RunFrames(600);
        simulated += 10;
    }
    state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK_CAPTURE(BM_ColdStartToFirstFrame, Demo, "Demo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ColdStartToFirstFrame, Level1, "Level1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ColdStartToFirstFrame, Home, "Home")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneLoad, Demo, "Demo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneLoad, TestLevel, "TestLevel")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneLoad, Level1, "Level1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneLoad, Home, "Home")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneLoad, LevelManager, "LevelManager")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeadlessLevel, TestLevel, "TestLevel")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeadlessLevel, Level1, "Level1")->Unit(benchmark::kMillisecond);
// Every moving platform kind at once, in the three themes.
BENCHMARK_CAPTURE(BM_SceneLoad, PlatformTest, "PlatformTest")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeadlessLevel, PlatformTest, "PlatformTest")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
