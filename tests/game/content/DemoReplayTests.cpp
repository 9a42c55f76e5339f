#include "TempFolder.hpp"
#include "engine/app/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/input/Sha256.hpp"
#include "engine/store/ProgressStore.hpp"
#include "game/GameComponents.hpp"
#include "game/level/GameController.hpp"
#include "game/menus/LevelManager.hpp"
#include "game/player/PlayerController.hpp"
#include "game/rules/GameFacts.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t TailFrames = 600; // frames (10 s) a replay may run on after its last entry
constexpr int LevelsPerWorld = 15;       // levels on one world's map page

// What the demos of the first levels are recorded to take on their way: a block or item moved off a
// demo's path, or a power-up that stops working, shows up here rather than as a quieter replay.
struct Route {
    // True when the hero has the power-up in at least one frame. False is checked as well, so a
    // demo that picks up an unlisted boot fails too.
    bool magnet = false;
    bool boot = false;
    bool undying = false;
};
const std::map<int, Route> Routes = {
    {1, {.magnet = true}},
    {2, {.boot = true}},
    {3, {.undying = true}},
    {4, {.magnet = true, .boot = true}},
    {5, {.magnet = true}},
    {6, {.boot = true, .undying = true}},
    {7, {}},
    {8, {.boot = true}},
    {9, {.boot = true}},
    {10, {.boot = true}},
    {11, {.boot = true}},
    {12, {.boot = true}},
    {13, {.boot = true}},
    {14, {.boot = true}},
    {15, {.boot = true}},
    {16, {.boot = true}},
    {17, {.magnet = true, .boot = true}},
    {18, {.boot = true}},
    {19, {.boot = true}},
    {20, {.boot = true}},
    {21, {.boot = true}},
    {22, {.boot = true}},
    {23, {.boot = true}},
    {24, {.boot = true}},
    {25, {.boot = true}},
    {26, {.boot = true}},
    {27, {.boot = true}},
    {28, {.boot = true}},
    {29, {.magnet = true}},
    {30, {.boot = true}},
    // World 3, the snow world.
    {31, {}},
    {32, {}},
    {33, {.boot = true}},
    {34, {.boot = true}},
    {35, {}},
    {36, {.boot = true}},
    {37, {.boot = true}},
    {38, {.boot = true}},
    {39, {.boot = true}},
    {40, {.boot = true}},
    {41, {.boot = true}},
    {42, {.boot = true}},
    {43, {.boot = true}},
    {44, {.boot = true}},
    {45, {.boot = true}},
};

struct Demo {
    std::filesystem::path input;
    std::filesystem::path level;
    int number = 0;
};

// GoogleTest finds this by argument type and shows the file name in a failure instead of the
// struct's raw bytes.
void PrintTo(const Demo& c, std::ostream* os) {
    *os << c.input.filename().string();
}

// "Level7" → 7, "LevelBoss1" → −1 (the "CurrentLevel" of a boss level); demos of other scenes
// (menus) are not level demos.
std::optional<int> LevelNumber(std::string stem) {
    std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return std::tolower(c); });
    int sign = 1;
    // Where the digits start: after the 5 letters of "level", or the 9 of "levelboss".
    std::size_t digitsAt = 5;
    if (stem.rfind("levelboss", 0) == 0) {
        sign = -1;
        digitsAt = 9;
    }
    // "levelboss" begins with "level" too, so one prefix test serves both. It must come before the
    // substr, which throws on a stem shorter than digitsAt. A bare "Level" is turned away here
    // because its empty digits would pass the all_of below and make stoi throw.
    if (stem.rfind("level", 0) != 0 || stem.size() == digitsAt) {
        return std::nullopt;
    }
    const std::string digits = stem.substr(digitsAt);
    if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); })) {
        return std::nullopt;
    }
    return sign * std::stoi(digits);
}

// Every shipped demo whose level file exists.
std::vector<Demo> ShippedDemos() {
    const auto assets = engine::EngineOptions::SourceAssets();
    std::vector<Demo> demos;
    // Iterating a folder that does not exist would throw while the tests are being registered; an
    // empty list just yields no cases.
    if (!std::filesystem::is_directory(assets / "demos")) {
        return demos;
    }
    for (const auto& entry : std::filesystem::directory_iterator(assets / "demos")) {
        const auto& path = entry.path();
        if (path.extension() != ".input") {
            continue;
        }
        auto number = LevelNumber(path.stem().string());
        auto level = assets / "levels" / (path.stem().string() + ".tmj");
        if (number && std::filesystem::exists(level)) {
            demos.push_back({path, level, *number});
        }
    }
    // Directory order is unspecified, so sorting keeps the cases in a steady order, with the
    // negative boss numbers first.
    std::sort(demos.begin(), demos.end(), [](const Demo& a, const Demo& b) { return a.number < b.number; });
    return demos;
}

// A menu that is not set counts as not shown.
bool Shown(const engine::GameObject* menu) {
    return menu && menu->ActiveInHierarchy();
}

class DemoReplay : public ::testing::TestWithParam<Demo> {
protected:
    // A data folder for each demo keeps one replay's stored progress out of the next. As a fixture
    // member it outlives the engine, which is local to the test body.
    TempFolder folder{"demo-" + GetParam().input.stem().string()};
};

TEST_P(DemoReplay, WinsItsLevelAndUnlocksTheNext) {
    const Demo& demo = GetParam();
    auto script = std::make_shared<engine::InputScript>(engine::InputScript::Load(demo.input));
    ASSERT_TRUE(script->levelHash()) << demo.input << " carries no \"level\" hash line";
    const std::string now = engine::Sha256::HexOfFile(demo.level);
    ASSERT_EQ(*script->levelHash(), now)
        << demo.input << " is stale: it was recorded on another version of " << demo.level
        << "; replay the level, record or edit the demo again and update its level line";

    engine::EngineOptions options;
    options.headless = true;
    options.dataDir = folder.Path();
    options.registerComponents = game::RegisterGameComponents;
    if (script->HasSeed()) {
        options.seed = script->seed();
    }
    engine::Engine engine(options);
    // The level map writes the chosen level before it loads the scene; the demo states the rest of what
    // it starts from (the bullets the map hands every level), so it replays from any data folder.
    engine.Store().SetInt(game::GameFacts::CurrentLevelKey, demo.number);
    const auto& values = script->StoreValues();
    auto bullets =
        std::find_if(values.begin(), values.end(), [](const auto& v) { return v.key == "Bullet"; });
    ASSERT_NE(bullets, values.end()) << demo.input
                                     << " does not state the bullets it starts with (store Bullet N)";
    EXPECT_EQ(bullets->value, game::LevelManager::StartBullets)
        << demo.input << ": as the level map hands them";
    for (const auto& v : values) {
        engine.Store().SetInt(v.key, v.value);
    }
    if (demo.number > 0) {
        // The map writes the world whose page the level was chosen on.
        engine.Store().SetInt(game::GameFacts::WorldKey, (demo.number - 1) / LevelsPerWorld + 1);
    }
    const std::string scene = demo.input.stem().string();
    auto problems = engine.LoadScene(scene);
    ASSERT_TRUE(problems.empty()) << problems.front();
    engine.ReplayInput(script);

    const std::int64_t end = engine.Frame() + script->lastFrame() + TailFrames;
    game::GameController* flow = nullptr;
    Route taken;
    while (engine.Frame() < end) {
        engine.RunFrame();
        engine::Scene* active = engine.ActiveScene();
        flow = active ? active->FindObjectOfType<game::GameController>(true) : nullptr;
        if (auto* hero = active ? active->FindObjectOfType<game::PlayerController>(true) : nullptr) {
            taken.magnet = taken.magnet || hero->IsMagnet();
            taken.boot = taken.boot || hero->IsBoot();
            taken.undying = taken.undying || hero->IsUnDying();
        }
        if (flow && (Shown(flow->winGameMenu) || Shown(flow->gameOverMenu))) {
            break;
        }
    }
    ASSERT_NE(flow, nullptr) << scene << " has no level flow controller";
    EXPECT_FALSE(Shown(flow->gameOverMenu))
        << scene << ": the demo ends in game over at frame " << engine.Frame();
    EXPECT_TRUE(Shown(flow->winGameMenu))
        << scene << ": no victory " << TailFrames << " frames after the demo's last entry";
    if (demo.number < 0) {
        // A boss's victory marks it beaten and pays its reward.
        const std::string beaten = "Boss" + std::to_string(-demo.number);
        EXPECT_EQ(engine.Store().GetInt(beaten, 0), 1) << "winning " << scene << " writes " << beaten;
        EXPECT_GE(engine.Store().GetInt(game::GameFacts::CoinKey, 0), 101) << scene << ": the boss's reward";
        return;
    }
    const std::string next = "Level" + std::to_string(demo.number + 1);
    EXPECT_EQ(engine.Store().GetInt(next, 0), 1) << "winning " << scene << " unlocks " << next;

    if (auto route = Routes.find(demo.number); route != Routes.end()) {
        EXPECT_EQ(taken.magnet, route->second.magnet) << scene << ": the demo's magnet";
        EXPECT_EQ(taken.boot, route->second.boot) << scene << ": the demo's boot";
        EXPECT_EQ(taken.undying, route->second.undying) << scene << ": the demo's undying";
        EXPECT_EQ(engine.Store().GetInt("StarLevel" + std::to_string(demo.number), 0), 3)
            << scene << ": the demo collects all three stars";
    }
}

// GoogleTest allows only letters, digits and underscores in these names; the stems qualify because
// LevelNumber accepts nothing but its prefix and digits.
INSTANTIATE_TEST_SUITE_P(Shipped, DemoReplay, ::testing::ValuesIn(ShippedDemos()),
                         [](const auto& param) { return param.param.input.stem().string(); });
// Without this, finding no demos would itself be reported as a failure of the suite.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DemoReplay);

// Checks only that the demos are there; winning is left to the replays.
TEST(ShippedDemos, CoverTheFirstLevels) {
    std::vector<int> numbers;
    for (const Demo& demo : ShippedDemos()) {
        numbers.push_back(demo.number);
    }
    for (int level : {1, 2, 3, -1}) {
        EXPECT_NE(std::find(numbers.begin(), numbers.end(), level), numbers.end())
            << (level < 0 ? "LevelBoss" + std::to_string(-level) : "Level" + std::to_string(level))
            << " ships without a winning demo";
    }
}

} // namespace
