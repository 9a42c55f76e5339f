#include "TempFolder.hpp"

#include "engine/app/Engine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/services/ScriptedAdService.hpp"
#include "engine/services/Services.hpp"
#include "engine/store/ProgressStore.hpp"
#include "game/level/GameController.hpp"
#include "game/menus/AdsManager.hpp"
#include "game/rules/GameFacts.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using Outcome = engine::ServiceScript::AdOutcome;

// Stands in for the level map: the manager refreshes its coin label by calling LoadCoin by name.
class LevelManager : public engine::Component {
public:
    FERNHOP_COMPONENT(LevelManager)
    int coinLabelRefreshes = 0;
    void Methods(engine::MethodList& m) override {
        // Registered under the exact string the manager calls; the count tells one refresh from
        // none or two.
        m.Add("LoadCoin", [this] { ++coinLabelRefreshes; });
    }
};

// A headless engine whose first scene ("Home") holds the advert manager.
class AdsFixture : public ::testing::Test {
protected:
    void SetUp() override { Build(); }

    // The preset fills the store before the manager is created, because the manager acts on saved
    // values when it starts. Each call uses its own folder, so no coins or flags leak from an
    // earlier build.
    void Build(const std::function<void(engine::ProgressStore&)>& preset = {}) {
        dataDir = folders.emplace_back("ads-data").Path();
        engine::EngineOptions options;
        options.headless = true;
        options.dataDir = dataDir;
        engine = std::make_unique<engine::Engine>(options);
        engine->Context().log.SetEchoLevel(engine::Log::Level::Error);
        if (preset) {
            preset(engine->Store());
        }
        manager = engine->NewScene("Home").CreateObject("Ads").AddComponent<game::AdsManager>();
        engine->RunFrame();
    }

    void TearDown() override { engine.reset(); }

    engine::ScriptedAdService& Service() { return *engine->GetServices().ScriptedAds(); }
    engine::ProgressStore& Store() { return engine->Store(); }

    // A level scene whose flow controller has just lost the hero's last heart.
    game::GameController& EnterLevel() {
        auto* control =
            engine->NewScene("level4").CreateObject("GameController").AddComponent<game::GameController>();
        engine->RunFrame();
        control->blood = 0;
        return *control;
    }
    // The map has no GameController, which lets tests see what a continue video does when there is
    // no hero to revive.
    LevelManager& EnterMap() {
        auto* map = engine->NewScene("LevelManager").CreateObject("Map").AddComponent<LevelManager>();
        engine->RunFrame();
        return *map;
    }
    // Sets the outcome before asking for the video, then runs two frames so that the result can
    // travel from the service back to the manager.
    void PlayVideo(Outcome outcome) {
        engine->GetServices().Script().rewardedVideo = outcome;
        manager->ShowRewardBasedVideo();
        engine->RunFrames(2);
    }

    std::list<TempFolder> folders; // one per build
    std::filesystem::path dataDir;
    std::unique_ptr<engine::Engine> engine;
    game::AdsManager* manager = nullptr;
};

TEST_F(AdsFixture, FirstManagerSetsUpTheServiceAndOutlivesLaterCopies) {
    EXPECT_TRUE(Service().IsInitialised());
    EXPECT_TRUE(Service().HasPrivacyConsent());
    EXPECT_EQ(game::AdsManager::Instance(), manager);
    EXPECT_EQ(&manager->GetScene(), &engine->Scenes().Kept());

    engine::Scene& map = engine->NewScene("LevelManager");
    map.CreateObject("Ads copy").AddComponent<game::AdsManager>();
    auto* levels = map.CreateObject("Map").AddComponent<LevelManager>();
    engine->RunFrame();
    EXPECT_EQ(map.Find("Ads copy", true), nullptr);
    EXPECT_EQ(game::AdsManager::Instance(), manager);

    Store().SetInt(game::GameFacts::CoinKey, 10);
    Store().SetInt(game::GameFacts::InviteAdsKey, 1);
    PlayVideo(Outcome::Complete);
    EXPECT_EQ(Store().GetInt(game::GameFacts::CoinKey, 0), 40) << "one manager, one payout";
    EXPECT_EQ(levels->coinLabelRefreshes, 1);
}

TEST_F(AdsFixture, RewardedVideoResultsGoWhereInviteAdsSays) {
    struct Case {
        const char* what;
        bool onMap;
        int inviteAds;
        Outcome outcome;
        bool respawned;
        bool gameOver;
        int coinsAdded;
    };
    const Case cases[] = {
        {"continue video watched", false, 0, Outcome::Complete, true, false, 0},
        {"continue video skipped", false, 0, Outcome::Skip, false, true, 0},
        {"continue video not shown", false, 0, Outcome::Unfilled, false, false, 0},
        {"free coins watched", true, 1, Outcome::Complete, false, false, 30},
        {"free coins skipped", true, 1, Outcome::Skip, false, false, 0},
        {"free coins failed", true, 1, Outcome::Fail, false, false, 0},
        {"continue video ending after the level was left", true, 0, Outcome::Complete, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        Build([](engine::ProgressStore& s) { s.SetInt(game::GameFacts::CoinKey, 120); });
        game::GameController* control = c.onMap ? nullptr : &EnterLevel();
        LevelManager* map = c.onMap ? &EnterMap() : nullptr;
        Store().SetInt(game::GameFacts::InviteAdsKey, c.inviteAds);

        PlayVideo(c.outcome);
        engine->RunSeconds(1.1); // the respawn takes a second
        EXPECT_EQ(Store().GetInt(game::GameFacts::CoinKey, 0), 120 + c.coinsAdded);
        EXPECT_EQ(Store().GetInt(game::GameFacts::InviteAdsKey, -1), 0) << "no video is outstanding any more";
        if (control) {
            EXPECT_EQ(control->blood == 3, c.respawned);
            EXPECT_EQ(control->isGameOver, c.gameOver);
        }
        if (map) {
            EXPECT_EQ(map->coinLabelRefreshes, c.coinsAdded > 0 ? 1 : 0);
            EXPECT_EQ(engine->ActiveScene()->Find("GameController"), nullptr)
                << "no level flow is made on the map";
        }
    }
}

TEST_F(AdsFixture, FreeCoinsStopAtTheLargestThirtyTwoBitValue) {
    EnterMap();
    Store().SetInt(game::GameFacts::CoinKey, 2147483637);
    Store().SetInt(game::GameFacts::InviteAdsKey, 1);
    PlayVideo(Outcome::Complete);
    EXPECT_EQ(Store().GetInt(game::GameFacts::CoinKey, 0), 2147483647);
}

TEST_F(AdsFixture, ASkippedFreeCoinsVideoLeavesTheNextContinueVideoARespawn) {
    EnterMap();
    Store().SetInt(game::GameFacts::InviteAdsKey, 1);
    PlayVideo(Outcome::Skip);
    game::GameController& control = EnterLevel();
    control.isGameOver = true;
    PlayVideo(Outcome::Complete);
    engine->RunSeconds(1.1);
    EXPECT_EQ(control.blood, 3);
    EXPECT_FALSE(control.isGameOver);
    EXPECT_EQ(Store().GetInt(game::GameFacts::CoinKey, 0), 0) << "not paid out as coins";
}

TEST_F(AdsFixture, AFlagLeftFromAnEarlierRunIsClearedWhenTheGameStarts) {
    TearDown();
    Build([](engine::ProgressStore& s) { s.SetInt(game::GameFacts::InviteAdsKey, 1); });
    EXPECT_EQ(Store().GetInt(game::GameFacts::InviteAdsKey, -1), 0);
}

TEST_F(AdsFixture, BannerAndInterstitialReachTheService) {
    manager->ShowBanner();
    EXPECT_TRUE(Service().IsBannerVisible());
    manager->HideBanner();
    EXPECT_FALSE(Service().IsBannerVisible());
    manager->ShowInterstitial();
    // The banner calls are checked at once, but the interstitial is counted after a frame has run.
    engine->RunFrame();
    EXPECT_EQ(Service().InterstitialsShown(), 1);
}

TEST_F(AdsFixture, IntervalComesFromTheConfigWhenItHasOne) {
    // The value goes from 3 to 5 with the first config; the second config carries no interval and
    // must leave the 5 alone.
    manager->intervalShowInterstitial = 3;
    engine::GameConfig config;
    config.intervalShowInterstitial = 5;
    manager->ApplyConfig(config);
    EXPECT_EQ(manager->intervalShowInterstitial, 5);
    manager->ApplyConfig(engine::GameConfig{});
    EXPECT_EQ(manager->intervalShowInterstitial, 5) << "an absent value keeps the one set";
}

// The scene file says 3 and the config file says 4, so reading 4 shows that the engine applies the
// config over the scene's own value.
TEST(AdsConfig, TheEngineConfigReachesTheManagerOfTheFirstScene) {
    TempFolder folder("ads-assets");
    const auto& root = folder.Path();
    std::filesystem::create_directories(root / "scenes");
    std::ofstream(root / "config.json") << R"({"intervalShowInterstitial": 4})";
    std::ofstream(root / "scenes" / "Home.scene.json")
        << R"({"objects": [{"name": "Ads", "components": [{"type": "AdsManager", "intervalShowInterstitial": 3}]}]})";
    {
        engine::EngineOptions options;
        options.headless = true;
        options.dataDir = root / "data";
        options.assetsDir = root;
        // The scene file names the component by type, so it must be registered before the scene is
        // loaded.
        options.registerComponents = [](engine::ComponentRegistry& r) { r.Register<game::AdsManager>(); };
        // Lives in the inner block so that it is destroyed before the folder it reads from.
        engine::Engine engine(options);
        engine.Context().log.SetEchoLevel(engine::Log::Level::Error);
        ASSERT_TRUE(engine.LoadScene("Home").empty());
        ASSERT_NE(game::AdsManager::Instance(), nullptr);
        EXPECT_EQ(game::AdsManager::Instance()->intervalShowInterstitial, 4);
    }
}

} // namespace
