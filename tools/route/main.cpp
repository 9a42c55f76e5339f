// fernhop_route: finds an input that wins a level, or repairs one that stopped winning after an edit,
// by searching the deterministic headless game. See README.md, "Level demos by search".
#include "Forgiveness.hpp"
#include "RouteSearch.hpp"
#include "ToolArgs.hpp"

#include "engine/input/InputScriptError.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double DefaultBackoff = 2;      // s before the failure a repair searches from
constexpr int RepairTries = 4;            // repairs from further and further back, then from the start
constexpr int DefaultJobs = 4;            // worker processes
constexpr double DefaultMaxSeconds = 120; // s of play the search may use
constexpr int DefaultJitterCopies = 4;    // moved copies of each of the best plans per step
constexpr double DefaultForgiving = 0.8;  // fraction of whole-demo copies at ±3 frames that must win
constexpr int DefaultForgivingCopies = 20;
constexpr int DefaultForgivingRepairs = 4; // searches again from before a critical input
constexpr double ForgivingBackoff = 1;     // s before a critical input a repair starts from

const char* Usage = R"(usage: fernhop_route --scene NAME --out FILE [options]
  --scene NAME        the level (Level4) as the game names it
  --level FILE        play this Tiled map under NAME instead of the shipped one
  --number N          the level number written to CurrentLevel (default: the digits of NAME,
                      negative for a boss arena: LevelBoss3 is -3)
  --out FILE          where the winning input file is written
  --repair FILE       keep FILE's entries up to shortly before it goes wrong, search on from there
  --backoff S         seconds before the failure a repair starts from (default 2)
  --stars N           only a victory with at least N stars counts (default 0)
  --via X,Y           pass near this point (level units) first; repeat for more, in order
  --reach R           units from a --via point that count as passing it (default 1)
  --beam N            plans kept per step (default 8)
  --lookahead F       frames a candidate must survive past its move, keys held (default 20)
  --chunk F           frames per move (default 12)
  --jump-hold F       frames the jump key is held (default 4)
  --star-weight W     score per star (default 30); --coin-weight W score per coin (default 0)
  --fire              moves may also fire a shot (a boss arena)
  --boss-weight W     in a boss arena, score per hit the boss has taken (default 100);
                      --ammo-weight W per shot in hand (default 10)
  --max-seconds S     give up after S seconds of play (default 120)
  --seed N            the run's random seed (default 1)
  --jobs N            worker processes (default 4)
  --jitter-copies N   each step, the best plans are played again as N copies with their inputs moved
                      by up to --jitter frames (the first late, the second early, the rest at random);
                      plans lose score for the copies that do not survive (default 4, 0: off);
                      --jitter F (default 3), --jitter-moves M (only the newest M moves' inputs move;
                      default 0: all), --fragile-weight W (score lost when no copy survives, default 20)
  --forgiving F       once a route wins, measure its whole demo at ±3 frames and search again from
                      before its most critical input while fewer than F of the copies win
                      (default 0.8, 0: off); --forgiving-copies N (default 20), --forgiving-repairs N
                      (default 4)
  --quiet             no progress lines
)";

std::optional<route::Waypoint> ParsePoint(const std::string& text) {
    auto comma = text.find(',');
    route::Waypoint w;
    if (comma == std::string::npos || !route::ToolArgs::ParseNumber(text.substr(0, comma), w.x) ||
        !route::ToolArgs::ParseNumber(text.substr(comma + 1), w.y)) {
        return std::nullopt;
    }
    return w;
}

// Each searched entry line gets the hero's place when it happens, so a designer can read the route.
std::string Annotate(const std::string& text, std::size_t keptLines, const route::Outcome& outcome) {
    std::istringstream in(text);
    std::ostringstream out;
    // Counts the lines that start with a digit, which are the input entries; header lines start
    // with a letter and do not count. Compared with keptLines, it tells kept entries from searched
    // ones.
    std::size_t entries = 0;
    for (std::string line; std::getline(in, line);) {
        // Set afresh for each line, so that a line without a frame number stays at -1 and gets no
        // note.
        std::int64_t frame = -1;
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) {
            std::from_chars(line.data(), line.data() + line.size(), frame);
            ++entries;
        }
        out << line;
        // An entry at frame 30 reads samples[29], so frame 0 has no sample and gets no note, nor
        // does a frame past the end of the recording. Kept entries and lines that already hold a
        // comment pass through unchanged, which preserves the remarks in a repaired file.
        if (frame > 0 && entries > keptLines && line.find('#') == std::string::npos &&
            frame <= static_cast<std::int64_t>(outcome.samples.size())) {
            const route::Sample& s = outcome.samples[static_cast<std::size_t>(frame - 1)];
            char note[64];
            std::snprintf(note, sizeof note, "   # x %.1f y %.1f", s.x, s.y);
            out << note;
        }
        out << '\n';
    }
    return out.str();
}

route::StageReport Measure(route::Playthrough& level, route::RouteSearch& search, const std::string& text,
                           int copies, bool singles) {
    route::ForgivenessOptions measure;
    measure.copies = copies;
    measure.jitter = 3; // the floors' timing: a person on a phone, about 50 ms either way
    measure.singleShift = singles ? measure.jitter : 0;
    return route::Forgiveness::Measure(level.Setup(), text, "route", measure, &search.Pool());
}

// Whole-demo copies at ±3 frames decide between routes: while too few of them win, the route is searched
// again from a little before its earliest least tolerant input, and the better of the two is kept.
void MakeForgiving(route::Playthrough& level, route::RouteSearch& search, route::SearchResult& found,
                   route::Prefix& kept, double target, int copies, int repairs) {
    route::StageReport best = Measure(level, search, found.inputText, copies, true);
    std::fprintf(stderr, "forgiveness: %d of %d copies win (%.2f), %d of %zu inputs lose when moved by 1\n",
                 best.wins, best.copies, best.WinFraction(), best.CriticalAt(1), best.inputs);
    std::vector<std::int64_t> tried; // critical frames a repair started before
    for (int attempt = 0; attempt < repairs && best.WinFraction() < target; ++attempt) {
        // The least tolerant input not yet repaired from, the earliest of those: what comes after it is
        // searched again anyway.
        const route::CriticalInput* worst = nullptr;
        for (const route::CriticalInput& c : best.critical) {
            if (std::find(tried.begin(), tried.end(), c.frame) == tried.end() &&
                (!worst || c.tolerance < worst->tolerance)) {
                worst = &c;
            }
        }
        std::int64_t at = 0;
        if (worst) {
            at = worst->frame;
        } else if (!best.losses.empty()) {
            at = std::min_element(best.losses.begin(), best.losses.end(), [](const auto& a, const auto& b) {
                     return a.frame < b.frame;
                 })->frame;
        }
        tried.push_back(at);
        const std::int64_t from = at - static_cast<std::int64_t>(ForgivingBackoff * 60);
        // A repaired demo's kept start may be searched again too: it is only what the old demo did.
        route::Prefix prefix = route::RouteSearch::PrefixBefore(found.inputText, from);
        // Each repair weighs a lost copy more and plays more copies, or the search would find the same route.
        route::SearchOptions& options = search.Options();
        options.fragileWeight *= 2;
        options.jitterCopies = std::max(options.jitterCopies, 2) + 2;
        std::fprintf(stderr,
                     "forgiveness: searching again from %.2f s, before the input at %.2f s (%s), %d copies "
                     "per plan, weight %.0f\n",
                     static_cast<double>(prefix.frame) / 60.0, static_cast<double>(at) / 60.0,
                     worst ? worst->what.c_str() : "the first loss", options.jitterCopies,
                     options.fragileWeight);
        route::SearchResult again = search.Search(prefix);
        if (!again.won) {
            continue;
        }
        route::StageReport report = Measure(level, search, again.inputText, copies, true);
        std::fprintf(stderr, "forgiveness: that route wins %d of %d copies (%.2f)\n", report.wins,
                     report.copies, report.WinFraction());
        if (report.WinFraction() > best.WinFraction()) {
            best = report;
            again.runs += found.runs;
            found = again;
            if (prefix.lines.size() < kept.lines.size()) {
                kept = prefix;
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    route::LevelSetup setup;
    route::SearchOptions options;
    options.jobs = DefaultJobs;
    options.maxFrames = static_cast<std::int64_t>(DefaultMaxSeconds * 60);
    std::string out;
    std::string repair;
    double backoff = DefaultBackoff;
    bool quiet = false;
    std::optional<int> number;
    options.jitterCopies = DefaultJitterCopies;
    double forgiving = DefaultForgiving;
    int forgivingCopies = DefaultForgivingCopies;
    int forgivingRepairs = DefaultForgivingRepairs;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        bool ok = true;
        double seconds = 0;
        if (a == "--quiet") {
            quiet = true;
        } else if (a == "--fire") {
            options.fire = true;
        } else if (a == "--help" || a == "-h") {
            std::cout << Usage;
            return 0;
        } else if (!value(v)) {
            ok = false;
        } else if (a == "--scene") {
            setup.scene = v;
        } else if (a == "--level") {
            setup.file = v;
        } else if (a == "--number") {
            int n = 0;
            ok = route::ToolArgs::ParseNumber(v, n) && n != 0;
            number = n;
        } else if (a == "--out") {
            out = v;
        } else if (a == "--repair") {
            repair = v;
        } else if (a == "--backoff") {
            ok = route::ToolArgs::ParseNumber(v, backoff) && backoff >= 0;
        } else if (a == "--stars") {
            ok = route::ToolArgs::ParseNumber(v, options.needStars) && options.needStars >= 0;
        } else if (a == "--via") {
            auto w = ParsePoint(v);
            ok = w.has_value();
            if (w) {
                options.via.push_back(*w);
            }
        } else if (a == "--reach") {
            ok = route::ToolArgs::ParseNumber(v, options.waypointReach) && options.waypointReach > 0;
        } else if (a == "--beam") {
            ok = route::ToolArgs::ParseNumber(v, options.beamWidth) && options.beamWidth > 0 &&
                 options.beamWidth <= 1000;
        } else if (a == "--lookahead") {
            ok = route::ToolArgs::ParseNumber(v, options.lookahead) && options.lookahead >= 0 &&
                 options.lookahead <= 600;
        } else if (a == "--chunk") {
            ok = route::ToolArgs::ParseNumber(v, options.chunkFrames) && options.chunkFrames > 1 &&
                 options.chunkFrames <= 600;
        } else if (a == "--jump-hold") {
            ok = route::ToolArgs::ParseNumber(v, options.jumpHold) && options.jumpHold > 0 &&
                 options.jumpHold <= 60;
        } else if (a == "--star-weight") {
            ok = route::ToolArgs::ParseNumber(v, options.starWeight);
        } else if (a == "--coin-weight") {
            ok = route::ToolArgs::ParseNumber(v, options.coinWeight);
        } else if (a == "--boss-weight") {
            ok = route::ToolArgs::ParseNumber(v, options.bossWeight);
        } else if (a == "--ammo-weight") {
            ok = route::ToolArgs::ParseNumber(v, options.ammoWeight);
        } else if (a == "--max-seconds") {
            ok = route::ToolArgs::ParseNumber(v, seconds) && seconds > 0 && seconds <= 3600;
            options.maxFrames = static_cast<std::int64_t>(seconds * 60);
        } else if (a == "--seed") {
            ok = route::ToolArgs::ParseNumber(v, setup.seed);
        } else if (a == "--jitter-copies") {
            ok = route::ToolArgs::ParseNumber(v, options.jitterCopies) && options.jitterCopies >= 0 &&
                 options.jitterCopies <= 100;
        } else if (a == "--jitter") {
            ok = route::ToolArgs::ParseNumber(v, options.jitterFrames) && options.jitterFrames >= 0 &&
                 options.jitterFrames <= 60;
        } else if (a == "--jitter-moves") {
            ok = route::ToolArgs::ParseNumber(v, options.jitterMoves) && options.jitterMoves >= 0 &&
                 options.jitterMoves <= 1000;
        } else if (a == "--fragile-weight") {
            ok = route::ToolArgs::ParseNumber(v, options.fragileWeight) && options.fragileWeight >= 0;
        } else if (a == "--forgiving") {
            ok = route::ToolArgs::ParseNumber(v, forgiving) && forgiving >= 0 && forgiving <= 1;
        } else if (a == "--forgiving-copies") {
            ok = route::ToolArgs::ParseNumber(v, forgivingCopies) && forgivingCopies > 0 &&
                 forgivingCopies <= 10000;
        } else if (a == "--forgiving-repairs") {
            ok = route::ToolArgs::ParseNumber(v, forgivingRepairs) && forgivingRepairs >= 0 &&
                 forgivingRepairs <= 100;
        } else if (a == "--jobs") {
            ok = route::ToolArgs::ParseNumber(v, options.jobs) && options.jobs > 0 && options.jobs <= 64;
        } else {
            std::cerr << "fernhop_route: unknown option " << a << "\n" << Usage;
            return 2;
        }
        if (!ok) {
            std::cerr << "fernhop_route: " << a << " needs a valid value\n";
            return 2;
        }
    }
    if (setup.scene.empty() || out.empty()) {
        std::cerr << Usage;
        return 2;
    }
    setup.number = number ? *number : route::ToolArgs::LevelNumberOf(setup.scene).value_or(0);

    std::string oldText;
    if (!repair.empty()) {
        std::ifstream in(repair, std::ios::binary);
        if (!in) {
            std::cerr << "fernhop_route: cannot read " << repair << "\n";
            return 2;
        }
        oldText.assign(std::istreambuf_iterator<char>(in), {});
    }

    try {
        route::Playthrough level(setup);
        route::RouteSearch search(level, options);
        if (!quiet) {
            search.onProgress = [](const route::SearchProgress& p) {
                std::fprintf(
                    stderr,
                    "step %4d  %6.2f s  hero %6.1f %5.1f  stars %d  coins %3d  shots %d  boss %d  via %d  "
                    "kept %zu  runs %lld  %.1f s\n",
                    p.step, static_cast<double>(p.frame) / 60.0, static_cast<double>(p.best.x),
                    static_cast<double>(p.best.y), p.best.stars, p.best.coins, p.best.bullets,
                    p.best.bossBlood, p.waypointsPassed, p.kept, static_cast<long long>(p.runs), p.seconds);
            };
        }
        search.onBacktrack = [](int at, int to, int width) {
            std::fprintf(stderr, "dead end at step %d: back to step %d with %d plans\n", at, to, width);
        };
        route::SearchResult found;
        route::Prefix prefix;
        if (!oldText.empty()) {
            for (int attempt = 0; attempt <= RepairTries && !found.won; ++attempt) {
                if (attempt == RepairTries) {
                    prefix = {};
                } else {
                    prefix = search.RepairPoint(oldText, static_cast<std::int64_t>(backoff * 60) << attempt);
                }
                std::fprintf(stderr, "repairing from %.2f s (%zu entries kept)\n",
                             static_cast<double>(prefix.frame) / 60.0, prefix.lines.size());
                found = search.Search(prefix);
            }
        } else {
            found = search.Search();
        }
        if (!found.won) {
            std::fprintf(stderr, "no winning route found (%lld runs)\n", static_cast<long long>(found.runs));
            return 1;
        }
        if (forgiving > 0) {
            MakeForgiving(level, search, found, prefix, forgiving, forgivingCopies, forgivingRepairs);
        }
        std::ofstream file(out, std::ios::binary);
        file << Annotate(found.inputText, prefix.lines.size(), found.outcome);
        if (!file) {
            std::cerr << "fernhop_route: cannot write " << out << "\n";
            return 2;
        }
        const route::Sample& last = found.outcome.last;
        std::fprintf(stderr, "won at %.2f s with %d stars and %d coins, %lld runs; wrote %s\n",
                     static_cast<double>(found.outcome.wonFrame) / 60.0, last.stars, last.coins,
                     static_cast<long long>(found.runs), out.c_str());
        return 0;
    } catch (const engine::InputScriptError& e) {
        std::cerr << "fernhop_route: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "fernhop_route: " << e.what() << "\n";
        return 2;
    }
}
