#include "HeroKit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

using engine::Control;

namespace {

constexpr float Eps = 1e-4f;

// Runs until the hero has left the ground after a jump.
void LeaveGround(HeroKit& kit) {
    // A failed ASSERT leaves just this helper; the calling test is marked as failed but runs on.
    // If he is already off the ground it returns without stepping a frame.
    ASSERT_TRUE(kit.RunUntil([&] { return !kit.hero->isGround; }, 1));
}

} // namespace

TEST(PlayerStart, StandsOnTheFloorWithTheAirJumpArmedAndTheDustPlayedOnce) {
    HeroKit kit;
    // The kit's constructor has already run one frame, so the dust is looked at after the third.
    // The 28 frames that follow give him time to settle before the flags are read.
    kit.Frames(2);
    EXPECT_TRUE(kit.dust->IsPlaying());
    kit.Frames(28);
    EXPECT_TRUE(kit.hero->isGround);
    EXPECT_TRUE(kit.hero->isGround1);
    EXPECT_FALSE(kit.hero->isCling);
    EXPECT_TRUE(kit.hero->isDoubleJump);
    EXPECT_EQ(kit.hero->statePlayer, game::PlayerController::State::boot);
    EXPECT_FALSE(kit.hero->isBoot);
    EXPECT_FLOAT_EQ(kit.hero->speed, 5);
    EXPECT_FALSE(kit.hero->isMovingPlatform); // spent on the first frame on the ground
    EXPECT_NEAR(kit.HeroPosition().y, 0, 0.05f);
}

// ---- jumps ----------------------------------------------------------------------------------------

struct JumpCase {
    const char* name;
    Control control;
};

void PrintTo(const JumpCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayerJumps : public ::testing::TestWithParam<JumpCase> {};

TEST_P(PlayerJumps, GroundJumpIs13AirJumpIs12AndAThirdPressDoesNothing) {
    HeroKit kit;
    kit.Frames(10);
    kit.Press(GetParam().control);
    kit.Frames(1);
    EXPECT_FLOAT_EQ(kit.Velocity().y, 13);
    kit.Release(GetParam().control);
    // The second press is meant as an air jump, so it has to wait until isGround has cleared.
    LeaveGround(kit);

    kit.Press(GetParam().control);
    kit.Frames(1);
    EXPECT_FLOAT_EQ(kit.Velocity().y, 12);
    EXPECT_FALSE(kit.hero->isDoubleJump);
    kit.Release(GetParam().control);
    kit.Frames(3);

    // A jump sets the upward speed afresh, to 13 or 12 here, so a third one would show as a higher
    // speed. A lower speed after three frames means that gravity alone was at work.
    float before = kit.Velocity().y;
    kit.Press(GetParam().control);
    kit.Frames(3);
    EXPECT_LT(kit.Velocity().y, before); // gravity only
    kit.Release(GetParam().control);

    // Landing re-arms the air jump.
    ASSERT_TRUE(kit.RunUntil([&] { return kit.hero->isGround1; }, 5));
    EXPECT_TRUE(kit.hero->isDoubleJump);
}

INSTANTIATE_TEST_SUITE_P(UpArrowAndTouchButton, PlayerJumps,
                         ::testing::Values(JumpCase{"UpArrow", Control::KeyUp},
                                           JumpCase{"TouchJump", Control::TouchJump},
                                           JumpCase{"PadJump", Control::PadJump}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(PlayerJumps, ClingOnAWallCountsAsGroundAndJumpsAt14) {
    HeroKit kit;
    kit.Frames(5);
    // In the air beside the pillar, pressing into it.
    kit.PlaceHero({HeroKit::PillarLeft - 1.5f, 5});
    // From x = 4.5 his right edge is at 4.92, about 1.1 units from the pillar, a gap he closes
    // well within the second allowed below. At y = 5 he is halfway up the pillar, with room to
    // cling before he reaches the floor.
    kit.Press(Control::KeyRight);
    ASSERT_TRUE(kit.RunUntil([&] { return kit.hero->isCling && !kit.hero->isGround1; }, 1));
    // One more frame shows that the cling lasts while the key is held and is not a single touch.
    kit.Frames(1);
    ASSERT_TRUE(kit.hero->isCling);
    EXPECT_TRUE(kit.hero->isGround);
    EXPECT_FALSE(kit.hero->isGround1);
    EXPECT_FLOAT_EQ(kit.hero->jumpForce, 14);

    kit.Press(Control::TouchJump);
    kit.Frames(1);
    EXPECT_FLOAT_EQ(kit.Velocity().y, 14);
    // The jump off the wall does not use up the air jump.
    EXPECT_TRUE(kit.hero->isDoubleJump);
}

TEST(PlayerJumps, TouchingTheWallReArmsTheSpentAirJump) {
    HeroKit kit;
    kit.Frames(5);
    kit.PlaceHero({HeroKit::PillarLeft - 2.5f, 3});
    kit.Frames(2);
    kit.Tap(Control::TouchJump); // air jump, far from the wall
    // The air jump must be seen as spent first, or finding it armed at the wall would prove
    // nothing.
    ASSERT_FALSE(kit.hero->isDoubleJump);
    kit.Press(Control::KeyRight);
    ASSERT_TRUE(kit.RunUntil([&] { return kit.hero->isCling; }, 1));
    EXPECT_TRUE(kit.hero->isDoubleJump);
}

// ---- running and steering -------------------------------------------------------------------------

TEST(PlayerRun, TouchButtonsAndButtonBindingsRunTheSameHandlers) {
    for (bool viaBinding : {false, true}) {
        SCOPED_TRACE(viaBinding ? "bound methods" : "input controls");
        HeroKit kit;
        kit.Frames(5);
        // Both ways end with one stepped frame, so the checks that follow see the hero at the same
        // moment whichever way he was driven.
        auto down = [&](Control c, const char* method) {
            if (viaBinding) {
                kit.hero->CallMethod(method);
            } else {
                kit.Press(c);
            }
            kit.Frames(1);
        };
        auto up = [&](Control c, const char* method) {
            if (viaBinding) {
                kit.hero->CallMethod(method);
            } else {
                kit.Release(c);
            }
            kit.Frames(1);
        };

        down(Control::TouchLeft, "MoveLeftDown");
        kit.Frames(10);
        EXPECT_FLOAT_EQ(kit.Velocity().x, -5);
        EXPECT_TRUE(kit.hero->GetTransform().Rotation().FacesLeft());
        EXPECT_TRUE(kit.hero->IsActive());
        up(Control::TouchLeft, "MoveLeftUp");
        EXPECT_FALSE(kit.hero->IsActive());
        // IsActive drops on the frame of the release, but the run ends a tenth of a second later.
        // The wait of 0.15 s covers that delay with some frames to spare.
        kit.Seconds(0.15);
        EXPECT_NEAR(kit.Velocity().x, 0, Eps);

        down(Control::TouchRight, "MoveRightDown");
        kit.Frames(10);
        EXPECT_FLOAT_EQ(kit.Velocity().x, 5);
        EXPECT_FALSE(kit.hero->GetTransform().Rotation().FacesLeft());
        up(Control::TouchRight, "MoveRightUp");
        kit.Seconds(0.15);
        EXPECT_NEAR(kit.Velocity().x, 0, Eps);
    }
}

TEST(PlayerRun, QuickChangeOfDirectionStopsForOneMomentWhenTheOldStopFires) {
    HeroKit kit;
    kit.Frames(5);
    kit.Press(Control::TouchRight);
    kit.Frames(20);
    ASSERT_FLOAT_EQ(kit.Velocity().x, 5);

    kit.Release(Control::TouchRight);
    // This frame lets the hero take in the release before the time is noted and the other
    // direction is pressed.
    kit.Frames(1);
    double releasedAt = kit.Now();
    kit.Press(Control::TouchLeft);
    std::vector<double> stoppedAt;
    for (int i = 0; i < 20; ++i) {
        kit.Frames(1);
        // The turn from 5 to -5 does not pass through zero. The one zero comes when the stop left
        // over from the old release fires, about 0.1 s on; the held left button then sets -5 again
        // on the next frame.
        if (std::fabs(kit.Velocity().x) < Eps) {
            stoppedAt.push_back(kit.Now() - releasedAt);
        }
    }
    ASSERT_EQ(stoppedAt.size(), 1u);
    // The time is read at whole frames, so it may be off by one frame, 1/60 s.
    EXPECT_NEAR(stoppedAt[0], 0.1, 1.0 / 60 + 1e-6);
    EXPECT_FLOAT_EQ(kit.Velocity().x, -5);
}

TEST(PlayerRun, ArrowKeysRunAndTheirReleaseStopsAfterATenthOfASecond) {
    HeroKit kit;
    kit.Frames(5);
    kit.Press(Control::KeyLeft);
    kit.Frames(10);
    EXPECT_FLOAT_EQ(kit.Velocity().x, -5);
    EXPECT_TRUE(kit.hero->GetTransform().Rotation().FacesLeft());
    kit.Release(Control::KeyLeft);
    kit.Frames(1);
    EXPECT_FALSE(kit.hero->isMoveLeft);
    // With the frame above this makes four frames since the release, about 0.067 s, so the stop at
    // 0.1 s has not come yet.
    kit.Frames(3);
    EXPECT_LT(kit.Velocity().x, -1); // still sliding
    kit.Seconds(0.1);
    EXPECT_NEAR(kit.Velocity().x, 0, Eps);
}

// The pad's stick and the arrows steer alike; with a pad and a key both held, the hero runs on until
// both let go. While the pause menu holds the game they move its focus instead: a press there is
// not kept for later, but a release is, so nothing runs on after the pause.
TEST(PlayerRun, PadAndKeysSteerAsOneAndAPauseTakesNoPresses) {
    HeroKit kit;
    kit.Frames(5);
    kit.Press(Control::PadRight);
    kit.Press(Control::KeyRight);
    kit.Frames(10);
    EXPECT_FLOAT_EQ(kit.Velocity().x, 5);
    kit.Release(Control::KeyRight);
    kit.Frames(10);
    EXPECT_FLOAT_EQ(kit.Velocity().x, 5) << "the pad still holds right";

    engine::Time& time = kit.engine->Context().time;
    // Frames are still stepped at a time scale of zero, so changes of the controls reach the hero
    // while game time stands still.
    time.timeScale = 0;
    kit.Release(Control::PadRight);
    kit.Press(Control::PadJump);
    kit.Press(Control::PadFire);
    kit.Press(Control::KeyLeft);
    kit.Frames(3);
    kit.Release(Control::PadJump);
    kit.Release(Control::PadFire);
    // The presses are let go before time runs again, so a jump or a move afterwards could come
    // only from a press that had been stored.
    kit.Release(Control::KeyLeft);
    kit.Frames(3);
    time.timeScale = 1;
    kit.Frames(1);
    EXPECT_NEAR(kit.Velocity().y, 0, Eps) << "no jump was taken during the pause";
    EXPECT_FALSE(kit.hero->isMoveRight) << "the release during the pause counted";
    EXPECT_FALSE(kit.hero->isMoveLeft) << "the press during the pause did not";
    kit.Seconds(0.5);
    EXPECT_NEAR(kit.Velocity().x, 0, Eps);
}

TEST(PlayerRun, AutoRunStartsRightAtSixAndTheRightButtonsReleaseStopsIt) {
    HeroKitOptions o;
    o.autoRun = true;
    HeroKit kit(o);
    kit.Frames(10);
    EXPECT_FLOAT_EQ(kit.hero->speed, 6);
    EXPECT_FLOAT_EQ(kit.Velocity().x, 6);
    kit.Tap(Control::TouchRight);
    kit.Seconds(0.2);
    EXPECT_NEAR(kit.Velocity().x, 0, Eps);
    // The second look, half a second later, shows that auto-run does not start him again after the
    // stop.
    kit.Seconds(0.5);
    EXPECT_NEAR(kit.Velocity().x, 0, Eps);
}

TEST(PlayerRun, LandingAfterATenthOfASecondInTheAirRaisesDustWhereTheHeroLands) {
    HeroKit kit;
    kit.Frames(5);
    // The spot is away from his start at x = 0, so the dust found near x = 3 later must have been
    // moved to where he landed.
    kit.PlaceHero({3, 2});
    kit.Frames(2);
    // The flag is armed while he is in the air and spent on landing, so it has to be seen set
    // before the landing is awaited.
    EXPECT_TRUE(kit.RunUntil([&] { return kit.hero->isMovingPlatform; }, 1));
    ASSERT_TRUE(kit.RunUntil([&] { return kit.hero->isGround1; }, 2));
    // Re-arming waits still running from the last tenth of a second in the air replay the burst
    // until they are spent.
    kit.Seconds(0.15);
    EXPECT_FALSE(kit.hero->isMovingPlatform);
    EXPECT_TRUE(kit.dust->IsPlaying());
    EXPECT_NEAR(kit.dust->GetTransform().Position().x, 3, 0.01f);
    EXPECT_NEAR(kit.dust->GetTransform().Position().y, kit.HeroPosition().y, 0.01f);
}

// Time standing still in the air (a pause, an advert) keeps one re-arming wait, not one per frame;
// once time runs again the dust re-arms and plays on landing as before.
TEST(PlayerRun, APauseInTheAirKeepsOneReArmingWaitAndTheDustStillPlaysOnLanding) {
    HeroKit kit;
    kit.Frames(5);
    kit.PlaceHero({3, 4});
    kit.Frames(2);
    ASSERT_TRUE(kit.Airborne());
    engine::Time& time = kit.engine->Context().time;
    time.timeScale = 0;
    kit.Frames(600);
    EXPECT_TRUE(kit.Airborne());
    EXPECT_EQ(kit.scene->Tasks().RunningCount(kit.hero), 1);
    EXPECT_LE(kit.scene->Tasks().Size(), 2u) << "nothing else in this rig waits";
    time.timeScale = 1;
    kit.Frames(3);
    EXPECT_LE(kit.scene->Tasks().RunningCount(kit.hero), 1);
    EXPECT_TRUE(kit.RunUntil([&] { return kit.hero->isMovingPlatform; }, 1));
    ASSERT_TRUE(kit.RunUntil([&] { return kit.hero->isGround1; }, 2));
    kit.Frames(1);
    EXPECT_TRUE(kit.dust->IsPlaying());
}

TEST(PlayerRun, AnimatorFollowsSpeedGroundAndCling) {
    HeroKit kit;
    kit.Frames(5);
    kit.Press(Control::TouchLeft);
    kit.Frames(5);
    EXPECT_FLOAT_EQ(kit.animator->GetFloat("speed"), 5);
    EXPECT_TRUE(kit.animator->GetBool("isJump")); // set to "on the ground"
    kit.Tap(Control::TouchJump);
    LeaveGround(kit);
    kit.Frames(1);
    EXPECT_FALSE(kit.animator->GetBool("isJump"));
    EXPECT_FALSE(kit.animator->GetBool("isCling"));
}

TEST(PlayerFire, FireButtonAndSpaceShowTheShotPoseForTwoTenthsSpaceOnlyWhileAlive) {
    for (Control c : {Control::TouchFire, Control::KeySpace}) {
        for (bool dead : {false, true}) {
            SCOPED_TRACE(std::string(engine::ControlName(c)) + (dead ? " dead" : " alive"));
            HeroKit kit;
            kit.Frames(5);
            if (dead) {
                kit.hero->IsDead(true);
            }
            kit.Press(c);
            kit.Frames(1);
            // Dead and on Space is the one pair of the four that must not fire; the touch button
            // shows the pose even then.
            const bool fires = !(dead && c == Control::KeySpace);
            EXPECT_EQ(kit.animator->GetBool("isFire"), fires);
            EXPECT_EQ(kit.hero->IsActive(), fires);
            kit.Release(c);
            // The pose lasts two tenths of a second, so 0.25 s is enough for it to end.
            kit.Seconds(0.25);
            EXPECT_FALSE(kit.animator->GetBool("isFire"));
        }
    }
}

namespace {

// After a win the hero is frozen (kinematic, no velocity) until the scene is left, even with a
// direction or auto-run still held: a kinematic body carrying a velocity would pass through walls.
TEST(PlayerWin, AWonHeroStaysFrozenWhileADirectionIsHeld) {
    HeroKit kit;
    kit.Frames(30);
    kit.Press(engine::Control::KeyRight);
    kit.Frames(10);
    // He has to be running before the win, or an unchanged position afterwards would prove
    // nothing.
    ASSERT_GT(kit.hero->playerRigid->Velocity().x, 0);
    kit.control->WinGame();
    // The position is read before another frame is stepped, so even a single frame of movement
    // after the win would count. The right key stays held from here to the end, also during the
    // jump tap.
    float x = kit.hero->GetTransform().Position().x;
    kit.Seconds(1);
    EXPECT_NEAR(kit.hero->GetTransform().Position().x, x, 1e-4);
    EXPECT_EQ(kit.hero->playerRigid->Velocity().x, 0);
    kit.Tap(engine::Control::KeyUp);
    kit.Frames(10);
    EXPECT_EQ(kit.hero->playerRigid->Velocity().y, 0) << "no jump either";
}

} // namespace
