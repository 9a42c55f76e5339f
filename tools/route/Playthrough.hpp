#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace route {

// The level a route is searched on: a scene name the game knows, or a Tiled map file registered under
// that name (a level not yet in the assets, or a test's own).
struct LevelSetup {
    std::string scene;
    std::filesystem::path file; // empty: the scene as the assets name it
    int number = 0;             // written to "CurrentLevel", as the level map does
    std::uint64_t seed = 1;
};

// A point the route must pass near, in level units, before the next one counts (a secret, a star).
struct Waypoint {
    float x = 0;
    float y = 0;
};

// What the hero and the level flow look like at the end of one frame.
struct Sample {
    std::int64_t frame = -1;
    float x = 0;
    float y = 0;
    float vx = 0;
    float vy = 0;
    bool ground = false;
    bool dead = false;
    int hearts = 0;
    int stars = 0;
    int coins = 0;
    int bullets = 0;   // shots in hand
    int bossBlood = 0; // hits the level's bosses still need, summed; 0 in a level without one
    float bossX = 0;   // where the first boss still alive stands
    bool won = false;  // the victory menu is shown
    bool over = false; // the continue offer or the game-over menu is shown
};

struct Outcome {
    Sample last;
    // The first frame the hero lost a heart, died or the level was lost; -1 when it never happened.
    std::int64_t hurtFrame = -1;
    Sample hurt; // the hero at hurtFrame
    std::int64_t wonFrame = -1;
    // How many of the run's waypoints the hero passed, in their order.
    int waypointsPassed = 0;
    // Every frame, when asked for.
    std::vector<Sample> samples;

    bool Hurt() const { return hurtFrame >= 0; }
    bool Won() const { return wonFrame >= 0; }
};

// Plays an input file on a fresh headless run of the level, as the demo tests do: same seed, an empty
// progress store, "CurrentLevel" set. A run stops at its frame budget, at the victory menu, and (when
// asked) at the first hurt.
class Playthrough {
public:
    explicit Playthrough(LevelSetup setup);
    Playthrough(const Playthrough&) = delete;
    Playthrough& operator=(const Playthrough&) = delete;
    ~Playthrough();

    struct Run {
        std::int64_t frames = 0;
        bool stopAtHurt = true;
        bool stopAtLoss = false; // stop once the continue offer or the game-over menu shows
        bool keepSamples = false;
        std::vector<Waypoint> via;
        float reach = 1; // units from a waypoint that count as passing it
    };
    // `inputText` is an input file's text; a malformed one throws engine::InputScriptError.
    Outcome Play(const std::string& inputText, const Run& run);

    // Lower-case SHA-256 of the level file, for the demo's "level" line; empty when it is not a file.
    std::string LevelHash() const;
    const LevelSetup& Setup() const { return setup; }
    // Problems the level reported when it loaded (the first run's).
    const std::vector<std::string>& LoadProblems() const { return problems; }

private:
    LevelSetup setup;
    std::optional<std::filesystem::path> levelFile;
    std::filesystem::path dataDir;
    std::vector<std::string> problems;
};

} // namespace route
