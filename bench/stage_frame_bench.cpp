// The CPU cost of one 1280x720 software-rendered frame of every stage under each way a player can
// drive it: its demo replaying, the hero held running (so the continue and game-over menus soon stand
// over the level), the pause menu open, the victory menu open, and while the idle zoom runs. Drawn
// off-screen on a surface and, when a display is there (e.g. under Xvfb), in a window.
//
//   stage_frame_bench [--benchmark_filter=REGEX]   names: Frame/<Offscreen|Window>/<stage>/<drive>

#include "BenchKit.hpp"
#include "engine/app/Engine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/render/RenderSystem.hpp"
#include "game/GameComponents.hpp"
#include "game/level/GameController.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int measuredFrames = 240;  // frames timed per run
constexpr int warmFrames = 10;       // drawn before timing, so the ready-scaled copies exist
constexpr int settleFrames = 90;     // the level starts and the camera settles
constexpr int pauseAfterFrames = 60; // frames of play before the pause is pressed
constexpr int idleBeforeZoom = 125;  // frames without input until the camera starts zooming in
constexpr int demoTailFrames = 600;  // frames past a demo's last entry before its victory is given up
constexpr int runIntoMenusFrames =
    300; // frames of the held run before timing: past the first pit, into the menus

enum class Drive { Demo, Held, Pause, Victory, Zoom };

const char* DriveName(Drive d) {
    switch (d) {
    case Drive::Demo:
        return "demo";
    case Drive::Held:
        return "held";
    case Drive::Pause:
        return "pause";
    case Drive::Victory:
        return "victory";
    case Drive::Zoom:
        return "zoom";
    }
    return "?";
}

engine::EngineOptions Options(bool window) {
    return benchkit::Options(window, "stage");
}

std::vector<std::string> Stages() {
    return benchkit::ShippedStages();
}

game::GameController* Flow(engine::Engine& engine) {
    engine::Scene* scene = engine.ActiveScene();
    return scene ? scene->FindObjectOfType<game::GameController>(true) : nullptr;
}

bool Shown(engine::GameObject* menu) {
    return menu && menu->ActiveInHierarchy();
}

std::shared_ptr<engine::InputScript> Demo(const std::string& stage) {
    auto path = engine::EngineOptions::SourceAssets() / "demos" / (stage + ".input");
    if (!std::filesystem::exists(path)) {
        return nullptr;
    }
    return std::make_shared<engine::InputScript>(engine::InputScript::Load(path));
}

// Brings the stage to the state the drive measures; false when it cannot get there.
bool Prepare(engine::Engine& engine, const std::string& stage, Drive drive) {
    engine.LoadScene(stage);
    auto demo = Demo(stage);
    switch (drive) {
    case Drive::Demo:
        if (!demo) {
            return false;
        }
        engine.ReplayInput(demo);
        engine.RunFrames(settleFrames);
        return true;
    case Drive::Held:
        engine.ReplayInput(std::make_shared<engine::InputScript>(
            engine::InputScript::Parse("fernhop-input 1\n0 key.right down\n", "held right")));
        engine.RunFrames(runIntoMenusFrames);
        return true;
    case Drive::Pause: {
        engine.RunFrames(pauseAfterFrames);
        engine.ReplayInput(std::make_shared<engine::InputScript>(
            engine::InputScript::Parse("fernhop-input 1\n0 key.escape down\n2 key.escape up\n", "pause")));
        engine.RunFrames(settleFrames);
        auto* flow = Flow(engine);
        return flow && Shown(flow->pauseMenu);
    }
    case Drive::Victory: {
        if (!demo) {
            return false;
        }
        engine.ReplayInput(demo);
        auto* flow = Flow(engine);
        for (std::int64_t i = 0; i < demo->lastFrame() + demoTailFrames && flow && !Shown(flow->winGameMenu);
             ++i) {
            engine.RunFrame();
        }
        // In a window frames take real time, so a demo need not replay as recorded: win outright.
        if (flow && !Shown(flow->winGameMenu)) {
            flow->WinGame();
        }
        engine.RunFrames(settleFrames);
        return flow && Shown(flow->winGameMenu);
    }
    case Drive::Zoom:
        engine.RunFrames(idleBeforeZoom);
        return true;
    }
    return false;
}

void StageFrame(benchmark::State& state, const std::string& stage, bool window, Drive drive) {
    engine::Engine engine(Options(window));
    engine.Context().log.SetEchoLevel(engine::Log::Level::Error);
    if (engine.Render().Kind() == engine::RenderSystem::Backend::Null) {
        state.SkipWithError("no display for a window");
        return;
    }
    engine.Render().SetCaching(true);
    // Getting there draws no pixels (a long demo would take seconds); the timed frames all do.
    engine.Render().SetRasterizeOnDemand(true);
    if (!Prepare(engine, stage, drive)) {
        state.SkipWithError("the stage does not reach this state");
        return;
    }
    engine.Render().SetRasterizeOnDemand(false);
    engine.RunFrames(warmFrames);
    for (auto _ : state) {
        engine.RunFrame();
    }
    std::error_code ec;
    std::filesystem::remove_all(engine.Options().dataDir, ec);
}

} // namespace

int main(int argc, char** argv) {
    // As on a machine without a GPU.
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    for (const std::string& stage : Stages()) {
        for (Drive drive : {Drive::Demo, Drive::Held, Drive::Pause, Drive::Victory, Drive::Zoom}) {
            for (bool window : {false, true}) {
                if (window && !display) {
                    continue;
                }
                const std::string name = std::string("Frame/") + (window ? "Window/" : "Offscreen/") + stage +
                                         "/" + DriveName(drive);
                benchmark::RegisterBenchmark(name.c_str(), StageFrame, stage, window, drive)
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(measuredFrames);
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
