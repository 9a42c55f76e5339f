#include "../HeadlessGame.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Scene.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/ParallaxLayer.hpp"
#include "engine/scenes/SceneRegistry.hpp"
#include "engine/services/ScriptedLeaderboardService.hpp"
#include "engine/services/Services.hpp"
#include "engine/store/ProgressStore.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiText.hpp"
#include "game/level/AudioController.hpp"
#include "game/level/LoadingScreen.hpp"
#include "game/menus/LevelButton.hpp"
#include "game/menus/LevelManager.hpp"
#include "game/rules/GameFacts.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>

namespace {

using Keys = std::map<std::string, int>;

// The shipped map scene, started on a progress store holding `keys`.
class MapFixture : public ::testing::Test {
protected:
    // Must be the first call of a test: every helper below needs `game`, and `map` is set here. It
    // returns void because the ASSERT macros need that.
    void Open(const Keys& keys = {}) {
        game = std::make_unique<HeadlessGame>("map", 7);
        // Keys go in before LoadScene, so the map's start sees them as saved progress.
        for (const auto& [key, value] : keys) {
            Store().SetInt(key, value);
        }
        ASSERT_TRUE(game->engine->LoadScene("LevelManager").empty());
        game->Frames(2);
        map = Scene().FindObjectOfType<game::LevelManager>();
        ASSERT_NE(map, nullptr);
    }

    engine::ProgressStore& Store() { return game->engine->Store(); }
    engine::Scene& Scene() { return *game->engine->ActiveScene(); }
    // Takes a bare name or a path and splits it at the first slash: "Screen/World 1/Gate" looks up
    // "Screen" in the scene, then the child "World 1/Gate" below it. The `true` lets the lookup
    // reach inactive objects, which tests of hidden panels need. A head that is not found comes
    // back as null.
    engine::GameObject* Find(const std::string& path) {
        auto slash = path.find('/');
        engine::GameObject* head = Scene().Find(path.substr(0, slash), true);
        return head == nullptr || slash == std::string::npos ? head : head->FindChild(path.substr(slash + 1));
    }
    // False both for an object that is hidden, by itself or by a parent, and for a path that finds
    // nothing.
    bool Shown(const std::string& path) {
        engine::GameObject* o = Find(path);
        return o != nullptr && o->ActiveInHierarchy();
    }
    std::string Text(const std::string& path) {
        engine::GameObject* o = Find(path);
        return o != nullptr ? o->GetComponent<engine::UiText>()->text : "<missing>";
    }
    // The button must exist, as nothing is checked before the dereference. Buttons of worlds not
    // on screen are reached too.
    game::LevelButton& Button(int n) {
        return *Find("Level Button " + std::to_string(n))->GetComponent<game::LevelButton>();
    }
    bool Pressable(int n) { return Button(n).Object().GetComponent<engine::UiButton>()->interactable; }
    // The press is only queued here; the two frames let the button react before a test reads the
    // result.
    void Press(const std::string& name) {
        game->engine->GetInput().PressButton(name);
        game->Frames(2);
    }
    // Reads each star's own flag, so the count does not depend on whether the button's world is on
    // screen.
    int StarsShown(const game::LevelButton& b) {
        return int(b.star1->ActiveSelf()) + int(b.star2->ActiveSelf()) + int(b.star3->ActiveSelf());
    }
    // Own flags again: a closed menu counts 0 only if the stars themselves were switched off, not
    // merely hidden with the menu.
    int MenuStarsShown() {
        return int(map->star1->ActiveSelf()) + int(map->star2->ActiveSelf()) + int(map->star3->ActiveSelf());
    }
    // Runs until the scene changes or three seconds pass.
    std::string SceneAfterLoad() {
        // Looks the scene up again on each pass, since a load replaces it. If nothing loads, the
        // result is "LevelManager", which a test can expect as proof that the map stayed.
        for (int i = 0; i < 180 && Scene().Name() == "LevelManager"; ++i) {
            game->Frames(1);
        }
        return Scene().Name();
    }

    std::unique_ptr<HeadlessGame> game;
    // Points into the scene that Open loaded, so it must not be used once another scene has taken
    // its place.
    game::LevelManager* map = nullptr;
};

TEST_F(MapFixture, AFreshInstallShowsWorldOneWithLevelOneOpen) {
    Open({{"Bullet", 0}});
    EXPECT_EQ(Store().GetInt("Level1", 0), 1);
    EXPECT_EQ(Store().GetInt(game::GameFacts::BulletKey, 0), 3);
    EXPECT_EQ(Store().GetInt(game::GameFacts::WorldKey, 0), 1);
    EXPECT_EQ(map->levelList.size(), 45u);
    EXPECT_EQ(Text("Screen/World Title"), "World 1");
    EXPECT_EQ(Text("Screen/Total Star"), "0/45");
    EXPECT_TRUE(Shown("Screen/World 1"));
    EXPECT_FALSE(Shown("Screen/World 2"));
    EXPECT_FALSE(Shown("Screen/Previous World"));
    EXPECT_TRUE(Shown("Screen/Next World"));
    EXPECT_TRUE(Pressable(1));
    EXPECT_EQ(Button(1).unLock, 1);
    EXPECT_FALSE(Button(1).levelLock->ActiveSelf());
    for (int n : {2, 15, 16, 45}) {
        EXPECT_FALSE(Pressable(n)) << n;
        EXPECT_TRUE(Button(n).levelLock->ActiveSelf()) << n;
        EXPECT_EQ(Button(n).Caption(), std::to_string(n));
        ASSERT_NE(Button(n).lockText, nullptr);
        EXPECT_EQ(Button(n).lockText->text, std::to_string(n)) << "a locked level still shows its number";
    }
    Press("Level Button 2");
    EXPECT_FALSE(map->playMenu->ActiveSelf()) << "a locked level does not open the play menu";
}

TEST_F(MapFixture, TheMapPlaysItsMusicAndHidesTheBanner) {
    Open();
    game->engine->GetServices().Ads().ShowBanner();
    // The banner goes up while the map is already running, so the scene is loaded a second time to
    // run its start with the banner visible.
    ASSERT_TRUE(game->engine->LoadScene("LevelManager").empty());
    game->Frames(2);
    EXPECT_FALSE(game->engine->GetServices().Ads().IsBannerVisible());
    game::AudioController* audio = game::AudioController::Instance();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->music->Clip().name, audio->listAudioClip.at(13));
}

TEST_F(MapFixture, TheLeaderboardButtonReportsBothScoresAndOpensTheBoards) {
    // Two different values, so a swapped order of the reports would fail: stars come first, then
    // the level.
    Open({{"StarsAchievement", 11}, {"CurrentLevel", 4}});
    Press("Leaderboard Button");
    engine::ScriptedLeaderboardService& boards = *game->engine->GetServices().ScriptedLeaderboards();
    EXPECT_EQ(boards.ScreensShown(), 1);
    ASSERT_EQ(boards.Reports().size(), 2u);
    EXPECT_EQ(boards.Reports()[0].value, 11);
    EXPECT_EQ(boards.Reports()[1].value, 4);
}

TEST_F(MapFixture, StarsShowOnEachButtonAndInThePlayMenu) {
    // Level1 is left out because the map opens it by itself. Level 4 is unlocked without stars, so
    // the last round covers an open level that shows none.
    Open({{"Level2", 1},
          {"Level3", 1},
          {"Level4", 1},
          {"StarLevel1", 3},
          {"StarLevel2", 2},
          {"StarLevel3", 1},
          {"TotalStars1", 6}});
    EXPECT_EQ(Text("Screen/Total Star"), "6/45");
    const int expected[] = {3, 2, 1, 0};
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(StarsShown(Button(n)), expected[n - 1]) << "level " << n;
        EXPECT_TRUE(Pressable(n)) << n;
        Press("Level Button " + std::to_string(n));
        EXPECT_TRUE(map->playMenu->ActiveSelf());
        EXPECT_EQ(Text("Screen/Play Menu/Popup/Level Name"), "World 1-" + std::to_string(n));
        EXPECT_TRUE(map->starBackground->ActiveSelf());
        EXPECT_EQ(MenuStarsShown(), expected[n - 1]) << "level " << n;
        EXPECT_EQ(map->LevelLoad(), std::to_string(n));
        // Closing has to clear the stars of this round, or the next level, which has fewer, would
        // show too many.
        Press("Close Button");
        EXPECT_FALSE(map->playMenu->ActiveSelf());
        EXPECT_FALSE(map->starBackground->ActiveSelf());
        EXPECT_EQ(MenuStarsShown(), 0);
    }
}

TEST_F(MapFixture, TheMenuTitleNamesTheStoredWorld) {
    Open({{"World", 2}, {"Level17", 1}, {"StarLevel17", 2}});
    EXPECT_EQ(Text("Screen/World Title"), "World 2");
    EXPECT_TRUE(Shown("Screen/World 2"));
    EXPECT_EQ(StarsShown(Button(17)), 2);
    Press("Level Button 17");
    // Level numbers run on through the worlds, so the title has 17 and not the level's place
    // within world two.
    EXPECT_EQ(Text("Screen/Play Menu/Popup/Level Name"), "World 2-17");
}

TEST_F(MapFixture, TheArrowsWalkTheWorldsAndRememberTheLastOne) {
    Open({{"TotalStars2", 4}, {"TotalStars3", 9}});
    Press("Next World");
    EXPECT_EQ(Text("Screen/World Title"), "World 2");
    EXPECT_EQ(Text("Screen/Total Star"), "4/45");
    EXPECT_TRUE(Shown("Screen/World 2"));
    EXPECT_FALSE(Shown("Screen/World 1"));
    EXPECT_TRUE(Shown("Screen/Previous World"));
    EXPECT_EQ(Store().GetInt(game::GameFacts::WorldKey, 0), 2);
    Press("Next World");
    EXPECT_EQ(Text("Screen/Total Star"), "9/45");
    EXPECT_FALSE(Shown("Screen/Next World"));
    map->nextWorld();
    EXPECT_EQ(map->World(), 3) << "there is no fourth world";
    Press("Previous World");
    EXPECT_EQ(map->World(), 2);
    EXPECT_EQ(Store().GetInt(game::GameFacts::WorldKey, 0), 2);
}

// Each world's page shows that world's sky and hills.
TEST_F(MapFixture, TheBackdropIsTheShownWorlds) {
    Open();
    auto themes = [&] {
        std::set<std::string> seen;
        for (engine::ParallaxLayer* layer : Scene().FindObjectsOfType<engine::ParallaxLayer>(true)) {
            if (layer->sprite.starts_with("bg/")) {
                seen.insert(layer->sprite.substr(3, layer->sprite.find('/', 3) - 3));
            }
        }
        return seen;
    };
    EXPECT_EQ(themes(), (std::set<std::string>{"grass"}));
    Press("Next World");
    EXPECT_EQ(themes(), (std::set<std::string>{"desert"}));
    Press("Next World");
    EXPECT_EQ(themes(), (std::set<std::string>{"snow"}));
    Press("Previous World");
    Press("Previous World");
    EXPECT_EQ(themes(), (std::set<std::string>{"grass"}));
}

TEST_F(MapFixture, AWorldOutsideTheMapInTheStoreShowsWorldOne) {
    Open({{"World", 9}});
    EXPECT_EQ(map->World(), 1);
    EXPECT_EQ(Store().GetInt(game::GameFacts::WorldKey, 0), 1);
    map->LevelClick("1");
    EXPECT_EQ(Text("Screen/Play Menu/Popup/Level Name"), "World 1-1");
}

// One row of the gate table. `name` becomes part of the test's name, so it may hold only letters,
// digits and underscores; `keys` leaves out "World", which the test adds itself.
struct GateCase {
    const char* name;
    int boss;
    Keys keys;
    bool opens;
};
// GoogleTest finds this overload by argument type and prints the case's name in failures instead
// of the raw bytes of the struct.
void PrintTo(const GateCase& c, std::ostream* os) {
    *os << c.name;
}

class BossGate : public MapFixture, public ::testing::WithParamInterface<GateCase> {};

// A boss opens once the last level of its world is unlocked and won with at least one star.
TEST_P(BossGate, OpensOnlyForAStarredGateLevel) {
    const int k = GetParam().boss;
    Keys keys = GetParam().keys;
    keys["World"] = k; // the boss's own world is shown
    Open(keys);
    const std::string gate = "Screen/World " + std::to_string(k) + "/Boss Button " + std::to_string(k);
    EXPECT_EQ(Shown(gate + "/Gate Lock"), !GetParam().opens);
    Press("Boss Button " + std::to_string(k));
    EXPECT_EQ(map->playMenu->ActiveSelf(), GetParam().opens);
    if (GetParam().opens) {
        EXPECT_EQ(Text("Screen/Play Menu/Popup/Level Name"), "Boss " + std::to_string(k));
        EXPECT_TRUE(map->boxPrice->ActiveSelf());
        EXPECT_FALSE(map->boxPriceUnlock->ActiveSelf()) << "not beaten yet";
        EXPECT_FALSE(map->starBackground->ActiveSelf());
        EXPECT_EQ(map->LevelLoad(), "Boss" + std::to_string(k));
    } else {
        EXPECT_EQ(map->LevelLoad(), "");
    }
}

// Boss k depends on level 15 * k: 15, 30 and 45. The rows take away one condition at a time, stars
// without the unlock and the unlock without stars, and one row gives boss 2 the keys of boss 1's
// gate to show that they do not count.
INSTANTIATE_TEST_SUITE_P(
    Map, BossGate,
    ::testing::Values(GateCase{"GateLevelLocked", 1, {{"StarLevel15", 3}}, false},
                      GateCase{"UnlockedWithNoStar", 1, {{"Level15", 1}}, false},
                      GateCase{"UnlockedAndWonWithOneStar", 1, {{"Level15", 1}, {"StarLevel15", 1}}, true},
                      GateCase{"SecondBossByLevelThirty", 2, {{"Level30", 1}, {"StarLevel30", 2}}, true},
                      GateCase{"SecondBossNotByLevelFifteen", 2, {{"Level15", 1}, {"StarLevel15", 3}}, false},
                      GateCase{"ThirdBossByLevelFortyFive", 3, {{"Level45", 1}, {"StarLevel45", 1}}, true},
                      GateCase{"ThirdBossWithNoStar", 3, {{"Level45", 1}}, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(MapFixture, ABeatenBossShowsItsWonPictureAndTheSecondPictureFollowsItsKey) {
    Open({{"Boss1", 1}, {"Level15", 1}, {"StarLevel15", 2}, {"LevelBoss1", 1}});
    EXPECT_TRUE(Shown("Screen/World 1/Boss Button 1/Gate Won"));
    EXPECT_FALSE(Shown("Screen/World 1/Boss Button 1/Gate"));
    Press("Boss Button 1");
    EXPECT_TRUE(map->boxPriceUnlock->ActiveSelf());
    // The gate object is hidden by now, but its sprite can still be read and is the picture the
    // play menu must reuse.
    EXPECT_EQ(map->boxPrice->GetComponent<engine::UiImage>()->sprite,
              Find("Screen/World 1/Boss Button 1/Gate")->GetComponent<engine::UiImage>()->sprite);
}

// The boss's own victory key is the one play writes: it alone shows the boss beaten on its menu.
TEST_F(MapFixture, TheBossesVictoryKeyShowsItBeatenOnItsMenu) {
    Open({{"Boss2", 1}, {"Level30", 1}, {"StarLevel30", 1}, {"World", 2}});
    Press("Boss Button 2");
    EXPECT_EQ(Text("Screen/Play Menu/Popup/Level Name"), "Boss 2");
    ASSERT_TRUE(map->boxPriceUnlock->ActiveSelf());
    EXPECT_EQ(map->boxPriceUnlock->GetComponent<engine::UiImage>()->sprite,
              Find("Screen/World 2/Boss Button 2/Gate Won")->GetComponent<engine::UiImage>()->sprite);
}

TEST_F(MapFixture, PlayWritesTheLevelAndLoadsItsScene) {
    Open({{"Level2", 1}});
    Press("Level Button 2");
    Press("Play Button");
    EXPECT_EQ(Store().GetInt(game::GameFacts::CurrentLevelKey, 0), 2)
        << "written before the level scene starts";
    EXPECT_EQ(SceneAfterLoad(), "Level2");
}

TEST_F(MapFixture, PlayOnABossWritesItsNegativeNumber) {
    Open({{"Level15", 1}, {"StarLevel15", 1}});
    // Any level file stands in for the boss's scene.
    game->engine->SceneNames().Add("LevelBoss1", engine::EngineOptions::SourceAssets() / "levels/Level1.tmj");
    Press("Boss Button 1");
    Press("Play Button");
    EXPECT_EQ(Store().GetInt(game::GameFacts::CurrentLevelKey, 0), -1);
    EXPECT_EQ(SceneAfterLoad(), "LevelBoss1");
}

// Play with no choice or a caption that names no level of the game only logs.
TEST_F(MapFixture, PlayWithoutALevelOfTheGameDoesNothing) {
    Open({{"CurrentLevel", 5}});
    for (const char* caption : {"", "abc", "0", "07", "46", "-3", "Boss0", "Boss4", "Boss", "2 "}) {
        if (*caption != '\0') {
            map->LevelClick(caption);
        }
        map->LoadLevels();
        game->Frames(2);
        EXPECT_EQ(Store().GetInt(game::GameFacts::CurrentLevelKey, 0), 5) << "'" << caption << "'";
        EXPECT_FALSE(Scene().FindObjectOfType<game::LoadingScreen>()->IsLoading()) << "'" << caption << "'";
        map->CancelLoadLevel();
    }
    EXPECT_TRUE(game->engine->Context().log.Contains("map: Play with no level chosen"));
    EXPECT_TRUE(game->engine->Context().log.Contains("map: 'Boss4' is not a level of the game"));
    EXPECT_EQ(SceneAfterLoad(), "LevelManager");
}

TEST_F(MapFixture, ASecondPlayDuringTheLoadKeepsTheFirstLevel) {
    Open({{"Level2", 1}, {"Level3", 1}});
    map->LevelClick("2");
    map->LoadLevels();
    map->LevelClick("3");
    map->LoadLevels();
    EXPECT_EQ(Store().GetInt(game::GameFacts::CurrentLevelKey, 0), 2);
    EXPECT_EQ(SceneAfterLoad(), "Level2");
}

TEST_F(MapFixture, AFreeCoinsVideoRaisesTheLabelWithoutLeaving) {
    Open({{"Coin", 70}});
    EXPECT_EQ(Text("Screen/Coin Text"), "70");
    Press("Free Coins Button");
    game->Frames(3);
    EXPECT_EQ(Store().GetInt(game::GameFacts::CoinKey, 0), 100);
    EXPECT_EQ(Store().GetInt(game::GameFacts::InviteAdsKey, 1), 0);
    EXPECT_EQ(Text("Screen/Coin Text"), "100");
    EXPECT_EQ(Scene().Name(), "LevelManager");
}

TEST_F(MapFixture, SaveLevelWritesEachButtonsLockState) {
    Open({{"Level3", 1}});
    map->SaveLevel();
    EXPECT_EQ(Store().GetInt("Level3", 0), 1);
    EXPECT_EQ(Store().GetInt("Level4", -1), 0);
    EXPECT_EQ(Store().GetInt("Level45", -1), 0);
}

TEST_F(MapFixture, ThePlayMenuPopsAndComesBackToItsSize) {
    Open({{"Level2", 1}});
    engine::Transform& tf = map->playMenu->GetTransform();
    map->LevelClick("1");
    game->Frames(4);
    EXPECT_GT(tf.LocalScale().x, 1.1f);
    // Were the second pop to take the enlarged size as its base, the menu would settle above 1.0.
    map->LevelClick("2"); // a second press in the middle of the pop
    game->Frames(14);
    EXPECT_FLOAT_EQ(tf.LocalScale().x, 1.0f);
}

TEST_F(MapFixture, HomeGoesBackToTheHomeScreen) {
    Open();
    Press("Home Button");
    EXPECT_EQ(SceneAfterLoad(), "Home");
}

} // namespace
