#pragma once

#include "Playthrough.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace route {

class WorkerPool;

// One chunk of play: which way the hero runs (-1 left, 0 stands, 1 right) and whether a jump and a shot
// are pressed at the chunk's first frame (a "late" jump halfway through the chunk instead).
struct Move {
    int dir = 1;
    bool jump = false;
    bool fire = false;
    bool late = false;
};

struct SearchOptions {
    int chunkFrames = 12; // frames per move
    int jumpHold = 4;     // frames the jump key is held
    int beamWidth = 8;    // plans kept per step
    int lookahead = 20;   // frames a candidate plays on past its chunk, keys held, and must survive
    std::int64_t maxFrames = 60 * 120;
    int needStars = 0;      // a victory with fewer stars does not count
    double starWeight = 30; // score per star, in level units of progress
    double coinWeight = 0;  // score per coin
    // A boss arena (a negative level number) is scored by the hits the boss has taken and the shots in
    // hand instead of by progress to the right, which would only pin the hero to the far wall.
    double bossWeight = 100;  // score per hit a boss has taken
    double ammoWeight = 10;   // score per shot in hand: a shot that misses costs this much
    bool fire = false;        // moves may also fire a shot
    double waypointReach = 1; // units from a waypoint that count as passing it
    std::vector<Waypoint> via;
    int jobs = 1; // worker processes playing candidates
    // A person times a press a few frames early or late. The best plans of each step are played again
    // as copies with their inputs moved, and a plan loses score for each copy that does not survive, so
    // a route that waits on safe ground for a platform to come round beats one that needs an exact frame.
    // Copies of a plan are the same from step to step (an input keeps its offset), so a press that puts a
    // late player out of step with a platform shows when he falls, seconds later.
    int jitterCopies = 0;      // moved copies per plan; 0: plans are not tried so
    int jitterFrames = 3;      // frames the inputs move, either way
    int jitterMoves = 0;       // only the inputs of this many newest moves move; 0: every input
    double fragileWeight = 20; // score (level units) a plan loses when none of its moved copies survive
};

// What the search reports after each step, for a progress line.
struct SearchProgress {
    int step = 0;
    std::int64_t frame = 0;
    Sample best;
    int waypointsPassed = 0;
    std::size_t kept = 0;
    std::int64_t runs = 0;
    double seconds = 0;
};

// A fixed start of the input (entries that are kept as they were) and the frame the search goes on from.
struct Prefix {
    std::vector<std::string> lines; // entry lines, frames below `frame`
    std::int64_t frame = 0;
    bool left = false; // keys still held at `frame`
    bool right = false;
    bool up = false;
};

struct SearchResult {
    bool won = false;
    std::string inputText; // the whole input file, header included
    Outcome outcome;       // of a fresh replay of inputText, every frame kept
    std::int64_t runs = 0;
};

// Beam search over the deterministic headless level: plans grow one chunk at a time, each candidate is
// replayed from the first frame, candidates that lose a heart or die (also a few frames past their chunk,
// so plans already falling into a pit do not crowd out one that waits) are dropped, and the rest are ranked
// by progress (waypoints, then x) plus stars and coins. One plan per cell of the level is kept so the
// beam does not collapse into near-copies; when every plan runs into harm the search goes back a few
// steps and tries again with a wider beam.
class RouteSearch {
public:
    RouteSearch(Playthrough& level, SearchOptions options);
    ~RouteSearch();

    SearchResult Search(const Prefix& prefix = {});

    // Where to start repairing an input that no longer wins: its entries before the first hurt (or, when it
    // is never hurt and does not win, before the last frame it made progress), or before it first runs
    // past a waypoint it missed, less `backoffFrames`.
    Prefix RepairPoint(const std::string& oldInputText, std::int64_t backoffFrames);

    // The entries of an input before `frame`, and the keys they leave held: where a search goes on from.
    static Prefix PrefixBefore(const std::string& inputText, std::int64_t frame);

    // The fraction of each plan's moved copies that survive as far as the plan did.
    std::vector<double> Survival(const Prefix& prefix, const std::vector<std::vector<Move>>& plans,
                                 const Playthrough::Run& run, std::int64_t& runs);

    WorkerPool& Pool() { return *pool; }
    // A forgiveness repair searches again under more pressure to survive the moved copies.
    SearchOptions& Options() { return options; }

    // The input file for a prefix followed by one move per chunk.
    std::string InputText(const Prefix& prefix, const std::vector<Move>& moves) const;
    double Score(const Sample& s, int waypointsPassed) const;

    std::function<void(const SearchProgress&)> onProgress;
    // A dead end at step `at`: the search goes back to step `to` and keeps `width` plans.
    std::function<void(int at, int to, int width)> onBacktrack;

private:
    Playthrough& level;
    SearchOptions options;
    std::unique_ptr<WorkerPool> pool;
};

} // namespace route
