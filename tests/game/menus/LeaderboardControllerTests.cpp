#include "TempFolder.hpp"

#include "engine/app/Engine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/services/GameConfig.hpp"
#include "engine/services/ScriptedLeaderboardService.hpp"
#include "engine/services/Services.hpp"
#include "engine/store/ProgressStore.hpp"
#include "game/level/GameController.hpp"
#include "game/level/GameDataController.hpp"
#include "game/menus/LeaderboardController.hpp"
#include "game/rules/GameFacts.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string LevelBoard{"fernhop.level"}; // the default and shipped configuration's
const std::string StarBoard{"fernhop.stars"};

// Builds the text that Reports() gives for a level score: the board's identifier, "=" and the
// number.
std::string Level(int value) {
    return LevelBoard + "=" + std::to_string(value);
}
std::string Stars(int value) {
    return StarBoard + "=" + std::to_string(value);
}

class LeaderboardFixture : public ::testing::Test {
protected:
    void SetUp() override { Build(); }

    // Starts again with an empty store on a new folder and lets the preset fill it before the
    // controller exists. The scene and board pointers are replaced, so earlier copies must not be
    // kept.
    void Build(const std::function<void(engine::ProgressStore&)>& preset = {}) {
        dataDir = folders.emplace_back("boards").Path();
        engine::EngineOptions options;
        options.headless = true;
        options.dataDir = dataDir;
        engine = std::make_unique<engine::Engine>(options);
        engine->Context().log.SetEchoLevel(engine::Log::Level::Error);
        if (preset) {
            preset(engine->Store());
        }
        scene = &engine->NewScene("LevelManager");
        board = scene->CreateObject("Leaderboards").AddComponent<game::LeaderboardController>();
        engine->RunFrame();
    }

    void TearDown() override { engine.reset(); }

    engine::ScriptedLeaderboardService& Service() { return *engine->GetServices().ScriptedLeaderboards(); }
    // Every report so far, as "board=value".
    std::vector<std::string> Reports() {
        std::vector<std::string> out;
        for (const auto& r : Service().Reports()) {
            out.push_back(r.boardId + "=" + std::to_string(r.value));
        }
        return out;
    }

    std::list<TempFolder> folders; // one per build
    std::filesystem::path dataDir;
    std::unique_ptr<engine::Engine> engine;
    engine::Scene* scene = nullptr;
    game::LeaderboardController* board = nullptr;
};

TEST_F(LeaderboardFixture, BoardsButtonWithNoProgressReportsNoStarsAndLevelOneFirst) {
    EXPECT_EQ(game::LeaderboardController::Instance(), board);
    EXPECT_TRUE(Reports().empty()) << "nothing happens when the controller starts";
    board->showLeaderBoardsUI();
    // With nothing stored the star total falls back to 0 and the level to 1.
    EXPECT_EQ(Reports(), (std::vector<std::string>{Stars(0), Level(1)}));
    EXPECT_EQ(Service().ScreensShown(), 1);
    EXPECT_FALSE(Service().IsAuthenticated()) << "only Connect signs the player in";
}

TEST_F(LeaderboardFixture, LevelScoreIsTheStoredCurrentLevelWhateverTheArgument) {
    for (int stored : {12, -2}) {
        engine->Store().SetInt(game::GameFacts::CurrentLevelKey, stored);
        board->submitLevel(99);
        EXPECT_EQ(Reports().back(), Level(stored));
    }
}

TEST_F(LeaderboardFixture, ConnectReportsBothScoresOnceTheSignInEndsEitherWay) {
    struct Case {
        const char* what;
        engine::ServiceScript::Result auth;
    };
    for (const Case& c : {Case{"signed in", engine::ServiceScript::Result::Ok},
                          Case{"sign-in refused", engine::ServiceScript::Result::Fail}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        Build([](engine::ProgressStore& s) {
            s.SetInt(game::GameFacts::StarsAchievementKey, 17);
            s.SetInt(game::GameFacts::CurrentLevelKey, 9);
        });
        engine->GetServices().Script().leaderboardAuth = c.auth;
        board->Connect();
        EXPECT_TRUE(Reports().empty()) << "the reports wait for the sign-in to finish";
        engine->RunFrames(2);
        EXPECT_EQ(Reports(), (std::vector<std::string>{Stars(17), Level(9)}));
    }
}

TEST_F(LeaderboardFixture, TheBoardsAreTheOnesTheConfigurationNames) {
    engine::GameConfig config;
    config.leaderboards = {{"level", "test.levels"}, {"stars", "test.stars"}};
    const engine::GameConfig* shipped = engine->Context().config;
    engine->Context().config = &config;
    engine->Store().SetInt(game::GameFacts::StarsAchievementKey, 5);
    engine->Store().SetInt(game::GameFacts::CurrentLevelKey, 3);
    board->showLeaderBoardsUI();
    board->submitStar(6);
    board->Connect();
    engine->RunFrames(2);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"test.stars=5", "test.levels=3", "test.stars=6",
                                                   "test.stars=5", "test.levels=3"}));

    config.leaderboards = {{"level", ""}};
    board->submitLevel(1);
    board->submitStar(1);
    EXPECT_EQ(Reports().back(), Stars(1)) << "a board the configuration leaves out keeps the built-in id";
    EXPECT_EQ(Reports()[Reports().size() - 2], Level(3)) << "so does an empty id";
    engine->Context().config = shipped;
}

TEST_F(LeaderboardFixture, AWonLevelReportsTheNewStarTotalAndTheLevel) {
    engine->Store().SetInt(game::GameFacts::CurrentLevelKey, 6);
    engine->Store().SetInt(game::GameFacts::StarsAchievementKey, 4);
    engine->Store().SetInt("StarLevel6", 1);
    engine::Scene& level = engine->NewScene("level6");
    level.CreateObject("Leaderboards").AddComponent<game::LeaderboardController>();
    auto* counters = level.CreateObject("Game Data").AddComponent<game::GameDataController>();
    auto* control = level.CreateObject("GameController").AddComponent<game::GameController>();
    engine->RunFrame();
    counters->AddStarInLevel(3);
    control->WinGame();
    EXPECT_EQ(Reports(), (std::vector<std::string>{Stars(6), Level(6)})) << "4 stars + 2 improved in level 6";

    // The leaderboard button afterwards reports the same scores again.
    game::LeaderboardController::Instance()->showLeaderBoardsUI();
    EXPECT_EQ(Reports().size(), 4u);
    EXPECT_EQ(Reports()[2], Stars(6));
    EXPECT_EQ(Reports()[3], Level(6));
}

} // namespace
