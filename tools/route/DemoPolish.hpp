#pragma once

#include "Playthrough.hpp"

#include <cstdint>
#include <functional>
#include <string>

namespace route {

class WorkerPool;

struct PolishOptions {
    int window = 6;         // frames each input is tried either way of where it stands
    int passes = 2;         // times the whole demo is gone through
    int jitter = 3;         // frames, for the copies that score a pass
    int copies = 20;        // jittered copies per seed
    std::uint64_t seed = 1; // a pass is scored on seeds seed + ScoringSeedOffset and the one after

    // Scoring away from the measure's own seed keeps that seed a fair check of the result.
    static constexpr std::uint64_t ScoringSeedOffset = 1000;
};

struct PolishResult {
    std::string text;      // the best demo found (the input, when nothing beat it)
    int winsBefore = 0;    // of the scoring copies, the input's
    int winsAfter = 0;     // and the result's
    int scoringCopies = 0; // copies per score: both seeds together
    int inputsMoved = 0;   // inputs of the result that stand elsewhere than in the input
};

// Moves each input of a winning demo to the middle of the frames at which it still wins when moved
// alone, so that a person's early or late press of it lands inside its window rather than on its edge.
// Inputs are taken in order and each is measured against the demo as already polished, since moving one
// press changes where the next one's window lies. After each pass the demo is scored on jittered copies;
// the best-scoring version is kept, so polishing never makes a demo less forgiving by that score.
// A window of a single frame stays as it is: that needs a change of route, not of timing.
// A shift counts as winning only with as many stars as the written demo takes.
class DemoPolish {
public:
    using Progress = std::function<void(const std::string& line)>;

    // Throws std::runtime_error when the demo does not win as written, engine::InputScriptError when it
    // cannot be read.
    static PolishResult Polish(const LevelSetup& setup, const std::string& demoText,
                               const std::string& demoName, const PolishOptions& options, WorkerPool& workers,
                               const Progress& progress = {});

    // The middle of the run of winning shifts around 0: wins[i] is shift (i - window)'s outcome.
    static int MiddleOfWindow(const std::vector<bool>& wins, int window);
};

} // namespace route
