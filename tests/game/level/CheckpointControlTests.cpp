#include "LevelFlowKit.hpp"
#include "game/rules/GameFacts.hpp"

#include <gtest/gtest.h>

namespace {

constexpr double Frame = 1.0 / 60.0; // s
constexpr int CheckpointClip = 12;

float FlagY(const game::CheckpointControl& post) {
    return post.flag->GetTransform().Position().y;
}

TEST(Checkpoint, FlagSnapsToItsFloorHiddenThenRisesOnTheFirstTouchAndStopsAtItsTop) {
    LevelRig rig;
    game::CheckpointControl& post = rig.AddPost("Checkpoint", {5, 1}, 0.5f, 2.5f);
    rig.Frames(2);
    EXPECT_FALSE(post.flag->ActiveSelf());
    EXPECT_FLOAT_EQ(FlagY(post), 0.5f);
    EXPECT_FALSE(post.isTriggered);

    rig.PlaceHero({5, 0.45f});
    // RunUntil gives back the seconds it waited, and the tests take a negative result as a
    // condition that was not met within the limit, here 1 s.
    ASSERT_GE(rig.RunUntil([&] { return post.isTriggered; }, 1), 0);
    EXPECT_TRUE(post.flag->ActiveSelf());
    EXPECT_TRUE(post.isFlagMove);
    EXPECT_TRUE(rig.control->isCheckPoint);
    EXPECT_EQ(rig.control->currentCheckpoint, &post.Object());
    EXPECT_EQ(rig.Played(CheckpointClip), 1u);

    // Read after the touch instead of taken as 0.5, because the flag may already have moved by the
    // time the wait returns.
    const float start = FlagY(post);
    rig.Seconds(0.2);
    // One unit in 0.2 s is a speed of 5 units a second, so the tolerance of 5 * Frame is the
    // distance covered in one frame.
    EXPECT_NEAR(FlagY(post) - start, 1.0f, 5 * Frame + 1e-4);
    // The whole way from 0.5 to 2.5 takes 0.4 s at that speed, so another second is ample for the
    // flag to stop.
    rig.Seconds(1);
    EXPECT_FALSE(post.isFlagMove);
    EXPECT_FLOAT_EQ(FlagY(post), 2.5f);
    rig.Seconds(0.5);
    EXPECT_FLOAT_EQ(FlagY(post), 2.5f);
}

TEST(Checkpoint, AHurtHeroPassesAndOnlyANewEntryAsPlayerTouchesThePost) {
    LevelRig rig;
    game::CheckpointControl& post = rig.AddPost("Checkpoint", {5, 1});
    rig.Frames(2);
    rig.hero->Object().SetTag(std::string(game::GameFacts::HurtHeroTag));
    rig.PlaceHero({5, 0.45f});
    rig.Frames(10);
    EXPECT_FALSE(post.isTriggered);

    // Still inside when the tag comes back: no new contact, so still untouched.
    rig.hero->Object().SetTag(std::string(game::GameFacts::HeroTag));
    rig.Frames(10);
    EXPECT_FALSE(post.isTriggered);
    EXPECT_FALSE(rig.control->isCheckPoint);

    rig.PlaceHero({0, 0.45f});
    rig.Frames(5);
    rig.PlaceHero({5, 0.45f});
    rig.Frames(5);
    EXPECT_TRUE(post.isTriggered);
    EXPECT_EQ(rig.control->currentCheckpoint, &post.Object());
}

TEST(Checkpoint, TheLastPostTouchedIsTheRespawnPointEvenFurtherBackAndEachCountsOnce) {
    LevelRig rig;
    game::CheckpointControl& back = rig.AddPost("Checkpoint A", {5, 1});
    game::CheckpointControl& ahead = rig.AddPost("Checkpoint B", {10, 1});
    rig.Frames(2);
    rig.PlaceHero({10, 0.45f});
    rig.Frames(5);
    EXPECT_EQ(rig.control->currentCheckpoint, &ahead.Object());
    rig.PlaceHero({5, 0.45f});
    rig.Frames(5);
    EXPECT_EQ(rig.control->currentCheckpoint, &back.Object());

    // The second visit to the post at x 10 changes nothing: the respawn point stays at x 5, and
    // two posts touched give two sounds, not three.
    rig.PlaceHero({10, 0.45f});
    rig.Frames(5);
    EXPECT_EQ(rig.control->currentCheckpoint, &back.Object());
    EXPECT_EQ(rig.Played(CheckpointClip), 2u);
}

TEST(LevelEnd, WinsOneSecondAfterTheTouchWhateverHappensToTheHero) {
    LevelRig rig([](engine::ProgressStore& s) { s.SetInt(game::GameFacts::CurrentLevelKey, 4); });
    game::CheckpointControl& target = rig.AddPost("Target", {8, 1});
    engine::GameObject* respawn = rig.control->currentCheckpoint;
    rig.Frames(2);
    rig.PlaceHero({8, 0.45f});
    ASSERT_GE(rig.RunUntil([&] { return target.isTriggered; }, 1), 0);
    const double touchedAt = rig.Now();
    EXPECT_TRUE(rig.control->isCheckPoint);
    EXPECT_EQ(rig.control->currentCheckpoint, respawn);

    rig.hero->Bleed(1);
    rig.hero->Bleed(1);
    rig.hero->Bleed(1);
    rig.Frames(6);
    // His fall would take longer than the second; end it now, as the "Game Over" strip does.
    rig.control->GameOver();
    ASSERT_TRUE(rig.control->continueMenu->ActiveSelf());
    rig.Seconds(touchedAt + 0.9 - rig.Now());
    EXPECT_FALSE(rig.control->winGameMenu->ActiveSelf());
    ASSERT_GE(rig.RunUntil([&] { return rig.control->winGameMenu->ActiveSelf(); }, 1), 0);
    EXPECT_NEAR(rig.Now() - touchedAt, 1.0, 2 * Frame);
    EXPECT_EQ(rig.control->levelInWingame->text, "World 1-4");
    EXPECT_EQ(rig.Store().GetInt("Level5", 0), 1);

    // The hero died in that second, so the continue offer was showing: the win closes it for good.
    EXPECT_FALSE(rig.control->continueMenu->ActiveSelf());
    rig.Seconds(8);
    EXPECT_FALSE(rig.control->gameOverMenu->ActiveSelf());
    EXPECT_TRUE(rig.control->winGameMenu->ActiveSelf());
}

} // namespace
