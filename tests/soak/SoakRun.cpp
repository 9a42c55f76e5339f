// A soak run: random but seeded input over every shipped level, headless, for a given span of game
// time. It must not crash, write no error line, and end with at most 1.3 times the memory it held
// after its first level. Usage: fernhop_soak [--game-seconds N] [--level-seconds N] [--seed N]
#include "TempFolder.hpp"

#include "engine/app/Engine.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Scene.hpp"
#include "engine/input/Control.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/scenes/SceneRegistry.hpp"
#include "game/GameComponents.hpp"
#include "launch/GameLaunch.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

// AddressSanitizer holds freed memory back in quarantine and its allocator keeps freed pages
// resident, so the resident figure grows there with no leak (x4.4 over a ten-minute soak, still
// x1.75 with a 16 MB quarantine). The sanitized build judges the bytes the program holds instead,
// as its allocator counts them: that figure leaves the quarantine out.
#if defined(__SANITIZE_ADDRESS__)
#define FERNHOP_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FERNHOP_SOAK_ASAN 1
#endif
#endif
#ifdef FERNHOP_SOAK_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace {

constexpr double MaxMemoryGrowth = 1.3; // end memory over memory after the first level

#ifdef FERNHOP_SOAK_ASAN
constexpr const char* MemoryFigure = "bytes held, as AddressSanitizer counts them";
#else
constexpr const char* MemoryFigure = "resident";
#endif
constexpr double FramesPerSecond = 60; // headless frames are 1/60 s
constexpr int MeanHoldFrames = 20;     // frames a control stays as it is, on average
constexpr int PausePercent = 10;       // % of jumps followed by a pause in mid-air
constexpr int AirborneFrames = 12;     // frames from the jump to its pause: the hero is in the air
constexpr int MinPauseFrames = 60;     // frames a pause is held, at least
constexpr int MaxPauseFrames = 600;    // and at most
constexpr int EnterPercent = 2;        // % of input changes followed by Enter on the focused button
constexpr double ReportEvery = 600;    // s of frames between memory lines

long HeldBytes() {
#ifdef FERNHOP_SOAK_ASAN
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
#endif
}

// A random input file for one visit: each control flips now and then, as a restless player's would.
// Now and then a jump is followed by a pause in mid-air held for seconds (Escape, then Escape again),
// and Enter presses whatever menu has the focus, so the hero dies, replays and continues.
std::string RandomInput(std::mt19937_64& random, int frames) {
    static const char* const controls[] = {"key.left",   "key.right",   "key.up",     "key.space",
                                           "touch.left", "touch.right", "touch.jump", "touch.fire"};
    struct Entry {
        int frame;
        std::string what;
    };
    std::vector<Entry> entries;
    std::vector<bool> down(std::size(controls), false);
    std::uniform_int_distribution<int> which(0, static_cast<int>(std::size(controls)) - 1);
    std::geometric_distribution<int> gap(1.0 / MeanHoldFrames);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> pauseFrames(MinPauseFrames, MaxPauseFrames);
    for (int frame = 0; frame < frames; frame += 1 + gap(random)) {
        const int c = which(random);
        down[c] = !down[c];
        entries.push_back({frame, std::string(controls[c]) + (down[c] ? " down" : " up")});
        if (down[c] && std::string(controls[c]) == "key.up" && percent(random) < PausePercent) {
            const int pauseAt = frame + AirborneFrames;
            const int resumeAt = pauseAt + pauseFrames(random);
            entries.push_back({pauseAt, "key.escape down"});
            entries.push_back({pauseAt + 1, "key.escape up"});
            entries.push_back({resumeAt, "key.escape down"});
            entries.push_back({resumeAt + 1, "key.escape up"});
        }
        if (percent(random) < EnterPercent) {
            entries.push_back({frame, "key.enter down"});
            entries.push_back({frame + 1, "key.enter up"});
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
    std::string text = "fernhop-input 1\n";
    for (const Entry& e : entries) {
        if (e.frame < frames) {
            text += std::to_string(e.frame) + " " + e.what + "\n";
        }
    }
    return text;
}

double Argument(int argc, char** argv, const std::string& name, double fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == name) {
            return std::atof(argv[i + 1]);
        }
    }
    return fallback;
}

} // namespace

int main(int argc, char** argv) {
    const double gameSeconds = Argument(argc, argv, "--game-seconds", 300);
    const double levelSeconds = Argument(argc, argv, "--level-seconds", 60);
    const auto seed = static_cast<std::uint64_t>(Argument(argc, argv, "--seed", 15));
    TempFolder folder("soak");
    const auto& dataDir = folder.Path();

    engine::Launcher::Hooks hooks;
    game::ConfigureLauncher(hooks);
    engine::EngineOptions options;
    options.headless = true;
    options.dataDir = dataDir;
    options.seed = seed;
    options.registerComponents = game::RegisterGameComponents;
    options.onStart = hooks.onStart;
    int status = 0;
    {
        engine::Engine engine(options);
        engine.Context().log.SetEchoLevel(engine::Log::Level::Error);
        std::vector<std::string> levels;
        for (const auto& name : engine.SceneNames().Names()) {
            if (name.size() > 5 && name.starts_with("Level") &&
                std::isdigit(static_cast<unsigned char>(name[5]))) {
                levels.push_back(name);
            }
        }
        if (levels.empty()) {
            std::fprintf(stderr, "soak: no levels found\n");
            return 1;
        }
        std::mt19937_64 random(seed);
        const int framesPerVisit = static_cast<int>(levelSeconds * FramesPerSecond);
        long firstLevelBytes = 0;
        int visits = 0;
        // Counted in frames played: a paused level's game time stands still while its frames run.
        while (visits * levelSeconds < gameSeconds) {
            const std::string& level = levels[static_cast<std::size_t>(visits) % levels.size()];
            if (hooks.beforeFirstScene) {
                hooks.beforeFirstScene(engine, level);
            }
            engine.LoadScene(level);
            if (!engine.ActiveScene()) {
                std::fprintf(stderr, "soak: %s did not load\n", level.c_str());
                return 1;
            }
            engine.ReplayInput(std::make_shared<engine::InputScript>(
                engine::InputScript::Parse(RandomInput(random, framesPerVisit), "soak.input")));
            engine.RunFrames(framesPerVisit);
            // The log and the record of played sounds are bounded buffers kept for tests; filling
            // them up to their caps would read as growth.
            engine.Context().log.Clear();
            engine.Audio().Played().Clear();
            if (++visits == 1) {
                firstLevelBytes = HeldBytes();
            }
            const int visitsPerReport = std::max(1, static_cast<int>(ReportEvery / levelSeconds));
            if (visits % visitsPerReport == 0) {
                std::printf("soak: %.0f s of frames, memory %.1f MB\n", visits * levelSeconds, HeldBytes() / 1e6);
                std::fflush(stdout);
            }
        }
        const long endBytes = HeldBytes();
        const long errors = engine.Context().log.ErrorCount();
        const double growth = firstLevelBytes > 0 ? static_cast<double>(endBytes) / firstLevelBytes : 1.0;
        std::printf("soak: %.0f s of frames over %d visits of %zu levels in %.1f s of wall time; "
                    "%ld error lines; memory %.1f MB after the first level, %.1f MB at the end (x%.2f, %s)\n",
                    visits * levelSeconds, visits, levels.size(), engine.WallSeconds(), errors,
                    firstLevelBytes / 1e6, endBytes / 1e6, growth, MemoryFigure);
        if (errors > 0) {
            std::fprintf(stderr, "soak: error lines were written\n");
            status = 1;
        }
        if (growth > MaxMemoryGrowth) {
            std::fprintf(stderr, "soak: memory grew past %.1f times\n", MaxMemoryGrowth);
            status = 1;
        }
    }
    return status;
}
