// Frame pacing of a windowed level (needs a display, e.g. Xvfb): frames per second and CPU per
// second while it plays, while it stands paused, and while its window is hidden. Prints one line of
// JSON: {"playing": {...}, "paused": {...}, "hidden": {...}}.

#include "engine/app/Engine.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/render/RenderSystem.hpp"
#include "game/GameComponents.hpp"

#include <SDL.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int playingFrames = 300;   // five seconds at 60 Hz
constexpr double stillSeconds = 2.0; // s measured paused and hidden

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Uint32 PushQuit(Uint32 /*interval*/, void* /*param*/) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    return 0;
}

struct Figures {
    double framesPerSecond = 0;
    double cpuMsPerSecond = 0;
    double drawnPerSecond = 0;
};

std::string Json(const Figures& f) {
    char text[160];
    std::snprintf(text, sizeof text, R"({"fps": %.1f, "cpu_ms_per_s": %.1f, "drawn_per_s": %.1f})",
                  f.framesPerSecond, f.cpuMsPerSecond, f.drawnPerSecond);
    return text;
}

// Runs the engine until `frames` more frames or a quit, measuring what it costs.
template <class Run> Figures Measure(engine::Engine& engine, Run run) {
    const double wall0 = WallSeconds(), cpu0 = CpuSeconds();
    const auto frames0 = engine.Frame();
    const auto drawn0 = engine.Render().FramesRasterized();
    run();
    const double wall = WallSeconds() - wall0;
    Figures f;
    f.framesPerSecond = static_cast<double>(engine.Frame() - frames0) / wall;
    f.cpuMsPerSecond = (CpuSeconds() - cpu0) * 1000 / wall;
    f.drawnPerSecond = static_cast<double>(engine.Render().FramesRasterized() - drawn0) / wall;
    return f;
}

} // namespace

int main() {
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::EngineOptions o;
    o.headless = false;
    o.dataDir =
        std::filesystem::temp_directory_path() / ("fernhop-bench-pacing-" + std::to_string(::getpid()));
    o.registerComponents = game::RegisterGameComponents;
    engine::Engine engine(o);
    engine.Context().log.SetEchoLevel(engine::Log::Level::Error);
    if (engine.Render().Kind() != engine::RenderSystem::Backend::Sdl) {
        std::printf("{\"error\": \"no window (no display?)\"}\n");
        return 1;
    }
    engine.LoadScene("Level1");
    auto demo = engine::EngineOptions::SourceAssets() / "demos" / "Level1.input";
    if (std::filesystem::exists(demo)) {
        engine.ReplayInput(std::make_shared<engine::InputScript>(engine::InputScript::Load(demo)));
    }
    engine.Run(engine.Frame() + 30); // the window settles

    const Figures playing = Measure(engine, [&] { engine.Run(engine.Frame() + playingFrames); });

    // Paused as the pause button does it: game time stands still and no input comes.
    engine.Context().time.timeScale = 0;
    engine.Run(engine.Frame() + 40); // past the settling time after the last input
    const auto pausedFrames = static_cast<std::int64_t>(stillSeconds / engine::FrameLimiter::PausedTick);
    const Figures paused = Measure(engine, [&] { engine.Run(engine.Frame() + pausedFrames); });
    engine.Context().time.timeScale = 1;

    // Hidden, as a window manager does to a minimized window (the engine opens one window).
    for (Uint32 id = 1; id < 16; ++id) {
        if (SDL_Window* window = SDL_GetWindowFromID(id)) {
            SDL_HideWindow(window);
        }
    }
    // Hidden, no frame runs: a quit from a timer ends the wait (and the run).
    SDL_AddTimer(static_cast<Uint32>(stillSeconds * 1000), PushQuit, nullptr);
    const Figures hidden = Measure(engine, [&] { engine.Run(std::nullopt); });

    std::printf("{\"playing\": %s, \"paused\": %s, \"hidden\": %s, \"display_rate\": %.0f, \"vsync\": %s}\n",
                Json(playing).c_str(), Json(paused).c_str(), Json(hidden).c_str(),
                engine.Render().DisplayRate(), engine.Render().PacedByDisplay() ? "true" : "false");
    std::error_code ec;
    std::filesystem::remove_all(o.dataDir, ec);
    return 0;
}
