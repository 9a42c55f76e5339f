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
// are pressed at the chunk's first frame.
struct Move {
    int dir = 1;
    bool jump = false;
    bool fire = false;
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
    // A boss fight: moves may shoot, and a plan is ranked by the hits the boss took and the bullets held
    // rather than by how far right the hero got.
    bool fire = false;
    double hitWeight = 100;   // score per hit on a boss
    double bulletWeight = 20; // score per bullet held
    // Hearts a plan may lose and still be kept; 0 drops every hurt plan.
    int spareHearts = 0;
    double heartWeight = 30;  // score lost per heart, in a boss fight
    double waypointReach = 1; // units from a waypoint that count as passing it
    std::vector<Waypoint> via;
    int jobs = 1; // worker processes playing candidates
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
    bool fire = false;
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

    // The input file for a prefix followed by one move per chunk.
    std::string InputText(const Prefix& prefix, const std::vector<Move>& moves) const;
    // Hurt beyond what the options spare: the plan is dropped.
    bool Lost(const Outcome& outcome) const;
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
