/*
 * Runs a headless engine on two small scene files and steps a loading screen frame by frame, so
 * waits and text changes are measured in game time. The fixture loads Menu and keeps raw pointers
 * to the screen and its label; both belong to that scene and are gone once Level7 replaces it.
 * Code that runs frames after a request must therefore check the scene, or stop at the handle,
 * before it reads them. Handle() stays null until the one-second wait is over, and the scene
 * change follows two frames later.
 */
#include "TempFolder.hpp"

#include "engine/app/Engine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/scenes/AsyncLoad.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/scenes/SceneRegistry.hpp"
#include "engine/ui/UiText.hpp"
#include "game/level/LoadingScreen.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Two tiny scene files in a temporary folder: "Menu" with a loading screen, "Level7" with a marker.
class LoadingFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(root / "scenes");
        // The Loader entry refers to the other two objects by name, so renaming one means changing
        // it in both places.
        std::ofstream(root / "scenes" / "Menu.scene.json") << R"({"objects": [
            {"name": "Overlay", "active": false},
            {"name": "Loading Text", "components": [{"type": "UiText"}]},
            {"name": "Loader", "components": [
                {"type": "LoadingScreen", "loadingScreen": "Overlay", "loadingText": "Loading Text"}]}]})";
        std::ofstream(root / "scenes" / "Level7.scene.json") << R"({"objects": [{"name": "Level marker"}]})";

        engine::EngineOptions options;
        options.headless = true;
        options.dataDir = root / "data";
        options.assetsDir = root;
        options.registerComponents = [](engine::ComponentRegistry& r) {
            r.Register<engine::UiText>();
            r.Register<game::LoadingScreen>();
        };
        engine = std::make_unique<engine::Engine>(options);
        engine->Context().log.SetEchoLevel(engine::Log::Level::Error);
        std::vector<std::string> problems = engine->LoadScene("Menu");
        // front() is evaluated only when the assertion fails, so it is not called on an empty
        // list.
        ASSERT_TRUE(problems.empty()) << problems.front();
        screen = engine->ActiveScene()->FindObjectOfType<game::LoadingScreen>();
        ASSERT_NE(screen, nullptr);
        label = screen->loadingText;
        ASSERT_NE(label, nullptr);
        engine->RunFrame();
    }

    // The engine is destroyed while the temporary folder still exists, since the fixture's members
    // go only after TearDown.
    void TearDown() override { engine.reset(); }

    bool InMenu() const { return engine->ActiveScene()->Name() == "Menu"; }
    double Now() const { return engine->Context().time.time; }

    // Must stay above root, whose initialiser calls folder.Path().
    TempFolder folder{"loading"};
    std::filesystem::path root = folder.Path();
    std::unique_ptr<engine::Engine> engine;
    game::LoadingScreen* screen = nullptr;
    engine::UiText* label = nullptr;
};

TEST_F(LoadingFixture, TextCyclesEveryHalfSecondBeforeAndDuringALoad) {
    EXPECT_EQ(label->text, "LOADING.") << "the first text shows from the start";
    // Each change of text, with the game time it happened at.
    std::vector<std::pair<double, std::string>> changes;
    // Runs for the given game time or until the scene changes, whichever comes first. InMenu() is
    // asked again after each frame and before the label is read, because that frame may have
    // destroyed the label with its scene.
    auto watch = [&](double seconds) {
        double end = Now() + seconds;
        while (Now() < end && InMenu()) {
            std::string before = label->text;
            engine->RunFrame();
            if (InMenu() && label->text != before) {
                changes.emplace_back(Now(), label->text);
            }
        }
    };
    // Changes fall near 0.5, 1.0 and 1.5 seconds; the extra 0.1 leaves room for frames that
    // overshoot a mark.
    watch(1.6);
    screen->LoadLevel("Level7");
    EXPECT_TRUE(engine->ActiveScene()->Find("Overlay") != nullptr) << "the overlay shows at once";
    watch(5);
    EXPECT_FALSE(InMenu()) << "the load ended in the scene change";

    const std::vector<std::string> cycle{"LOADING..", "LOADING...", "LOADING."};
    ASSERT_GE(changes.size(), 5u) << "three changes before the load, two more in its one-second wait";
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // The starting "LOADING." is not a change, so change 0 is "LOADING..", change 2 is back at
        // "LOADING." and change 3 wraps to index 0.
        EXPECT_EQ(changes[i].second, cycle[i % 3]) << "change " << i;
        if (i > 0) {
            double gap = changes[i].first - changes[i - 1].first;
            // A change can only be seen at the end of a frame, so a gap may overrun the half
            // second slightly: 0.5 to 0.525 seconds passes.
            EXPECT_GE(gap, 0.5 - 1e-6) << "change " << i;
            EXPECT_LT(gap, 0.5 + 1.5 / 60) << "change " << i;
        }
    }
}

TEST_F(LoadingFixture, LoadWaitsOneSecondOfGameTimeThenHoldsActivationUntilAllowed) {
    screen->LoadLevel("level7"); // the other spelling reaches the same scene
    double asked = Now();
    // Paused game time holds the wait.
    engine->Context().time.timeScale = 0;
    engine->RunFrames(120);
    EXPECT_EQ(screen->Handle(), nullptr);
    engine->Context().time.timeScale = 1;

    while (!screen->Handle()) {
        engine->RunFrame();
        // Ends the loop with a failure if the handle never appears, instead of running for ever.
        ASSERT_LT(Now() - asked, 2.0);
    }
    EXPECT_GE(Now() - asked, 1.0 - 1e-9);
    EXPECT_LT(Now() - asked, 1.0 + 1.5 / 60);
    // Holding a share of the load keeps it readable after the scene change, when the screen itself
    // is gone.
    std::shared_ptr<engine::AsyncLoad> load = screen->Handle();
    EXPECT_FALSE(load->allowSceneActivation) << "activation is held back when the load starts";
    EXPECT_TRUE(InMenu());

    // Single frames separate the stages: this one brings the load to 0.9 and the screen's
    // permission, and only the next one swaps the scene.
    engine->RunFrame();
    EXPECT_EQ(load->progress, 0.9f) << "loaded and waiting";
    EXPECT_TRUE(load->allowSceneActivation) << "the screen allows activation on seeing 0.9";
    EXPECT_TRUE(InMenu());

    engine->RunFrame();
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(engine->ActiveScene()->Name(), "Level7");
    EXPECT_NE(engine->ActiveScene()->Find("Level marker"), nullptr);
    EXPECT_EQ(engine->ActiveScene()->Find("Overlay", true), nullptr) << "the overlay went with the old scene";
}

TEST_F(LoadingFixture, ASecondRequestDuringALoadIsIgnored) {
    // The player pressed Play twice in one frame, and once more a little later.
    screen->LoadLevel("Level7");
    screen->LoadLevel("Level7");
    engine->RunSeconds(0.4);
    // A different name makes the check on sceneName below able to tell which request won.
    screen->LoadLevel("Menu");
    // The screen goes with its scene once Level7 is in, so it is asked while it is still there.
    for (int frame = 0; frame < 60 && !screen->Handle(); ++frame) {
        engine->RunFrame();
    }
    ASSERT_NE(screen->Handle(), nullptr);
    EXPECT_EQ(screen->Handle()->sceneName, "Level7");
    // About 1.7 seconds have passed since the first request, so a wait started by the one at 0.4
    // would have ended too.
    engine->RunSeconds(0.7);
    engine->RunFrames(2);
    EXPECT_EQ(engine->ActiveScene()->Name(), "Level7");
    EXPECT_FALSE(engine->Context().log.Contains("asked for while")) << "only one load reached the scenes";
    engine->RunSeconds(2);
    EXPECT_EQ(engine->ActiveScene()->Name(), "Level7") << "and nothing loads after it";
}

TEST_F(LoadingFixture, AnUnknownSceneHidesTheOverlayAndLetsALaterLoadRun) {
    screen->LoadLevel("Level99");
    // Long enough to outlast the one-second wait, after which the missing scene is noticed.
    engine->RunSeconds(1.2);
    EXPECT_TRUE(InMenu());
    EXPECT_FALSE(screen->IsLoading());
    EXPECT_EQ(engine->ActiveScene()->Find("Overlay"), nullptr) << "the player is not left on the overlay";
    screen->LoadLevel("Level7");
    engine->RunSeconds(1.2);
    EXPECT_EQ(engine->ActiveScene()->Name(), "Level7");
}

} // namespace
