// The CPU cost of one 1280x720 frame of every shipped level, drawn by the software renderer while
// its demo plays: off-screen on a surface, and (when a display is there, e.g. under Xvfb) in a
// window with SDL's software renderer. Each shows the cached drawing and the direct one.

#include "BenchKit.hpp"
#include "engine/app/Engine.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/render/RenderSystem.hpp"
#include "game/GameComponents.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int warmUpFrames = 90;    // the level starts, the camera settles
constexpr int framesPerLoad = 1200; // a demo's frames before the level is loaded again

engine::EngineOptions Options(bool window) {
    return benchkit::Options(window, "frame");
}

std::vector<std::string> ShippedLevels() {
    return benchkit::ShippedStages();
}

void Start(engine::Engine& engine, const std::string& level) {
    engine.LoadScene(level);
    auto demo = engine::EngineOptions::SourceAssets() / "demos" / (level + ".input");
    if (std::filesystem::exists(demo)) {
        engine.ReplayInput(std::make_shared<engine::InputScript>(engine::InputScript::Load(demo)));
    }
    engine.RunFrames(warmUpFrames);
}

void LevelFrame(benchmark::State& state, const std::string& level, bool window, bool cached) {
    engine::Engine engine(Options(window));
    engine.Context().log.SetEchoLevel(engine::Log::Level::Error);
    if (engine.Render().Kind() == engine::RenderSystem::Backend::Null) {
        state.SkipWithError("no display for a window");
        return;
    }
    engine.Render().SetRasterizeOnDemand(false); // every frame's pixels are the cost measured
    engine.Render().SetCaching(cached);
    Start(engine, level);
    int frames = 0;
    for (auto _ : state) {
        if (++frames % framesPerLoad == 0) {
            state.PauseTiming();
            Start(engine, level);
            state.ResumeTiming();
        }
        engine.RunFrame();
    }
    std::error_code ec;
    std::filesystem::remove_all(engine.Options().dataDir, ec);
}

} // namespace

int main(int argc, char** argv) {
    // The window runs measure SDL's software renderer, as on a machine without a GPU.
    setenv("SDL_RENDER_DRIVER", "software", 0);
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    for (const std::string& level : ShippedLevels()) {
        for (bool cached : {true, false}) {
            const std::string how = cached ? "cached" : "direct";
            benchmark::RegisterBenchmark(("OffscreenFrame/" + level + "/" + how).c_str(), LevelFrame, level,
                                         false, cached)
                ->Unit(benchmark::kMillisecond);
            if (display) {
                benchmark::RegisterBenchmark(("WindowFrame/" + level + "/" + how).c_str(), LevelFrame, level,
                                             true, cached)
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
