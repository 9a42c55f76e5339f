#include "DemoPolish.hpp"

#include "DemoJitter.hpp"
#include "Forgiveness.hpp"
#include "WorkerPool.hpp"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace route {

namespace {

int CountWins(const std::vector<Outcome>& outcomes) {
    return static_cast<int>(
        std::count_if(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return o.Won(); }));
}

// A polished demo wins as the written one does: with as many stars.
bool WinsWithStars(const Outcome& o, int stars) {
    return o.Won() && o.last.stars >= stars;
}

Playthrough::Run RunFor(const DemoJitter& demo, int window) {
    Playthrough::Run run;
    run.frames = std::max<std::int64_t>(demo.Script().lastFrame(), 0) + window + Forgiveness::TailFrames;
    run.stopAtHurt = false;
    run.stopAtLoss = true;
    return run;
}

// Wins of the jittered copies of `text` under the two scoring seeds; the copies follow the stage's own
// offset stream, as the forgiveness measurement draws them.
int Score(const LevelSetup& setup, const std::string& text, const std::string& name,
          const PolishOptions& options, WorkerPool& workers) {
    DemoJitter demo(text, name);
    std::vector<std::string> copies;
    for (std::uint64_t seed : {options.seed + PolishOptions::ScoringSeedOffset,
                               options.seed + PolishOptions::ScoringSeedOffset + 1}) {
        std::uint64_t state = Forgiveness::StageSeed(seed, setup.scene);
        for (int c = 0; c < options.copies; ++c) {
            copies.push_back(demo.Shifted(demo.RandomOffsets(state, options.jitter)));
        }
    }
    return CountWins(workers.PlayAll(copies, RunFor(demo, options.jitter)));
}

} // namespace

int DemoPolish::MiddleOfWindow(const std::vector<bool>& wins, int window) {
    int low = 0;
    while (low > -window && wins[static_cast<std::size_t>(low - 1 + window)]) {
        --low;
    }
    int high = 0;
    while (high < window && wins[static_cast<std::size_t>(high + 1 + window)]) {
        ++high;
    }
    // Rounded toward where the input stands: an even window keeps the press nearer its written frame.
    return (low + high) / 2;
}

PolishResult DemoPolish::Polish(const LevelSetup& setup, const std::string& demoText,
                                const std::string& demoName, const PolishOptions& options,
                                WorkerPool& workers, const Progress& progress) {
    auto say = [&](const std::string& line) {
        if (progress) {
            progress(line);
        }
    };
    int stars = 0;
    {
        DemoJitter written(demoText, demoName);
        const Outcome asWritten = workers.PlayAll({demoText}, RunFor(written, 0)).front();
        if (!asWritten.Won()) {
            throw std::runtime_error(demoName + " does not win as written; polish a winning demo");
        }
        stars = asWritten.last.stars;
    }
    PolishResult result;
    result.text = demoText;
    result.scoringCopies = 2 * options.copies;
    result.winsBefore = result.winsAfter = Score(setup, demoText, demoName, options, workers);
    say("as written: " + std::to_string(result.winsBefore) + " of " + std::to_string(result.scoringCopies) +
        " jittered copies win");

    std::string current = demoText;
    for (int pass = 1; pass <= options.passes; ++pass) {
        int moved = 0;
        for (std::size_t u = 0;; ++u) {
            DemoJitter demo(current, demoName);
            if (u >= demo.Units().size()) {
                break;
            }
            std::vector<std::string> tries;
            for (int s = -options.window; s <= options.window; ++s) {
                if (s != 0) {
                    tries.push_back(demo.ShiftedOne(u, s));
                }
            }
            const std::vector<Outcome> outcomes = workers.PlayAll(tries, RunFor(demo, options.window));
            std::vector<bool> wins;
            for (int s = -options.window, k = 0; s <= options.window; ++s) {
                wins.push_back(s == 0 || WinsWithStars(outcomes[static_cast<std::size_t>(k++)], stars));
            }
            const int middle = MiddleOfWindow(wins, options.window);
            if (middle == 0) {
                continue;
            }
            std::string candidate = demo.ShiftedOne(u, middle);
            // A move that merges or splits a press would renumber the inputs under the loop.
            if (DemoJitter(candidate, demoName).Units().size() != demo.Units().size()) {
                continue;
            }
            current = std::move(candidate);
            ++moved;
        }
        // Moves that each keep the stars alone may still lose one together.
        const bool keepsStars = WinsWithStars(
            workers.PlayAll({current}, RunFor(DemoJitter(current, demoName), 0)).front(), stars);
        const int wins = keepsStars ? Score(setup, current, demoName, options, workers) : 0;
        say("pass " + std::to_string(pass) + ": " + std::to_string(moved) + " inputs moved, " +
            (keepsStars ? std::to_string(wins) + " of " + std::to_string(result.scoringCopies) +
                              " jittered copies win"
                        : std::string("a star lost, the pass is not kept")));
        if (!keepsStars) {
            current = result.text;
            break;
        }
        if (wins > result.winsAfter) {
            result.winsAfter = wins;
            result.text = current;
        }
        if (moved == 0) {
            break;
        }
    }

    DemoJitter before(demoText, demoName);
    DemoJitter after(result.text, demoName);
    const std::size_t n = std::min(before.Units().size(), after.Units().size());
    for (std::size_t u = 0; u < n; ++u) {
        result.inputsMoved += before.Units()[u].frame != after.Units()[u].frame ? 1 : 0;
    }
    return result;
}

} // namespace route
