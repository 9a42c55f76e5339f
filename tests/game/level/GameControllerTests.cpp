#include "LevelFlowKit.hpp"
#include "game/rules/GameFacts.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr double Frame = 1.0 / 60.0; // s
// A wait can end one frame late when the summed frame times fall just short of it; seven waits
// lead from the continue offer to the game-over menu.
constexpr double CountdownSlack = 8 * Frame;
constexpr int PlayerDieClip = 5;
constexpr int WinClip = 17;

bool Shown(engine::GameObject* o) {
    // A null object counts as not shown, and a parent's state is not looked at: an active menu
    // under an inactive parent still counts as shown.
    return o && o->ActiveSelf();
}

// The hero loses all three hearts at once, which kills him; his fall ends in the "Game Over" strip.
void LoseAllHearts(LevelRig& rig) {
    for (int i = 0; i < 3; ++i) {
        rig.hero->Bleed(1);
    }
}

// A level whose hero stands inside a checkpoint post from the first step on.
void ReachCheckpoint(LevelRig& rig) {
    rig.AddPost("Checkpoint", {3, 1});
    rig.PlaceHero({3, 0.45f});
    rig.Frames(3);
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(rig.control->isCheckPoint);
    ASSERT_EQ(rig.control->currentCheckpoint->Name(), "Checkpoint");
}

// Every label the countdown shows, in order, until the game-over menu opens.
std::vector<std::string> CountdownUntilGameOver(LevelRig& rig) {
    std::vector<std::string> seen;
    // The condition records while it waits. A label is added only when it differs from the last
    // one, so one that stays up for many frames is listed once.
    rig.RunUntil([&] {
        const std::string& now = rig.control->continueTime->text;
        if (seen.empty() || seen.back() != now) {
            seen.push_back(now);
        }
        return Shown(rig.control->gameOverMenu);
    });
    return seen;
}

TEST(GameOverFlow, LastHeartBeforeAnyCheckpointOpensGameOverMenuHalfASecondLater) {
    LevelRig rig;
    rig.Frames(10);
    LoseAllHearts(rig);
    EXPECT_EQ(rig.control->Blood(), 0);
    EXPECT_TRUE(rig.hero->IsDead());
    EXPECT_FALSE(Shown(rig.control->blood1));

    // The fall takes time of its own, so the half second is measured from the moment isGameOver is
    // set and not from the last heart.
    ASSERT_GE(rig.RunUntil([&] { return rig.control->isGameOver; }), 0);
    const double gameOverAt = rig.Now();
    EXPECT_FALSE(Shown(rig.control->continueMenu));
    EXPECT_FALSE(Shown(rig.control->gameOverMenu));

    ASSERT_GE(rig.RunUntil([&] { return Shown(rig.control->gameOverMenu); }), 0);
    EXPECT_NEAR(rig.Now() - gameOverAt, 0.5, Frame + 1e-6);
    EXPECT_EQ(rig.Played(PlayerDieClip), 1u);
    EXPECT_EQ(rig.control->levelInGameOver->text, "World 1-1");
    EXPECT_FALSE(Shown(rig.control->continueMenu));
}

TEST(GameOverFlow, ContinueWithoutEnoughCoinsIsDimmedRefusedAndRunsOutAfterSixAndAHalfSeconds) {
    LevelRig rig([](engine::ProgressStore& s) { s.SetInt(game::GameFacts::CoinKey, 99); });
    ReachCheckpoint(rig);
    LoseAllHearts(rig);
    ASSERT_GE(rig.RunUntil([&] { return Shown(rig.control->continueMenu); }), 0);
    const double offeredAt = rig.Now();
    EXPECT_FLOAT_EQ(rig.continueButton->color.a, 0.3f);
    EXPECT_EQ(rig.control->continueTime->text, "5");

    rig.control->UseCoin();
    rig.Frames(2);
    EXPECT_EQ(rig.Store().GetInt(game::GameFacts::CoinKey, 0), 99);
    EXPECT_TRUE(Shown(rig.control->continueMenu));
    EXPECT_TRUE(rig.hero->IsDead());

    std::vector<std::string> labels = CountdownUntilGameOver(rig);
    EXPECT_EQ(labels, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_NEAR(rig.Now() - offeredAt, 6.5, CountdownSlack);
    EXPECT_FALSE(Shown(rig.control->continueMenu));
    EXPECT_FALSE(rig.control->isCheckPoint);
}

TEST(GameOverFlow, PayingAtThreeRespawnsAtTheCheckpointAndTheNextOfferCountsFromFour) {
    LevelRig rig([](engine::ProgressStore& s) { s.SetInt(game::GameFacts::CoinKey, 150); });
    ReachCheckpoint(rig);
    rig.PlaceHero({0, 0.45f});
    rig.Frames(3);
    LoseAllHearts(rig);
    ASSERT_GE(rig.RunUntil([&] { return Shown(rig.control->continueMenu); }), 0);
    EXPECT_FLOAT_EQ(rig.continueButton->color.a, 1.0f);
    ASSERT_GE(rig.RunUntil([&] { return rig.control->continueTime->text == "3"; }), 0);

    rig.control->UseCoin();
    EXPECT_FALSE(Shown(rig.control->continueMenu));
    EXPECT_EQ(rig.Store().GetInt(game::GameFacts::CoinKey, 0), 50);
    EXPECT_EQ(rig.Store().GetInt(game::GameFacts::CoinAchievementKey, 0), 0);

    const double respawnTook = rig.RunUntil([&] { return !rig.control->isGameOver; });
    EXPECT_NEAR(respawnTook, 1.0, 2 * Frame);
    EXPECT_EQ(rig.control->Blood(), 3);
    EXPECT_TRUE(Shown(rig.control->blood3));
    EXPECT_FALSE(rig.hero->IsDead());
    EXPECT_TRUE(rig.hero->Object().CompareTag(game::GameFacts::HeroTag));
    EXPECT_NEAR(rig.hero->GetTransform().Position().x, 3, 1e-3);
    EXPECT_EQ(rig.control->continueTime->text, "4");
    EXPECT_FALSE(rig.killZone->IsTrigger());

    rig.Frames(30);
    LoseAllHearts(rig);
    ASSERT_GE(rig.RunUntil([&] { return Shown(rig.control->continueMenu); }), 0);
    std::vector<std::string> labels = CountdownUntilGameOver(rig);
    EXPECT_EQ(labels, (std::vector<std::string>{"4", "3", "2", "1", "0"}));
}

TEST(GameOverFlow, SkippedVideoDoesNotRestartTheCountdown) {
    LevelRig rig({}, LevelRigOptions().Services("ads=skip"));
    ReachCheckpoint(rig);
    LoseAllHearts(rig);
    ASSERT_GE(rig.RunUntil([&] { return Shown(rig.control->continueMenu); }), 0);
    const double offeredAt = rig.Now();
    // Puts the video well into the countdown. Had it started over, the menu would open no sooner
    // than 1.5 + 6.5 = 8 s after the offer.
    rig.Seconds(1.5);

    rig.control->WatchVideo();
    rig.Frames(3);
    // A skipped video still counts as shown, so the request did reach the ad service.
    EXPECT_EQ(rig.Ads().RewardedVideosShown(), 1);
    EXPECT_TRUE(Shown(rig.control->continueMenu));

    ASSERT_GE(rig.RunUntil([&] { return Shown(rig.control->gameOverMenu); }), 0);
    EXPECT_NEAR(rig.Now() - offeredAt, 6.5, CountdownSlack);
    EXPECT_EQ(rig.Played(PlayerDieClip), 1u);
}

TEST(GameOverFlow, CompletedVideoRespawnsEvenWithAStaleFreeCoinsRequest) {
    LevelRig rig(
        [](engine::ProgressStore& s) {
            s.SetInt(game::GameFacts::CoinKey, 40);
            s.SetInt(game::GameFacts::InviteAdsKey, 1);
        },
        LevelRigOptions().Services("ads=complete"));
    ReachCheckpoint(rig);
    LoseAllHearts(rig);
    ASSERT_GE(rig.RunUntil([&] { return Shown(rig.control->continueMenu); }), 0);

    rig.control->WatchVideo();
    ASSERT_GE(rig.RunUntil([&] { return !rig.control->isGameOver; }, 3), 0);
    EXPECT_FALSE(rig.hero->IsDead());
    EXPECT_EQ(rig.control->Blood(), 3);
    EXPECT_EQ(rig.Store().GetInt(game::GameFacts::CoinKey, 0), 40);
}

TEST(GameOverFlow, AVideoWatchedToItsEndRespawnsHoweverLongItPlays) {
    LevelRig rig([](engine::ProgressStore& s) { s.SetInt(game::GameFacts::CoinKey, 40); });
    ReachCheckpoint(rig);
    LoseAllHearts(rig);
    ASSERT_GE(rig.RunUntil([&] { return Shown(rig.control->continueMenu); }), 0);
    ASSERT_GE(rig.RunUntil([&] { return rig.control->continueTime->text == "4"; }), 0);

    // Unsubscribed, the manager hears nothing from the service: the video is still playing.
    rig.ads->Object().SetActive(false);
    rig.control->WatchVideo();
    rig.Seconds(9);
    EXPECT_TRUE(Shown(rig.control->continueMenu)) << "the countdown holds while the video covers it";
    EXPECT_EQ(rig.control->continueTime->text, "4");
    EXPECT_FALSE(Shown(rig.control->gameOverMenu));

    rig.ads->Object().SetActive(true);
    rig.engine->GetServices().Ads().onRewardCompleted.Emit();
    ASSERT_GE(rig.RunUntil([&] { return !rig.control->isGameOver; }, 3), 0);
    rig.Seconds(3);
    EXPECT_FALSE(rig.hero->IsDead());
    EXPECT_FALSE(Shown(rig.control->gameOverMenu));
    EXPECT_FALSE(Shown(rig.control->continueMenu));
    EXPECT_EQ(rig.Store().GetInt(game::GameFacts::CoinKey, 0), 40);
}

TEST(GameOverFlow, AVideoThatCannotBeShownLeavesTheCountdownRunning) {
    LevelRig rig({}, LevelRigOptions().Services("ads=unfilled"));
    ReachCheckpoint(rig);
    LoseAllHearts(rig);
    ASSERT_GE(rig.RunUntil([&] { return Shown(rig.control->continueMenu); }), 0);
    const double offeredAt = rig.Now();
    // In contrast to a video that is playing, one that cannot be shown must not hold the
    // countdown: the total stays at 6.5 s.
    rig.control->WatchVideo();
    ASSERT_GE(rig.RunUntil([&] { return Shown(rig.control->gameOverMenu); }), 0);
    EXPECT_NEAR(rig.Now() - offeredAt, 6.5, CountdownSlack);
}

// A living hero meets the kill zone as a solid whether he can be hurt or is in his hurt phase.
class KillZoneTag : public ::testing::TestWithParam<const char*> {};

TEST_P(KillZoneTag, PushesTheLivingHeroUpOnceLetsHimThroughAndEndsTheGameOnce) {
    // Without a floor the hero falls alive, and without the "Game Over" strip the kill zone is
    // what has to end the game.
    LevelRig rig({}, LevelRigOptions().WithoutGround().WithoutGameOverZone());
    rig.hero->Object().SetTag(GetParam());
    int pushes = 0;
    float previous = 0;
    auto watch = [&] {
        float vy = rig.hero->playerRigid->Velocity().y;
        // A push is a jump of more than 5 units a second between two samples that ends in upward
        // motion above 5. A fall merely stopped, say from -8 to 0, is not counted.
        if (vy > 5 && vy - previous > 5) {
            ++pushes;
        }
        previous = vy;
    };
    ASSERT_GE(rig.RunUntil([&] {
        // Sampled inside the wait as well, because the push comes before the game is over.
        watch();
        return rig.control->isGameOver;
    }),
              0);
    // Three more seconds in single frames, so that a second push would be seen between two
    // samples.
    for (int i = 0; i < 180; ++i) {
        rig.Frames(1);
        watch();
    }
    EXPECT_EQ(pushes, 1);
    EXPECT_TRUE(rig.killZone->IsTrigger());
    // More than one unit below the zone means that he went through it after the push.
    EXPECT_LT(rig.hero->GetTransform().Position().y, LevelRig::KillZoneY - 1);
    EXPECT_TRUE(Shown(rig.control->gameOverMenu));
    EXPECT_EQ(rig.Played(PlayerDieClip), 1u);
    EXPECT_EQ(rig.Vibrations(), 1);
}

INSTANTIATE_TEST_SUITE_P(Tags, KillZoneTag, ::testing::Values("Player", "Bleed"),
                         [](const testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

TEST(KillZone, IsSolidAgainAfterAPaidContinueAndCatchesTheNextFall) {
    LevelRig rig([](engine::ProgressStore& s) { s.SetInt(game::GameFacts::CoinKey, 250); },
                 LevelRigOptions().WithoutGameOverZone());
    ReachCheckpoint(rig);
    for (int fall = 0; fall < 2; ++fall) {
        SCOPED_TRACE(fall);
        // Off the end of the floor, alive: only the kill zone can end this fall.
        rig.PlaceHero({25, 0.45f});
        ASSERT_GE(rig.RunUntil([&] { return Shown(rig.control->continueMenu); }, 5), 0);
        EXPECT_TRUE(rig.killZone->IsTrigger());
        rig.control->UseCoin();
        EXPECT_FALSE(rig.killZone->IsTrigger()) << "made solid as the respawn begins";
        ASSERT_GE(rig.RunUntil([&] { return !rig.control->isGameOver; }, 2), 0);
        EXPECT_FALSE(rig.hero->IsDead());
        EXPECT_NEAR(rig.hero->GetTransform().Position().x, 3, 1e-3);
    }
    EXPECT_EQ(rig.Store().GetInt(game::GameFacts::CoinKey, 0), 50);
}

TEST(KillZone, EndsTheFallOfADeadHeroWithoutAGameOverStrip) {
    // With the strip left out, the kill zone has to end the dead hero's fall too, and the sound of
    // his death must still be heard just once.
    LevelRig rig({}, LevelRigOptions().WithoutGameOverZone());
    rig.Frames(10);
    LoseAllHearts(rig);
    ASSERT_GE(rig.RunUntil([&] { return Shown(rig.control->gameOverMenu); }, 5), 0);
    EXPECT_EQ(rig.Played(PlayerDieClip), 1u);
}

TEST(Hearts, AHeartRestoresOneUpToThreeAndAlwaysPlaysItsEffect) {
    LevelRig rig({}, LevelRigOptions().WithoutHero());
    engine::GameObject& item = rig.AddObject("Heart Item", {4, 2});

    // The hearts are already full, so the count stays at 3, but the effect still has to move to
    // the item and play.
    rig.control->AddBlood(item.GetTransform());
    EXPECT_EQ(rig.control->Blood(), 3);
    EXPECT_TRUE(rig.control->heartCollected->IsPlaying());
    EXPECT_EQ(rig.control->heartCollected->GetTransform().Position().XY(), (engine::Vec2{4, 2}));

    // Takes a heart straight from the controller, as there is no hero to hurt. The count drops to
    // 2 and the third heart is hidden.
    rig.control->PlayerBleed();
    EXPECT_FALSE(Shown(rig.control->blood3));
    rig.control->AddBlood(item.GetTransform());
    EXPECT_EQ(rig.control->Blood(), 3);
    EXPECT_TRUE(Shown(rig.control->blood3));
}

TEST(Effects, PickUpCopiesPlayWhereTheItemWasAndGoAfterASecond) {
    LevelRig rig({}, LevelRigOptions().WithoutHero());
    engine::GameObject& coin = rig.AddObject("Coin", {6, 1});
    // Two pick-ups in a row give two separate copies, and the original effect they are made from
    // stays silent.
    rig.control->CoinSelectedParticle(coin.GetTransform());
    rig.control->CoinSelectedParticle(coin.GetTransform());
    const std::string copyName = rig.control->coinSelected->Object().Name() + "(Clone)";
    auto copies = [&] {
        int n = 0;
        for (const auto& o : rig.Scene().Objects()) {
            // An object that was removed can still be in the scene's list, so it is left out of
            // the count.
            if (!o->Removed() && o->Name() == copyName) {
                EXPECT_EQ(o->GetTransform().Position().XY(), (engine::Vec2{6, 1}));
                ++n;
            }
        }
        return n;
    };
    EXPECT_EQ(copies(), 2);
    EXPECT_FALSE(rig.control->coinSelected->IsPlaying());
    rig.Seconds(0.9);
    EXPECT_EQ(copies(), 2);
    // Brings the total to 1.1 s, just past the one second that a copy lives.
    rig.Seconds(0.2);
    EXPECT_EQ(copies(), 0);

    // Unlike the coin effect, this one moves and plays the original object instead of a copy.
    rig.control->BulletGun(coin.GetTransform());
    EXPECT_TRUE(rig.control->bulletGun->IsPlaying());
    EXPECT_EQ(rig.control->bulletGun->GetTransform().Position().XY(), (engine::Vec2{6, 1}));
}

// "Level7" for a level, "Boss2" for a boss level, as a case name.
std::string LevelCaseName(int level) {
    // Negative numbers are boss levels. The minus sign has to go because GoogleTest accepts only
    // letters, digits and underscores in a case name.
    return level < 0 ? "Boss" + std::to_string(-level) : "Level" + std::to_string(level);
}

struct NextCase {
    int level;
    std::string scene;
    int storedLevel;
    int world; // "World" afterwards
};

void PrintTo(const NextCase& c, std::ostream* os) {
    *os << "level " << c.level << " to " << c.scene;
}

class NextLevelTest : public ::testing::TestWithParam<NextCase> {};

TEST_P(NextLevelTest, LeadsToTheRightSceneAndStoresTheLevel) {
    const NextCase c = GetParam();
    LevelRig rig(
        [&](engine::ProgressStore& s) {
            s.SetInt(game::GameFacts::CurrentLevelKey, c.level);
            s.SetInt(game::GameFacts::WorldKey, 1);
            s.SetInt(game::GameFacts::BulletKey, 0);
        },
        LevelRigOptions().WithoutHero());
    rig.control->winGameMenu->SetActive(true);
    rig.control->buttonsWin->SetActive(true);

    rig.control->NextLevel();
    EXPECT_EQ(rig.Store().GetInt(game::GameFacts::CurrentLevelKey, 1), c.storedLevel);
    EXPECT_EQ(rig.Store().GetInt(game::GameFacts::BulletKey, 0), 3);
    EXPECT_EQ(rig.Store().GetInt(game::GameFacts::WorldKey, 1), c.world);
    EXPECT_FALSE(Shown(rig.control->winGameMenu));
    EXPECT_FALSE(Shown(rig.control->buttonsWin));
    rig.Seconds(1.1);
    EXPECT_EQ(rig.LoadRequested(), c.scene);
}

// Levels 15, 30 and 45 lead to bosses -1, -2 and -3; the other ordinary levels shown go up by one.
// Boss -1 leads to 15 * 1 + 1 = 16 in world 2 and boss -2 to 15 * 2 + 1 = 31 in world 3. After
// boss -3 the map opens and the stored level stays -3.
INSTANTIATE_TEST_SUITE_P(Levels, NextLevelTest,
                         ::testing::Values(NextCase{15, "LevelBoss1", -1, 1},
                                           NextCase{30, "LevelBoss2", -2, 1},
                                           NextCase{45, "LevelBoss3", -3, 1}, NextCase{16, "level17", 17, 1},
                                           NextCase{1, "level2", 2, 1},
                                           // After a boss: the next world's first level, or the map.
                                           NextCase{-1, "level16", 16, 2}, NextCase{-2, "level31", 31, 3},
                                           NextCase{-3, "LevelManager", -3, 1}),
                         [](const testing::TestParamInfo<NextCase>& p) {
                             return LevelCaseName(p.param.level);
                         });

struct ReplayCase {
    int level;
    std::string scene; // empty: nothing loads
};

void PrintTo(const ReplayCase& c, std::ostream* os) {
    *os << "level " << c.level;
}

class ReplayTest : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(ReplayTest, ReloadsTheLevelOrOnlyClosesTheMenus) {
    const ReplayCase c = GetParam();
    LevelRig rig([&](engine::ProgressStore& s) { s.SetInt(game::GameFacts::CurrentLevelKey, c.level); },
                 LevelRigOptions().WithoutHero());
    rig.control->gameOverMenu->SetActive(true);
    rig.control->winGameMenu->SetActive(true);
    rig.control->buttonsWin->SetActive(true);
    rig.control->Pause();
    ASSERT_EQ(rig.engine->Context().time.timeScale, 0);

    rig.control->Replay();
    EXPECT_EQ(rig.engine->Context().time.timeScale, 1);
    EXPECT_EQ(rig.Store().GetInt(game::GameFacts::BulletKey, 0), 3);
    EXPECT_EQ(rig.Store().GetInt(game::GameFacts::TurnShowAdsKey, 0), 1);
    EXPECT_FALSE(Shown(rig.control->gameOverMenu));
    EXPECT_FALSE(Shown(rig.control->winGameMenu));
    EXPECT_FALSE(Shown(rig.control->buttonsWin));
    EXPECT_EQ(rig.loading->IsLoading(), !c.scene.empty());
    rig.Seconds(1.1);
    EXPECT_EQ(rig.LoadRequested(), c.scene);
}

// Boss -5 still loads, while 0 and -6 fall outside both ranges and only close the menus. Names are
// compared exactly: a replay asks for "levelBoss2" with a small first letter, NextLevel for
// "LevelBoss2".
INSTANTIATE_TEST_SUITE_P(Levels, ReplayTest,
                         ::testing::Values(ReplayCase{7, "level7"}, ReplayCase{-2, "levelBoss2"},
                                           ReplayCase{-5, "levelBoss5"}, ReplayCase{0, ""},
                                           ReplayCase{-6, ""}),
                         [](const testing::TestParamInfo<ReplayCase>& p) {
                             return LevelCaseName(p.param.level);
                         });

TEST(Exits, BackToMapPlaysTheMapMusicAndLoadsTheMap) {
    LevelRig rig({}, LevelRigOptions().WithoutHero());
    rig.control->gameOverMenu->SetActive(true);
    rig.control->BackToMap();
    EXPECT_FALSE(Shown(rig.control->gameOverMenu));
    EXPECT_EQ(rig.Played(13), 1u);
    rig.Seconds(1.1);
    EXPECT_EQ(rig.LoadRequested(), "LevelManager");
}

TEST(Exits, APauseWhileTheLevelIsBeingLeftCannotHoldTheLoadingScreen) {
    LevelRig rig({}, LevelRigOptions().WithoutHero());
    rig.control->currentLevel = 1;
    rig.control->Replay();
    rig.Frames(10);
    // Ten frames after Replay the load is still pending, so a pause accepted here would stop the
    // clock it waits on.
    rig.control->Pause();
    EXPECT_EQ(rig.engine->Context().time.timeScale, 1);
    EXPECT_FALSE(Shown(rig.control->pauseMenu));
    rig.Frames(70); // frames, not game seconds: those would never pass with time stopped
    EXPECT_EQ(rig.LoadRequested(), "level1");
}

TEST(Interstitials, EveryThirdExitShowsOneByEquality) {
    LevelRig rig({}, LevelRigOptions().WithoutHero().Interval(3));
    ASSERT_EQ(rig.control->showInterstitialInterval, 3);
    std::vector<int> shown;
    for (int exit = 0; exit < 6; ++exit) {
        switch (exit % 3) {
        case 0:
            rig.control->Replay();
            break;
        case 1:
            rig.control->BackToMap();
            break;
        default:
            rig.control->NextLevel();
            break;
        }
        rig.Frames(2);
        shown.push_back(rig.Ads().InterstitialsShown());
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 1, 1, 2}));
    EXPECT_EQ(rig.Store().GetInt(game::GameFacts::TurnShowAdsKey, -1), 0);
}

TEST(Interstitials, NoneOnceTheCountIsAlreadyPastTheInterval) {
    LevelRig rig([](engine::ProgressStore& s) { s.SetInt(game::GameFacts::TurnShowAdsKey, 5); },
                 LevelRigOptions().WithoutHero().Interval(3));
    for (int exit = 0; exit < 4; ++exit) {
        rig.control->CheckAds();
        rig.Frames(2);
    }
    EXPECT_EQ(rig.Ads().InterstitialsShown(), 0);
    EXPECT_EQ(rig.Store().GetInt(game::GameFacts::TurnShowAdsKey, 0), 9);
}

struct NameCase {
    int level;
    int world;
    std::string text;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << "level " << c.level << " of world " << c.world;
}

class LevelNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(LevelNameTest, NamesTheWorldAndLevelOrTheBoss) {
    const NameCase c = GetParam();
    LevelRig rig(
        [&](engine::ProgressStore& s) {
            s.SetInt(game::GameFacts::CurrentLevelKey, c.level);
            s.SetInt(game::GameFacts::WorldKey, c.world);
        },
        LevelRigOptions().WithoutHero());
    engine::UiText* label = rig.control->levelInGameOver;
    rig.control->SetLevelName(label);
    EXPECT_EQ(label->text, c.text);
}

// The level number is not restarted in a new world, so level 17 in world 2 reads "World 2-17". A
// negative level reads "BOSS" whatever the world.
INSTANTIATE_TEST_SUITE_P(Levels, LevelNameTest,
                         ::testing::Values(NameCase{5, 1, "World 1-5"}, NameCase{17, 2, "World 2-17"},
                                           NameCase{-2, 1, "BOSS"}, NameCase{-1, 3, "BOSS"},
                                           // The world shown on the map, not the level's own.
                                           NameCase{3, 2, "World 2-3"}),
                         [](const testing::TestParamInfo<NameCase>& p) {
                             return LevelCaseName(p.param.level) + "World" + std::to_string(p.param.world);
                         });

TEST(LevelName, IsRebuiltFromTheStoredWorldAtEachCall) {
    LevelRig rig([](engine::ProgressStore& s) { s.SetInt(game::GameFacts::CurrentLevelKey, 5); },
                 LevelRigOptions().WithoutHero());
    EXPECT_EQ(rig.control->world, "World 1");
    rig.Store().SetInt(game::GameFacts::WorldKey, 3);
    rig.control->SetLevelName(rig.control->levelInWingame);
    EXPECT_EQ(rig.control->levelInWingame->text, "World 3-5");
}

TEST(Victory, FreezesTheHeroSavesStarsUnlocksReportsAndShowsTheStarsOneByOne) {
    LevelRig rig([](engine::ProgressStore& s) {
        s.SetInt(game::GameFacts::CurrentLevelKey, 5);
        s.SetInt(game::GameFacts::WorldKey, 1);
        s.SetInt(game::GameFacts::StarsAchievementKey, 4);
    });
    rig.Frames(10);
    rig.data->AddStarInLevel(1);
    rig.data->AddStarInLevel(1);
    rig.hero->playerRigid->SetVelocity({3, 2});

    rig.control->WinGame();
    const double wonAt = rig.Now();
    EXPECT_TRUE(rig.hero->Object().CompareTag(game::GameFacts::HurtHeroTag));
    EXPECT_TRUE(rig.hero->playerRigid->IsKinematic());
    EXPECT_EQ(rig.hero->playerRigid->Velocity(), (engine::Vec2{0, 0}));
    EXPECT_EQ(rig.control->levelInWingame->text, "World 1-5");
    EXPECT_EQ(rig.Played(WinClip), 1u);
    EXPECT_EQ(rig.Store().GetInt("StarLevel5", 0), 2);
    EXPECT_EQ(rig.Store().GetInt("Level6", 0), 1);
    EXPECT_TRUE(Shown(rig.control->winGameMenu));
    EXPECT_TRUE(Shown(rig.control->star3->Parent())) << "a level's victory keeps its star frames";

    rig.Frames(2);
    const auto& reports = rig.Boards().Reports();
    auto reported = [&](std::string_view board) {
        std::vector<std::int64_t> values;
        for (const auto& r : reports) {
            if (r.boardId == board) {
                values.push_back(r.value);
            }
        }
        return values;
    };
    EXPECT_EQ(reported(std::string("fernhop.stars")), (std::vector<std::int64_t>{6}));
    EXPECT_EQ(reported(std::string("fernhop.level")), (std::vector<std::int64_t>{5}));

    ASSERT_GE(rig.RunUntil([&] { return Shown(rig.control->star1); }), 0);
    EXPECT_NEAR(rig.Now() - wonAt, 0.7, 2 * Frame);
    EXPECT_FALSE(Shown(rig.control->star2));
    EXPECT_TRUE(rig.control->starwin1->IsPlaying());
    ASSERT_GE(rig.RunUntil([&] { return Shown(rig.control->star2); }), 0);
    EXPECT_NEAR(rig.Now() - wonAt, 1.4, 2 * Frame);
    EXPECT_TRUE(Shown(rig.control->buttonsWin));
    rig.Seconds(1);
    EXPECT_FALSE(Shown(rig.control->star3));
    EXPECT_EQ(rig.control->star2->GetTransform().LocalScale(), (engine::Vec3{1, 1, 1}));
}

TEST(Victory, ABossWinIsCompletedReportsTheBossNumberAndWithoutStarsShowsTheButtonsAtOnce) {
    LevelRig rig([](engine::ProgressStore& s) { s.SetInt(game::GameFacts::CurrentLevelKey, -2); });
    rig.Frames(5);
    rig.control->WinGame();
    EXPECT_EQ(rig.control->levelInWingame->text, "COMPLETED");
    EXPECT_TRUE(Shown(rig.control->buttonsWin));
    // A boss earns coins, not stars: no empty star frames stand on its victory.
    for (engine::GameObject* star : {rig.control->star1, rig.control->star2, rig.control->star3}) {
        EXPECT_FALSE(Shown(star->Parent())) << star->Name();
    }
    EXPECT_FALSE(rig.Store().HasKey("StarLevel-2"));
    rig.Frames(2);
    ASSERT_FALSE(rig.Boards().Reports().empty());
    EXPECT_EQ(rig.Boards().Reports().back().boardId, std::string("fernhop.level"));
    EXPECT_EQ(rig.Boards().Reports().back().value, -2);
}

TEST(Victory, AGameOverStillUnderWayOpensNoMenuOverTheVictory) {
    LevelRig rig([](engine::ProgressStore& s) { s.SetInt(game::GameFacts::CurrentLevelKey, -1); });
    rig.Frames(5);
    // The boss falls in the same moment as the hero's last heart.
    rig.control->GameOver();
    rig.Frames(6);
    rig.control->WinGame();
    rig.Seconds(2);
    EXPECT_TRUE(Shown(rig.control->winGameMenu));
    EXPECT_FALSE(Shown(rig.control->gameOverMenu));
    EXPECT_EQ(rig.Played(PlayerDieClip), 0u);
}

TEST(Pause, StopsGameTimeWithTheMenuPoppedAtItsFirstStepAndResumeRestoresIt) {
    LevelRig rig({}, LevelRigOptions().WithoutHero());
    rig.control->Pause();
    rig.Frames(30);
    EXPECT_EQ(rig.engine->Context().time.timeScale, 0);
    EXPECT_TRUE(Shown(rig.control->pauseMenu));
    // The menu's pop runs on game time. With the clock stopped it stays at its first step of 1.1,
    // even after 30 frames.
    EXPECT_NEAR(rig.control->pauseMenu->GetTransform().LocalScale().x, 1.1f, 1e-5);

    rig.control->Resume();
    EXPECT_FALSE(Shown(rig.control->pauseMenu));
    EXPECT_EQ(rig.engine->Context().time.timeScale, 1);
    // Once the clock runs again, 0.2 s is enough for the pop to finish, even though the menu is
    // hidden by then.
    rig.Frames(12);
    EXPECT_EQ(rig.control->pauseMenu->GetTransform().LocalScale(), (engine::Vec3{1, 1, 1}));
}

TEST(Instance, AMissingControllerIsCreatedOnAnObjectOfItsName) {
    LevelRig rig({}, LevelRigOptions().WithoutHero());
    engine::Scene& other = rig.engine->NewScene("Other");
    // The new scene has no controller, and the one from the rig's level must no longer be held
    // here, or the call below would return it.
    ASSERT_EQ(game::GameController::instance, nullptr);
    game::GameController* made = game::GameController::Instance(other);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Object().Name(), "GameController");
    // A second call has to find the controller just made and not create another.
    EXPECT_EQ(game::GameController::Instance(other), made);
}

} // namespace
