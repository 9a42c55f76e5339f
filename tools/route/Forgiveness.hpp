#pragma once

#include "Playthrough.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace route {

class WorkerPool;

// How a stage's demo stands up to a person's timing: copies with every input moved by a random few
// frames, and each input moved alone (see DemoJitter for what an input is).
struct ForgivenessOptions {
    int jitter = 3;         // frames each input of a copy may move, either way
    int copies = 20;        // jittered copies played
    std::uint64_t seed = 1; // with the stage's name, decides every copy's offsets
    int singleShift = 3;    // each input is also moved alone by ±1..this; 0: not measured
    int jobs = 1;           // worker processes
};

// How a copy that did not win went wrong: the first harm, where the hero was then.
struct Loss {
    std::string kind; // "fell" (the game-over zone under a pit), "died", "hit" (lost a heart), "stuck" (no
                      // end in time)
    std::int64_t frame = 0;
    float x = 0;
    float y = 0;
};

// An input that loses the stage when moved alone.
struct CriticalInput {
    std::size_t unit = 0;
    std::int64_t frame = 0;
    std::string what;
    float x = 0; // the hero at that frame in the demo as written
    float y = 0;
    std::vector<int> losingShifts; // e.g. -2, +1, +3
    int tolerance = 0;             // the largest k such that every shift within ±k still wins
};

struct StageReport {
    std::string scene;
    int number = 0; // as "CurrentLevel" has it: negative for a boss arena
    std::size_t inputs = 0;
    std::int64_t demoWonFrame = -1; // the demo as written; -1: it does not win
    int jitter = 0;                 // frames each input of a copy could move
    int copies = 0;
    int wins = 0;
    std::vector<Loss> losses;
    std::vector<CriticalInput> critical; // empty when single shifts were not measured
    int singleShift = 0;
    double seconds = 0; // wall time of the measurement

    double WinFraction() const { return copies > 0 ? static_cast<double>(wins) / copies : 0; }
    int World() const;
    // Inputs that lose when moved alone by exactly ±k frames (either way).
    int CriticalAt(int k) const;

    // A line-based form, for a measurement made in another process.
    std::string Encode() const;
    static StageReport Decode(const std::string& text);
};

class Forgiveness {
public:
    static constexpr std::int64_t TailFrames = 600; // frames a copy may play on past its last entry

    // Throws engine::InputScriptError when the demo cannot be read. Without a pool of the stage's workers
    // it starts its own, `options.jobs` of them.
    static StageReport Measure(const LevelSetup& setup, const std::string& demoText,
                               const std::string& demoName, const ForgivenessOptions& options,
                               WorkerPool* workers = nullptr);
    // The stage's own offset stream: the same copies for a stage whether it is measured alone or with all.
    static std::uint64_t StageSeed(std::uint64_t seed, const std::string& scene);
    static Loss LossOf(const Outcome& outcome);
};

} // namespace route
