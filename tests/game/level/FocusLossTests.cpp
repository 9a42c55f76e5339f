#include "TempFolder.hpp"
#include "engine/app/Engine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/store/ProgressStore.hpp"
#include "game/GameComponents.hpp"
#include "game/level/GameController.hpp"
#include "game/rules/GameFacts.hpp"
#include "launch/GameLaunch.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

struct FocusKit {
    TempFolder folder;
    // Initialised from folder, so it has to stay declared after it.
    std::filesystem::path dir = folder.Path();
    std::unique_ptr<engine::Engine> engine;
    game::GameController* flow = nullptr;

    explicit FocusKit(const std::string& name, int frames = 5) : folder("focus-" + name) {
        engine::EngineOptions o;
        o.headless = true;
        o.dataDir = dir;
        o.registerComponents = game::RegisterGameComponents;
        engine = std::make_unique<engine::Engine>(o);
        engine->Context().log.SetEchoLevel(engine::Log::Level::Error);
        engine->Store().SetInt(game::GameFacts::CurrentLevelKey, 1);
        engine->LoadScene("TestLevel");
        engine->RunFrames(frames);
        flow = engine->ActiveScene()->FindObjectOfType<game::GameController>();
    }
    ~FocusKit() { engine.reset(); }
};

TEST(FocusLoss, ALevelInPlayPausesAsThePauseButtonWould) {
    FocusKit kit("play");
    ASSERT_NE(kit.flow, nullptr);
    game::PauseOnFocusLoss(*kit.engine);
    EXPECT_EQ(kit.engine->Context().time.timeScale, 0);
    EXPECT_TRUE(kit.flow->pauseMenu->ActiveInHierarchy());
    kit.flow->Resume();
    EXPECT_EQ(kit.engine->Context().time.timeScale, 1);
}

TEST(FocusLoss, AMenuAlreadyShowingIsLeftAlone) {
    FocusKit kit("menu");
    ASSERT_NE(kit.flow, nullptr);
    kit.flow->WinGame();
    kit.engine->RunFrames(2);
    game::PauseOnFocusLoss(*kit.engine);
    EXPECT_EQ(kit.engine->Context().time.timeScale, 1) << "no pause over the victory menu";
    EXPECT_FALSE(kit.flow->pauseMenu->ActiveInHierarchy());
}

TEST(FocusLoss, TheWindowOpeningBeforeTheLevelsFirstFrameDoesNotPause) {
    FocusKit kit("opening", 0);
    ASSERT_NE(kit.flow, nullptr);
    game::PauseOnFocusLoss(*kit.engine);
    // The frame comes after the call, so a pause that was merely put off until the level started
    // would show here too.
    kit.engine->RunFrames(1);
    EXPECT_EQ(kit.engine->Context().time.timeScale, 1);
    EXPECT_FALSE(kit.flow->pauseMenu->ActiveInHierarchy());
}

} // namespace
