#include "RouteSearch.hpp"

#include "DemoJitter.hpp"
#include "WorkerPool.hpp"
#include "engine/input/InputScript.hpp"
#include "game/menus/LevelManager.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <span>
#include <sstream>
#include <tuple>

namespace route {

namespace {

constexpr double WaypointScore = 1000; // score per waypoint passed, above any progress between them
constexpr double ShotReach = 4;        // units from a boss within which the hero's shots reach it in a move
constexpr double WinScore = 1e9;       // a victory outranks every plan still under way
constexpr float NearWaypoint = 4;      // units in x from a waypoint within which its height counts in full
constexpr float CellSize = 0.5f;       // units: plans ending in one cell are near-copies; one is kept
constexpr std::int64_t HeadroomFrames = 2; // frames after a chunk a candidate is played on
constexpr int BacktrackSteps = 5;          // steps a dead end goes back, times the attempts there
constexpr int MaxBacktracks = 6;           // attempts at one dead end before the search gives up
constexpr int MaxTotalBacktracks = 60;     // dead ends in one search before it gives up
constexpr int MaxBeamWidth = 128;          // plans kept while a dead end is searched around
constexpr int WideningSteps = 10;          // steps past a dead end the widened beam is kept
constexpr int JitterTried = 2;             // times the beam's width of plans whose survival is measured

// Right first, so among equal scores the plan that runs on wins.
// A late jump lets a route take off in the middle of a chunk, where the window between too early and too
// late is widest, instead of at whichever edge of it a chunk starts.
const Move Moves[] = {{1, false},
                      {1, true},
                      {0, false},
                      {0, true},
                      {-1, false},
                      {-1, true},
                      {1, true, false, true},
                      {0, true, false, true}};
const Move FiringMoves[] = {{1, false, true},  {1, true, true},  {0, false, true}, {0, true, true},
                            {-1, false, true}, {-1, true, true}, {1, false},       {1, true},
                            {0, false},        {0, true},        {-1, false},      {-1, true}};

struct Plan {
    std::vector<Move> moves;
    Outcome outcome;
    double score = 0;
};

// Lines of `key` presses and releases to go from one held state to another at `frame`.
void Change(std::ostringstream& out, std::int64_t frame, const char* key, bool& held, bool want) {
    if (held != want) {
        out << frame << ' ' << key << (want ? " down\n" : " up\n");
        held = want;
    }
}

} // namespace

RouteSearch::RouteSearch(Playthrough& levelToSearch, SearchOptions searchOptions)
    : level(levelToSearch), options(std::move(searchOptions)),
      pool(std::make_unique<WorkerPool>(level.Setup(), options.jobs)) {
    options.chunkFrames = std::max(options.chunkFrames, options.jumpHold + 1);
}

RouteSearch::~RouteSearch() = default;

std::string RouteSearch::InputText(const Prefix& prefix, const std::vector<Move>& moves) const {
    std::ostringstream out;
    out << "fernhop-input 1\nseed " << level.Setup().seed << "\n";
    if (std::string hash = level.LevelHash(); !hash.empty()) {
        out << "level " << hash << "\n";
    }
    // As a player has them: the map hands every level it starts its bullets.
    out << "store Bullet " << game::LevelManager::StartBullets << "\n";
    for (const std::string& line : prefix.lines) {
        out << line << "\n";
    }
    bool left = prefix.left;
    bool right = prefix.right;
    bool up = prefix.up;
    std::int64_t frame = prefix.frame;
    Change(out, frame, "key.up", up, false);
    for (const Move& move : moves) {
        Change(out, frame, "key.left", left, move.dir < 0);
        Change(out, frame, "key.right", right, move.dir > 0);
        // A tap of fire, released on the next frame, before any jump is.
        bool firing = false;
        if (move.fire) {
            Change(out, frame, "key.space", firing, true);
        }
        const int jumpAt = move.late && options.chunkFrames / 2 + options.jumpHold < options.chunkFrames
                               ? options.chunkFrames / 2
                               : 0;
        if (move.jump && jumpAt == 0) {
            Change(out, frame, "key.up", up, true);
        }
        if (move.fire) {
            Change(out, frame + 1, "key.space", firing, false);
        }
        if (move.jump) {
            Change(out, frame + jumpAt, "key.up", up, true);
            Change(out, frame + jumpAt + options.jumpHold, "key.up", up, false);
        }
        frame += options.chunkFrames;
    }
    return out.str();
}

std::vector<double> RouteSearch::Survival(const Prefix& prefix, const std::vector<std::vector<Move>>& plans,
                                          const Playthrough::Run& run, std::int64_t& runs) {
    std::vector<double> survival(plans.size(), 1);
    if (options.jitterCopies <= 0 || plans.empty()) {
        return survival;
    }
    const auto span = static_cast<std::uint64_t>(2 * options.jitterFrames + 1);
    std::vector<std::string> texts;
    for (const std::vector<Move>& moves : plans) {
        DemoJitter demo(InputText(prefix, moves), "plan");
        std::int64_t movedFrom = prefix.frame;
        if (options.jitterMoves > 0 && moves.size() > static_cast<std::size_t>(options.jitterMoves)) {
            movedFrom +=
                static_cast<std::int64_t>(moves.size() - static_cast<std::size_t>(options.jitterMoves)) *
                options.chunkFrames;
        }
        for (int c = 0; c < options.jitterCopies; ++c) {
            std::vector<std::int64_t> offsets(demo.Units().size(), 0);
            for (std::size_t u = 0; u < offsets.size(); ++u) {
                const DemoJitter::Unit& unit = demo.Units()[u];
                if (unit.frame < movedFrom) {
                    continue; // the kept start of the input stays as it is
                }
                // An input keeps its offset in a copy as the plan grows, so a plan's copies are the same
                // people from step to step: the first is late throughout, the second early.
                std::uint64_t state = static_cast<std::uint64_t>(c) * 0x9e3779b97f4a7c15ULL ^
                                      static_cast<std::uint64_t>(unit.frame) * 0xbf58476d1ce4e5b9ULL ^
                                      std::hash<std::string>{}(unit.what);
                offsets[u] = c == 0   ? options.jitterFrames
                             : c == 1 ? -options.jitterFrames
                                      : static_cast<std::int64_t>(DemoJitter::NextRandom(state) % span) -
                                            options.jitterFrames;
            }
            texts.push_back(demo.Shifted(offsets));
        }
    }
    std::vector<Outcome> outcomes = pool->PlayAll(texts, run);
    runs += static_cast<std::int64_t>(texts.size());
    const auto copies = static_cast<std::size_t>(options.jitterCopies);
    for (std::size_t p = 0; p < plans.size(); ++p) {
        std::size_t alive = 0;
        for (std::size_t c = 0; c < copies; ++c) {
            alive += outcomes[p * copies + c].Hurt() ? 0 : 1;
        }
        survival[p] = static_cast<double>(alive) / static_cast<double>(copies);
    }
    return survival;
}

double RouteSearch::Score(const Sample& s, int waypointsPassed) const {
    double score = s.stars * options.starWeight + s.coins * options.coinWeight;
    if (s.won) {
        return WinScore + score - static_cast<double>(s.frame);
    }
    if (level.Setup().number < 0) {
        // Out of a shot's reach of the boss, a gentle pull back into it.
        const double reach = std::max(0.0, std::fabs(static_cast<double>(s.x - s.bossX)) - ShotReach);
        return score - s.bossBlood * options.bossWeight + s.bullets * options.ammoWeight - reach;
    }
    score += waypointsPassed * WaypointScore;
    if (waypointsPassed < static_cast<int>(options.via.size())) {
        // Far from the point only its x pulls; its height counts once the hero is near, so a plan is not
        // drawn into jumping at a point high above the far side of a pit.
        const Waypoint& w = options.via[static_cast<std::size_t>(waypointsPassed)];
        const float dx = std::fabs(s.x - w.x);
        const float rise = dx > NearWaypoint ? NearWaypoint / dx : 1.0f;
        return score - std::hypot(dx, (s.y - w.y) * rise);
    }
    return score + s.x;
}

SearchResult RouteSearch::Search(const Prefix& prefix) {
    const auto started = std::chrono::steady_clock::now();
    SearchResult result;
    Playthrough::Run run;
    run.stopAtHurt = true;
    run.via = options.via;
    run.reach = static_cast<float>(options.waypointReach);

    std::vector<Plan> beam(1);
    // history[k]: the beam after k steps, where a dead end goes back to.
    std::vector<std::vector<Plan>> history{beam};
    int width = options.beamWidth;
    int attempts = 0;
    int backtracks = 0;
    std::map<std::size_t, int> attemptsAt; // dead ends met at each step
    std::size_t deadEnd = 0;
    SearchProgress progress;
    while (true) {
        const std::int64_t end =
            prefix.frame + static_cast<std::int64_t>(beam.front().moves.size() + 1) * options.chunkFrames;
        if (end > options.maxFrames) {
            break;
        }
        std::vector<Plan> candidates;
        std::vector<std::string> texts;
        for (const Plan& plan : beam) {
            for (const Move& move :
                 options.fire ? std::span<const Move>(FiringMoves) : std::span<const Move>(Moves)) {
                Plan next{plan.moves, {}, 0};
                next.moves.push_back(move);
                texts.push_back(InputText(prefix, next.moves));
                candidates.push_back(std::move(next));
            }
        }
        run.frames = end + HeadroomFrames + options.lookahead;
        std::vector<Outcome> outcomes = pool->PlayAll(texts, run);
        result.runs += static_cast<std::int64_t>(texts.size());

        // Keep the best plan per cell, dropping the hurt, and the wins that lack stars.
        std::map<std::tuple<int, int, bool, int>, Plan> cells;
        const Plan* winner = nullptr;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            Plan& plan = candidates[i];
            plan.outcome = outcomes[i];
            const Sample& s = plan.outcome.last;
            if (plan.outcome.Hurt() || (plan.outcome.Won() && s.stars < options.needStars)) {
                continue;
            }
            plan.score = Score(s, plan.outcome.waypointsPassed);
            if (plan.outcome.Won() && (!winner || plan.score > winner->score)) {
                winner = &plan;
            }
            auto key = std::make_tuple(static_cast<int>(std::floor(s.x / CellSize)),
                                       static_cast<int>(std::floor(s.y / CellSize)), s.vy > 0,
                                       s.stars * 1000 + plan.outcome.waypointsPassed);
            auto found = cells.find(key);
            if (found == cells.end() || plan.score > found->second.score) {
                cells[key] = plan;
            }
        }
        if (winner) {
            result.inputText = InputText(prefix, winner->moves);
            break;
        }
        const std::size_t step = beam.front().moves.size() + 1;
        if (cells.empty()) {
            // Every way on hurts the hero: go back a few steps and keep more plans from there.
            // Counted per step, so dead ends a step or two apart cannot send the search back for ever.
            deadEnd = step - 1;
            attempts = ++attemptsAt[deadEnd];
            if (attempts > MaxBacktracks || ++backtracks > MaxTotalBacktracks || deadEnd == 0) {
                break;
            }
            std::size_t back =
                std::min<std::size_t>(deadEnd, static_cast<std::size_t>(BacktrackSteps * attempts));
            history.resize(deadEnd - back + 1);
            beam = history.back();
            width = std::min(MaxBeamWidth, options.beamWidth << attempts);
            if (onBacktrack) {
                onBacktrack(static_cast<int>(deadEnd), static_cast<int>(history.size() - 1), width);
            }
            continue;
        }
        if (width != options.beamWidth && step > deadEnd + WideningSteps) {
            width = options.beamWidth;
        }
        beam.clear();
        for (auto& [key, plan] : cells) {
            beam.push_back(std::move(plan));
        }
        std::stable_sort(beam.begin(), beam.end(),
                         [](const Plan& a, const Plan& b) { return a.score > b.score; });
        if (options.jitterCopies > 0) {
            // Only the plans that could make the beam are tried; the rest are dropped.
            if (static_cast<int>(beam.size()) > width * JitterTried) {
                beam.resize(static_cast<std::size_t>(width * JitterTried));
            }
            std::vector<std::vector<Move>> tried;
            for (const Plan& plan : beam) {
                tried.push_back(plan.moves);
            }
            const std::vector<double> survival = Survival(prefix, tried, run, result.runs);
            for (std::size_t i = 0; i < beam.size(); ++i) {
                beam[i].score -= options.fragileWeight * (1 - survival[i]);
            }
            std::stable_sort(beam.begin(), beam.end(),
                             [](const Plan& a, const Plan& b) { return a.score > b.score; });
        }
        if (static_cast<int>(beam.size()) > width) {
            beam.resize(static_cast<std::size_t>(width));
        }
        history.push_back(beam);

        progress.step = static_cast<int>(step);
        progress.frame = end;
        progress.best = beam.front().outcome.last;
        progress.waypointsPassed = beam.front().outcome.waypointsPassed;
        progress.kept = beam.size();
        progress.runs = result.runs;
        progress.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (onProgress) {
            onProgress(progress);
        }
    }
    if (result.inputText.empty()) {
        return result;
    }
    // The route is what a fresh replay of the written file does, as the demo tests will see it.
    Playthrough::Run check;
    check.frames = options.maxFrames + HeadroomFrames;
    check.stopAtHurt = false;
    check.keepSamples = true;
    check.via = options.via;
    check.reach = run.reach;
    result.outcome = level.Play(result.inputText, check);
    result.won =
        result.outcome.Won() && !result.outcome.Hurt() && result.outcome.last.stars >= options.needStars;
    return result;
}

Prefix RouteSearch::RepairPoint(const std::string& oldInputText, std::int64_t backoffFrames) {
    Playthrough::Run run;
    run.frames = options.maxFrames;
    run.stopAtHurt = true;
    run.keepSamples = true;
    Outcome outcome = level.Play(oldInputText, run);

    std::int64_t failed = outcome.last.frame;
    if (outcome.Hurt()) {
        failed = outcome.hurtFrame;
    } else if (!outcome.Won() || outcome.last.stars < options.needStars) {
        // Stuck somewhere: go back to the last frame the hero moved on by at least a unit.
        float best = -std::numeric_limits<float>::infinity();
        for (const Sample& s : outcome.samples) {
            if (s.x > best + 1) {
                best = s.x;
                failed = s.frame;
            }
        }
    }
    // A waypoint (a star, a secret) the old input no longer passes must be searched for again: start
    // before the hero first went past it.
    int passed = 0;
    for (const Sample& s : outcome.samples) {
        while (passed < static_cast<int>(options.via.size())) {
            const Waypoint& w = options.via[static_cast<std::size_t>(passed)];
            if (std::hypot(s.x - w.x, s.y - w.y) > options.waypointReach) {
                break;
            }
            ++passed;
        }
        if (passed < static_cast<int>(options.via.size()) &&
            s.x > options.via[static_cast<std::size_t>(passed)].x + options.waypointReach) {
            failed = std::min(failed, s.frame);
            break;
        }
    }
    return PrefixBefore(oldInputText, failed - backoffFrames);
}

Prefix RouteSearch::PrefixBefore(const std::string& oldInputText, std::int64_t frame) {
    engine::InputScript old = engine::InputScript::Parse(oldInputText, "repaired input");
    Prefix prefix;
    prefix.frame = std::max<std::int64_t>(0, frame);
    std::vector<std::string> fileLines;
    std::istringstream lines(oldInputText);
    for (std::string line; std::getline(lines, line);) {
        fileLines.push_back(line);
    }
    for (const auto& e : old.Entries()) {
        if (e.frame >= prefix.frame) {
            break;
        }
        if (e.line >= 1 && e.line <= static_cast<int>(fileLines.size())) {
            prefix.lines.push_back(fileLines[static_cast<std::size_t>(e.line - 1)]);
        }
        if (e.button.empty()) {
            bool* held = e.control == engine::Control::KeyLeft    ? &prefix.left
                         : e.control == engine::Control::KeyRight ? &prefix.right
                         : e.control == engine::Control::KeyUp    ? &prefix.up
                                                                  : nullptr;
            if (held) {
                *held = e.down;
            }
        }
    }
    return prefix;
}

} // namespace route
