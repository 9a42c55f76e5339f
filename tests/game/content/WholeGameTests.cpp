#include "TempFolder.hpp"
#include "engine/app/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/store/ProgressStore.hpp"
#include "engine/ui/UiButton.hpp"
#include "game/GameComponents.hpp"
#include "game/level/GameController.hpp"
#include "game/menus/LevelButton.hpp"
#include "game/menus/LevelManager.hpp"
#include "game/rules/GameFacts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Worlds = 3;
constexpr int LevelsPerWorld = 15;
constexpr int StarsPerLevel = 3;
constexpr std::int64_t TailFrames = 600;     // frames (10 s) a replay may run on after its last entry
constexpr int SceneSwitchFrames = 900;       // frames (15 s) a menu may take to bring up the next scene
constexpr int BossRewards = 101 + 301 + 303; // coins the three bosses pay between them

// One step of the game as a player meets it on the map: a level, or the boss at the end of a world.
struct Stage {
    std::string scene;  // "Level7", "LevelBoss1"
    std::string button; // the map's button that opens its play menu
    int currentLevel;   // what the map writes before loading it
    int world;          // the map's page it is chosen on
};

std::vector<Stage> AllStages() {
    std::vector<Stage> stages;
    for (int w = 1; w <= Worlds; ++w) {
        for (int i = 1; i <= LevelsPerWorld; ++i) {
            int n = (w - 1) * LevelsPerWorld + i;
            stages.push_back({"Level" + std::to_string(n), "Level Button " + std::to_string(n), n, w});
        }
        stages.push_back({"LevelBoss" + std::to_string(w), "Boss Button " + std::to_string(w), -w, w});
    }
    return stages;
}

bool SameName(std::string a, std::string b) {
    auto lower = [](std::string& s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    };
    lower(a);
    lower(b);
    return a == b;
}

bool Shown(const engine::GameObject* o) {
    return o != nullptr && o->ActiveInHierarchy();
}

// The whole game played on one progress store, the way a player goes through it: each stage is
// chosen on the level map by its buttons, then its demo is played from a fresh start of the game
// (the demos were recorded from the level's first frame with their own seed), and its victory menu
// leads back to the map, where the next stage is chosen.
class WholeGame : public ::testing::Test {
protected:
    std::unique_ptr<engine::Engine> Start(std::uint64_t seed) {
        engine::EngineOptions options;
        options.headless = true;
        options.dataDir = folder.Path();
        options.seed = seed;
        options.registerComponents = game::RegisterGameComponents;
        auto engine = std::make_unique<engine::Engine>(options);
        engine->Context().log.SetEchoLevel(engine::Log::Level::Error);
        return engine;
    }

    static bool RunUntil(engine::Engine& engine, int frames, const std::function<bool()>& done) {
        for (int i = 0; i < frames; ++i) {
            engine.RunFrame();
            if (done()) {
                return true;
            }
        }
        return false;
    }

    static bool ActiveIs(engine::Engine& engine, const std::string& scene) {
        return engine.ActiveScene() != nullptr && SameName(engine.ActiveScene()->Name(), scene);
    }

    static void Press(engine::Engine& engine, const std::string& name) {
        engine.Context().input->PressButton(name);
        engine.RunFrames(2);
    }

    // On the map: turns to the stage's world page, presses its button and Play, and waits for the
    // stage's scene; the map is the one that writes "CurrentLevel" and "World".
    static void ChooseOnMap(engine::Engine& engine, const Stage& stage) {
        ASSERT_TRUE(ActiveIs(engine, "LevelManager"));
        engine::Scene& map = *engine.ActiveScene();
        auto* manager = map.FindObjectOfType<game::LevelManager>(true);
        ASSERT_NE(manager, nullptr);
        for (int turns = 0; manager->World() != stage.world && turns < Worlds; ++turns) {
            Press(engine, manager->World() < stage.world ? "Next World" : "Previous World");
        }
        ASSERT_EQ(manager->World(), stage.world) << "the map's page of " << stage.scene;
        engine::GameObject* button = map.Find(stage.button, true);
        ASSERT_TRUE(Shown(button)) << stage.button << " on the map's page " << stage.world;
        auto* ui = button->GetComponent<engine::UiButton>();
        ASSERT_TRUE(ui != nullptr && ui->interactable) << stage.button << " is locked";
        Press(engine, stage.button);
        Press(engine, "Play Button");
        ASSERT_TRUE(RunUntil(engine, SceneSwitchFrames, [&] { return ActiveIs(engine, stage.scene); }))
            << "Play on " << stage.button << " did not bring up " << stage.scene;
        ASSERT_EQ(engine.Store().GetInt(game::GameFacts::CurrentLevelKey, 0), stage.currentLevel)
            << stage.scene;
    }

    // Plays the stage's demo to its victory and goes back to the map from the victory menu.
    static void PlayToVictoryAndBack(engine::Engine& engine, const Stage& stage,
                                     std::shared_ptr<engine::InputScript> demo) {
        ASSERT_TRUE(engine.LoadScene(stage.scene).empty()) << stage.scene;
        engine.ReplayInput(demo);
        game::GameController* flow = nullptr;
        bool over = RunUntil(engine, static_cast<int>(demo->lastFrame() + TailFrames), [&] {
            flow = engine.ActiveScene()->FindObjectOfType<game::GameController>(true);
            return flow && (Shown(flow->winGameMenu) || Shown(flow->gameOverMenu));
        });
        ASSERT_TRUE(over && Shown(flow->winGameMenu)) << stage.scene << ": its demo did not win here";
        // The victory menu's buttons come up after its own short show.
        ASSERT_TRUE(RunUntil(engine, SceneSwitchFrames, [&] { return Shown(flow->buttonsWin); }))
            << stage.scene << ": the victory menu shows no buttons";
        Press(engine, "Map Button");
        ASSERT_TRUE(RunUntil(engine, SceneSwitchFrames, [&] { return ActiveIs(engine, "LevelManager"); }))
            << stage.scene << ": the victory's map button did not lead back to the map";
    }

    void ExpectWorldTotalsAtMost45(const Stage& after) {
        for (int w = 1; w <= Worlds; ++w) {
            EXPECT_LE(store().GetInt("TotalStars" + std::to_string(w), 0), LevelsPerWorld * StarsPerLevel)
                << "world " << w << "'s total after " << after.scene;
        }
    }

    engine::ProgressStore& store() { return current->Store(); }

    TempFolder folder{"whole-game"};
    std::unique_ptr<engine::Engine> current;
};

TEST_F(WholeGame, EveryStageIsChosenOnTheMapWonByItsDemoAndLeadsBackToTheMap) {
    const auto assets = engine::EngineOptions::SourceAssets();
    const std::vector<Stage> stages = AllStages();
    std::size_t played = 0;

    current = Start(1);
    ASSERT_TRUE(current->LoadScene("LevelManager").empty());
    current->RunFrames(2);
    for (const Stage& stage : stages) {
        auto demoFile = assets / "demos" / (stage.scene + ".input");
        if (!std::filesystem::exists(assets / "levels" / (stage.scene + ".tmj")) ||
            !std::filesystem::exists(demoFile)) {
            break; // the chain cannot go past a stage the game does not ship yet
        }
        SCOPED_TRACE(stage.scene);
        ChooseOnMap(*current, stage);
        if (HasFatalFailure()) {
            return;
        }
        // The player quits on the stage's first frame and starts the game again into it: the
        // demo then runs exactly as it was recorded, on the progress the map left.
        auto demo = std::make_shared<engine::InputScript>(engine::InputScript::Load(demoFile));
        current.reset();
        current = Start(demo->HasSeed() ? demo->seed() : 1);
        PlayToVictoryAndBack(*current, stage, demo);
        if (HasFatalFailure()) {
            return;
        }
        ExpectWorldTotalsAtMost45(stage);
        ++played;
    }

    ASSERT_GT(played, 0u);
    if (played < stages.size()) {
        GTEST_SKIP() << "the chain stops before " << stages[played].scene
                     << ", which is not shipped yet; the end-of-game checks wait for it";
    }

    // What the map reads at the end of the game.
    for (int n = 1; n <= Worlds * LevelsPerWorld; ++n) {
        EXPECT_EQ(store().GetInt("Level" + std::to_string(n), 0), 1) << "Level" << n;
        EXPECT_EQ(store().GetInt("StarLevel" + std::to_string(n), 0), StarsPerLevel) << "StarLevel" << n;
    }
    for (int w = 1; w <= Worlds; ++w) {
        EXPECT_EQ(store().GetInt("TotalStars" + std::to_string(w), 0), LevelsPerWorld * StarsPerLevel)
            << "TotalStars" << w;
        EXPECT_EQ(store().GetInt("Boss" + std::to_string(w), 0), 1) << "Boss" << w;
    }
    EXPECT_GE(store().GetInt(game::GameFacts::CoinKey, 0), BossRewards)
        << "the bosses' rewards and the levels' coins";

    // The map shows it: every level open with its three stars, every boss gate won.
    engine::Scene& map = *current->ActiveScene();
    for (int n = 1; n <= Worlds * LevelsPerWorld; ++n) {
        engine::GameObject* o = map.Find("Level Button " + std::to_string(n), true);
        ASSERT_NE(o, nullptr) << "Level Button " << n;
        auto* button = o->GetComponent<game::LevelButton>();
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(o->GetComponent<engine::UiButton>()->interactable) << "level " << n << " is open";
        EXPECT_TRUE(button->star1->ActiveSelf() && button->star2->ActiveSelf() && button->star3->ActiveSelf())
            << "level " << n << " shows three stars";
    }
    for (int w = 1; w <= Worlds; ++w) {
        EXPECT_NE(map.Find("Boss Button " + std::to_string(w), true), nullptr) << "boss " << w << "'s gate";
    }
}

} // namespace
