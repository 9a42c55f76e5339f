// The shipped test level played whole: its scene file, the level rig, hero, camera and post templates,
// and its recorded demo, driven through the headless engine as the executable drives them.

#include "TempFolder.hpp"

#include "engine/app/Engine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scenes/SceneLoader.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/scenes/SceneRegistry.hpp"
#include "engine/services/ScriptedLeaderboardService.hpp"
#include "engine/services/Services.hpp"
#include "engine/store/ProgressStore.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiElement.hpp"
#include "engine/ui/UiText.hpp"
#include "game/GameComponents.hpp"
#include "game/level/GameController.hpp"
#include "game/level/GameDataController.hpp"
#include "game/player/PlayerController.hpp"
#include "game/rules/GameFacts.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int FrameLimit = 60 * 40; // frames (40 s), far beyond what the demo needs

// A headless engine with the game's components over a fresh data folder, removed afterwards.
class TestLevelRun {
public:
    TestLevelRun() {
        engine::EngineOptions o;
        o.headless = true;
        o.dataDir = dataDir;
        o.registerComponents = game::RegisterGameComponents;
        engineRun = std::make_unique<engine::Engine>(o);
    }
    // The engine goes first, while its data folder still exists.
    ~TestLevelRun() { engineRun.reset(); }

    engine::Engine& Engine() { return *engineRun; }
    engine::ProgressStore& Store() { return engineRun->Store(); }
    // Needs an active scene, so call it, and the helpers built on it, only after a load.
    engine::Scene& Scene() { return *engineRun->ActiveScene(); }

    // Loads the level as the map would start level 1; returns the loader's problems.
    std::vector<std::string> Load() {
        Store().SetInt(game::GameFacts::CurrentLevelKey, 1);
        return engineRun->LoadScene("TestLevel");
    }
    void Replay(const std::string& text) {
        engineRun->ReplayInput(
            std::make_shared<engine::InputScript>(engine::InputScript::Parse(text, "test")));
    }
    void ReplayDemo() {
        engineRun->ReplayInput(std::make_shared<engine::InputScript>(
            engine::InputScript::Load(engine::EngineOptions::SourceAssets() / "demos" / "TestLevel.input")));
    }
    // Runs until the condition holds or the limit passes; false on the limit.
    bool RunUntil(const std::function<bool()>& done, int limit = FrameLimit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            engineRun->RunFrame();
        }
        return done();
    }

    game::GameController& Flow() { return *Scene().FindObjectOfType<game::GameController>(true); }
    game::PlayerController& Hero() { return *Scene().FindObjectOfType<game::PlayerController>(true); }
    engine::GameObject& Object(const std::string& name) {
        engine::GameObject* o = Scene().Find(name, true);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    engine::UiButton& Button(const std::string& menu, const std::string& name) {
        engine::GameObject* o = Object(menu).FindChild(name);
        EXPECT_NE(o, nullptr) << menu << "/" << name;
        return *o->GetComponent<engine::UiButton>();
    }
    // A null object counts as hidden, and so does an active object under an inactive parent.
    static bool Shown(engine::GameObject* o) { return o && o->ActiveInHierarchy(); }

private:
    // The order of these members matters: dataDir is initialised from folder, and members are
    // destroyed in reverse, so the folder outlives the engine.
    TempFolder folder{"levelrun"};
    std::filesystem::path dataDir = folder.Path();
    std::unique_ptr<engine::Engine> engineRun;
};

TEST(TestLevel, LoadsWithoutProblemsAndHoldsWhatEveryLevelNeeds) {
    TestLevelRun run;
    auto problems = run.Load();
    // The message is evaluated only when the assertion fails, which is when the list has a first
    // entry.
    ASSERT_TRUE(problems.empty()) << problems.front();
    // Gives the components frames to start in before their references and the hero's footing are
    // examined.
    run.Engine().RunFrames(2);
    engine::Scene& scene = run.Scene();
    for (const char* name : {"GameController", "Game Data", "Coin icon", "Bullet icon", "Target"}) {
        EXPECT_NE(scene.Find(name, true), nullptr) << name;
    }
    game::GameController& flow = run.Flow();
    // The static pointer must name this scene's controller, not one left by another test's engine.
    EXPECT_EQ(game::GameController::instance, &flow);
    EXPECT_EQ(flow.player, &run.Hero());
    for (engine::GameObject* ref :
         {flow.blood1, flow.blood2, flow.blood3, flow.star1, flow.star2, flow.star3, flow.buttonsWin,
          flow.buttonContinue, flow.pauseMenu, flow.gameOverMenu, flow.winGameMenu, flow.continueMenu}) {
        EXPECT_NE(ref, nullptr);
    }
    EXPECT_NE(flow.loadingScreen, nullptr);
    EXPECT_TRUE(flow.levelInWingame && flow.levelInGameOver && flow.continueTime);
    EXPECT_NE(flow.bulletGun, nullptr);
    EXPECT_NE(flow.coinSelected, nullptr);
    EXPECT_NE(flow.heartCollected, nullptr);
    EXPECT_TRUE(flow.starwin1 && flow.starwin2);
    // The menus must exist from the start but stay inactive; the loop above only proved that the
    // references are set.
    for (engine::GameObject* menu :
         {flow.pauseMenu, flow.gameOverMenu, flow.winGameMenu, flow.continueMenu}) {
        EXPECT_FALSE(TestLevelRun::Shown(menu)) << menu->Name() << " is hidden until the flow opens it";
    }
    game::GameDataController* data = game::GameDataController::instance;
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->txtCoin && data->txtBullet);
    EXPECT_TRUE(run.Hero().isGround) << "the hero starts standing on the terrain";
}

TEST(TestLevel, TheDemoWinsItWithEveryStarAndCoin) {
    TestLevelRun run;
    ASSERT_TRUE(run.Load().empty());
    run.ReplayDemo();
    game::GameController& flow = run.Flow();
    ASSERT_TRUE(run.RunUntil([&] { return TestLevelRun::Shown(flow.winGameMenu); }))
        << "the demo reaches the end";
    EXPECT_FALSE(TestLevelRun::Shown(flow.gameOverMenu));
    EXPECT_EQ(run.Hero().Object().Tag(), "Bleed") << "the won hero cannot be hurt";
    EXPECT_EQ(flow.levelInWingame->text, "World 1-1");

    engine::ProgressStore& store = run.Store();
    EXPECT_EQ(store.GetInt("Level2", 0), 1) << "the next level is unlocked";
    EXPECT_EQ(store.GetInt("StarLevel1", 0), 3);
    EXPECT_EQ(store.GetInt("TotalStars1", 0), 3);
    EXPECT_EQ(store.GetInt(game::GameFacts::StarsAchievementKey, 0), 3);
    EXPECT_EQ(store.GetInt(game::GameFacts::CoinKey, 0), 16);
    EXPECT_EQ(store.GetInt(game::GameFacts::CoinAchievementKey, 0), 16);
    EXPECT_EQ(flow.blood, 3) << "the demo takes no hit";

    // The stars come one by one, 0.7 s apart, then the buttons.
    EXPECT_FALSE(TestLevelRun::Shown(flow.star1));
    run.Engine().RunSeconds(2.5);
    EXPECT_TRUE(TestLevelRun::Shown(flow.star1) && TestLevelRun::Shown(flow.star2) &&
                TestLevelRun::Shown(flow.star3));
    EXPECT_TRUE(TestLevelRun::Shown(flow.buttonsWin));

    auto* boards =
        dynamic_cast<engine::ScriptedLeaderboardService*>(&run.Engine().GetServices().Leaderboards());
    ASSERT_NE(boards, nullptr);
    EXPECT_FALSE(boards->Reports().empty()) << "the win is reported";
}

TEST(TestLevel, AFallBeforeAnyCheckpointEndsInTheGameOverMenu) {
    TestLevelRun run;
    ASSERT_TRUE(run.Load().empty());
    // Right is held and no jump is made, so the hero runs off the terrain before he has touched a
    // post.
    run.Replay("fernhop-input 1\n0 key.right down\n");
    game::GameController& flow = run.Flow();
    ASSERT_TRUE(run.RunUntil([&] { return TestLevelRun::Shown(flow.gameOverMenu); }, 60 * 15));
    // With no checkpoint reached there is nowhere to continue from, so the flow goes straight to
    // the game over menu.
    EXPECT_FALSE(TestLevelRun::Shown(flow.continueMenu));
    EXPECT_TRUE(run.Hero().IsDead());
    EXPECT_EQ(flow.levelInGameOver->text, "World 1-1");
    EXPECT_EQ(run.Store().GetInt("Level2", 0), 0);
}

TEST(TestLevel, TheHurtZoneCostsAHeartAndThrowsTheHeroBack) {
    TestLevelRun run;
    ASSERT_TRUE(run.Load().empty());
    run.Replay("fernhop-input 1\n0 key.right down\n");
    game::GameController& flow = run.Flow();
    // Stops at the first frame with a heart missing, so the checks below see the state just after
    // the hit: 3 - 1 = 2 hearts and the protected tag.
    ASSERT_TRUE(run.RunUntil([&] { return flow.blood < 3; }, 60 * 4)) << "running right meets the zone";
    EXPECT_EQ(flow.blood, 2);
    EXPECT_EQ(run.Hero().Object().Tag(), "Bleed");
    // Taken at the hit. Six frames (0.1 s) later he must be further left, although the right key
    // is still held.
    const float hitAt = run.Hero().GetTransform().Position().x;
    run.Engine().RunFrames(6);
    EXPECT_LT(run.Hero().GetTransform().Position().x, hitAt) << "thrown back the way he came";
    // About 1.3 s after the hit the protection has ended, as the tag shows, and no second heart
    // was lost in that time.
    run.Engine().RunSeconds(1.2);
    EXPECT_EQ(flow.blood, 2) << "the protection lets him through the zone";
    EXPECT_EQ(run.Hero().Object().Tag(), "Player");
}

TEST(TestLevel, PayingForTheContinueBringsTheHeroBackAtTheCheckpoint) {
    TestLevelRun run;
    ASSERT_TRUE(run.Load().empty());
    run.Store().SetInt(game::GameFacts::CoinKey, 150);
    // The demo's first jumps reach the first checkpoint; then he runs on into the next gap.
    run.Replay("fernhop-input 1\n0 key.right down\n92 key.up down\n94 key.up up\n110 key.up down\n"
               "112 key.up up\n205 key.up down\n207 key.up up\n225 key.up down\n227 key.up up\n");
    game::GameController& flow = run.Flow();
    ASSERT_TRUE(run.RunUntil([&] { return TestLevelRun::Shown(flow.continueMenu); }, 60 * 15));
    engine::GameObject& checkpoint = run.Object("Checkpoint 1");
    EXPECT_EQ(flow.currentCheckpoint, &checkpoint);
    const int coinsBefore = run.Store().GetInt(game::GameFacts::CoinKey, 0);
    EXPECT_GE(coinsBefore, 150);

    run.Button("Continue Menu", "Coin Button").Click();
    run.Engine().RunSeconds(1.2);
    EXPECT_FALSE(TestLevelRun::Shown(flow.continueMenu));
    EXPECT_FALSE(run.Hero().IsDead());
    EXPECT_EQ(flow.blood, 3);
    EXPECT_EQ(run.Store().GetInt(game::GameFacts::CoinKey, 0), coinsBefore - 100);
    engine::Vec3 at = run.Hero().GetTransform().Position();
    engine::Vec3 post = checkpoint.GetTransform().Position();
    EXPECT_NEAR(at.x, post.x, 2.0f) << "the hero stands by the post again";
    EXPECT_NEAR(at.y, post.y, 1.0f);
}

TEST(TestLevel, PauseButtonAndPauseMenuButtonsReachTheirControllers) {
    TestLevelRun run;
    ASSERT_TRUE(run.Load().empty());
    run.Engine().RunFrames(10);
    game::GameController& flow = run.Flow();

    run.Object("Pause Button").GetComponent<engine::UiButton>()->Click();
    run.Engine().RunFrames(2);
    EXPECT_TRUE(TestLevelRun::Shown(flow.pauseMenu));
    EXPECT_EQ(run.Engine().Context().time.timeScale, 0);
    EXPECT_EQ(run.Object("Pause Menu").FindChild("Level Text")->GetComponent<engine::UiText>()->text,
              "World 1-1");

    run.Button("Pause Menu", "Sound Button").Click();
    EXPECT_EQ(run.Store().GetInt(game::GameFacts::MuteKey, 0), 1) << "the first press of the switch mutes";
    EXPECT_FALSE(TestLevelRun::Shown(run.Object("Pause Menu").FindChild("Sound Button/Sound On")));

    run.Button("Pause Menu", "Resume Button").Click();
    EXPECT_FALSE(TestLevelRun::Shown(flow.pauseMenu));
    EXPECT_EQ(run.Engine().Context().time.timeScale, 1);
}

TEST(TestLevel, HudIconsSitInTheWorldWhereTheyAreDrawn) {
    TestLevelRun run;
    ASSERT_TRUE(run.Load().empty());
    run.Replay("fernhop-input 1\n0 key.right down\n");
    // A second and a half of running right, so that the comparison is made away from the opening
    // view and not only at the start position.
    run.Engine().RunFrames(90);
    const engine::Camera* camera = engine::Camera::Main(run.Scene());
    ASSERT_NE(camera, nullptr);
    for (const char* name : {"Coin icon", "Bullet icon"}) {
        engine::GameObject& icon = run.Object(name);
        // Two routes to the same spot: the centre of the laid-out rectangle, and the icon's world
        // position projected through the camera. They may differ by at most 8 on each axis.
        engine::Vec2 drawn = icon.GetComponent<engine::UiElement>()->Rect().Center();
        engine::Vec2 world = camera->WorldToScreen(icon.GetTransform().Position());
        EXPECT_NEAR(world.x, drawn.x, 8.0f) << name;
        EXPECT_NEAR(world.y, drawn.y, 8.0f) << name;
    }
}

TEST(SceneNames, LevelScenesAreReachedWhateverTheCaseOfTheirName) {
    TestLevelRun run;
    engine::SceneRegistry& names = run.Engine().SceneNames();
    // Must come first: two failed lookups would compare equal on the next line.
    ASSERT_TRUE(names.Resolve("TestLevel"));
    EXPECT_EQ(names.Resolve("testlevel"), names.Resolve("TestLevel"));
    int levels = 0;
    for (const std::string& name : names.Names()) {
        // Searching backwards from position 0 can match only at the start, so this keeps names
        // beginning with either spelling. "LevelManager" is kept and "TestLevel" is skipped.
        if (name.rfind("Level", 0) != 0 && name.rfind("level", 0) != 0) {
            continue;
        }
        ++levels;
        // Dropping the five letters of the prefix changes only its case: "LevelManager" is looked
        // up as "levelManager" and "LevelManager", with the rest untouched.
        std::string lower = "level" + name.substr(5);
        std::string upper = "Level" + name.substr(5);
        EXPECT_EQ(names.Resolve(lower), names.Resolve(upper)) << name;
        // Again guards against two failures that agree with each other.
        EXPECT_TRUE(names.Resolve(lower)) << name;
    }
    // Without this, a registry with no matching names would pass, as the loop would check nothing.
    EXPECT_GT(levels, 0) << "LevelManager at least";
}

TEST(ShippedData, TheRigHeroCameraAndPostTemplatesBuildWithoutProblems) {
    TestLevelRun run;
    for (const char* name : {"LevelRig", "AudioController", "AdsManager", "Player", "LevelCamera",
                             "Checkpoint", "Target", "GameOverZone", "HurtZone"}) {
        // Each template gets a new scene, so it cannot lean on objects that an earlier one left
        // behind.
        engine::Scene scratch(run.Engine().Context(), "check");
        std::vector<std::string> problems;
        // Both results are checked, because an object may be returned while problems were still
        // noted in the list.
        EXPECT_NE(run.Engine().Loader().BuildTemplate(scratch, name, problems), nullptr) << name;
        EXPECT_TRUE(problems.empty()) << name << ": " << problems.front();
    }
    // Whole scenes are checked by name as well, including the two that no test above loads.
    for (const char* scene : {"TestLevel", "Home", "LevelManager"}) {
        auto problems = run.Engine().Scenes().Check(scene);
        EXPECT_TRUE(problems.empty()) << scene << ": " << problems.front();
    }
}

} // namespace
