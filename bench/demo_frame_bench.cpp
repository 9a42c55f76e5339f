// The demonstration scene's frame through the whole engine: software-drawn (offscreen) and with
// the null renderer, so the cost of drawing and the cost of everything else show separately.

#include "engine/app/Engine.hpp"
#include "engine/render/RenderSystem.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

engine::EngineOptions Options(bool offscreen) {
    engine::EngineOptions o;
    o.headless = true;
    o.offscreen = offscreen;
    o.dataDir = std::filesystem::temp_directory_path() / ("fernhop-bench-" + std::to_string(::getpid()));
    return o;
}

void DemoFrame(benchmark::State& state, bool offscreen) {
    engine::Engine engine(Options(offscreen));
    engine.Render().SetRasterizeOnDemand(false); // every frame's pixels are the cost measured
    engine.LoadScene("Demo");
    engine.RunFrames(60); // let the boxes settle
    for (auto _ : state) {
        engine.RunFrame();
    }
    state.SetLabel(offscreen ? "software drawn" : "null renderer");
}

void BM_DemoFrameSoftware(benchmark::State& state) {
    DemoFrame(state, true);
}
void BM_DemoFrameNull(benchmark::State& state) {
    DemoFrame(state, false);
}

} // namespace

BENCHMARK(BM_DemoFrameSoftware)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DemoFrameNull)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
