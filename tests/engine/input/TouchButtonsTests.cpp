/*
 * Drives TouchButtons with finger positions and reads the outcome from the Input it was given.
 * Finger calls change which buttons are pressed, and the next BeginFrame turns that into Held,
 * WentDown and WentUp, so the tests call Frame between touching and checking Input. A finger keeps
 * its number from FingerDown to FingerUp, wherever it slides in between.
 */
#include "engine/input/TouchButtons.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Bottom-left direction pair, bottom-right jump, as laid out on a 800x450 screen.
class TouchButtonsTest : public ::testing::Test {
protected:
    TouchButtonsTest() {
        // Areas are x, y, width and height, so left covers x 0 to 100 and right continues from 100
        // to 200.
        touch.Add("left", Control::TouchLeft, {0, 350, 100, 100});
        touch.Add("right", Control::TouchRight, {100, 350, 100, 100});
        touch.Add("jump", Control::TouchJump, {700, 350, 100, 100});
    }

    void Frame() { input.BeginFrame(); }

    // Must stay declared before touch, which is constructed from it.
    Input input;
    TouchButtons touch{input};
};

TEST_F(TouchButtonsTest, FingerOnAButtonHoldsItsControlUntilLifted) {
    touch.FingerDown(1, 50, 400);
    Frame();
    EXPECT_TRUE(input.Held(Control::TouchLeft));
    EXPECT_TRUE(input.WentDown(Control::TouchLeft));
    EXPECT_TRUE(touch.IsPressed("left"));
    EXPECT_FALSE(input.Held(Control::TouchRight));

    touch.FingerUp(1);
    Frame();
    EXPECT_FALSE(input.Held(Control::TouchLeft));
    EXPECT_TRUE(input.WentUp(Control::TouchLeft));
    EXPECT_EQ(touch.FingerCount(), 0u);
}

TEST_F(TouchButtonsTest, SeveralFingersHoldSeveralButtons) {
    touch.FingerDown(1, 150, 400);
    touch.FingerDown(2, 750, 400);
    Frame();
    EXPECT_TRUE(input.Held(Control::TouchRight));
    EXPECT_TRUE(input.Held(Control::TouchJump));

    touch.FingerUp(2);
    Frame();
    EXPECT_TRUE(input.Held(Control::TouchRight));
    EXPECT_FALSE(input.Held(Control::TouchJump));
}

TEST_F(TouchButtonsTest, ButtonStaysHeldWhileAnyFingerIsOnIt) {
    // Both points, x 20 and x 80, lie in the left button, so lifting one finger leaves the control
    // held by the other.
    touch.FingerDown(1, 20, 400);
    touch.FingerDown(2, 80, 420);
    touch.FingerUp(1);
    Frame();
    EXPECT_TRUE(input.Held(Control::TouchLeft));
    touch.FingerUp(2);
    Frame();
    EXPECT_FALSE(input.Held(Control::TouchLeft));
}

TEST_F(TouchButtonsTest, SlidingOntoTheOtherDirectionReleasesTheFirstAndPressesTheSecond) {
    touch.FingerDown(1, 50, 400);
    Frame();
    touch.FingerMove(1, 90, 400);
    Frame();
    EXPECT_TRUE(input.Held(Control::TouchLeft)) << "moving within a button changes nothing";
    EXPECT_FALSE(input.WentDown(Control::TouchLeft));

    // x 150 is past the shared edge at 100; this one move has to show as a release and a press in
    // the same frame.
    touch.FingerMove(1, 150, 400);
    Frame();
    EXPECT_FALSE(input.Held(Control::TouchLeft));
    EXPECT_TRUE(input.WentUp(Control::TouchLeft));
    EXPECT_TRUE(input.Held(Control::TouchRight));
    EXPECT_TRUE(input.WentDown(Control::TouchRight));
}

TEST_F(TouchButtonsTest, SlidingOffEveryButtonReleasesAndSlidingBackPressesAgain) {
    touch.FingerDown(1, 150, 400);
    // Down and off again with no frame in between, so the next frame must not report a hold. The
    // finger still counts because it has not been lifted.
    touch.FingerMove(1, 400, 200);
    Frame();
    EXPECT_FALSE(input.Held(Control::TouchRight));
    EXPECT_EQ(touch.FingerCount(), 1u);

    touch.FingerMove(1, 150, 400);
    Frame();
    EXPECT_TRUE(input.Held(Control::TouchRight));
}

TEST_F(TouchButtonsTest, FingerLandingBesideTheButtonsPressesWhenItSlidesOn) {
    touch.FingerDown(1, 400, 400);
    Frame();
    EXPECT_FALSE(input.Held(Control::TouchLeft));
    touch.FingerMove(1, 50, 400);
    Frame();
    EXPECT_TRUE(input.Held(Control::TouchLeft));
}

TEST_F(TouchButtonsTest, MouseIsOneMoreFingerAndHoveringPressesNothing) {
    // No FingerDown came first, so this move must be ignored even though it lies over the jump
    // button.
    touch.FingerMove(TouchButtons::MouseFinger, 750, 400);
    Frame();
    EXPECT_FALSE(input.Held(Control::TouchJump));

    touch.FingerDown(1, 50, 400);
    touch.FingerDown(TouchButtons::MouseFinger, 750, 400);
    Frame();
    EXPECT_TRUE(input.Held(Control::TouchLeft));
    EXPECT_TRUE(input.Held(Control::TouchJump));

    touch.FingerUp(TouchButtons::MouseFinger);
    Frame();
    EXPECT_TRUE(input.Held(Control::TouchLeft));
    EXPECT_FALSE(input.Held(Control::TouchJump));
}

TEST_F(TouchButtonsTest, TwoButtonsOfOneControlHandOverWithoutARelease) {
    touch.Add("jump too", Control::TouchJump, {600, 350, 100, 100});
    touch.FingerDown(1, 750, 400);
    Frame();
    // Crosses from the button starting at x 700 to its neighbour at 600. Both feed TouchJump, so
    // leaving one must not show as a release while the other takes over.
    touch.FingerMove(1, 650, 400);
    Frame();
    EXPECT_TRUE(input.Held(Control::TouchJump));
    EXPECT_FALSE(input.WentUp(Control::TouchJump));
}

TEST_F(TouchButtonsTest, ResizedAreaTakesEffectOnTheNextTouch) {
    ASSERT_TRUE(touch.SetArea("jump", {1100, 600, 180, 120}));
    EXPECT_FALSE(touch.SetArea("nothing", {}));
    // This point is inside the old jump area but outside the new one, which spans x 1100 to 1280
    // and y 600 to 720.
    touch.FingerDown(1, 750, 400);
    Frame();
    EXPECT_FALSE(input.Held(Control::TouchJump));
    touch.FingerDown(2, 1200, 650);
    Frame();
    EXPECT_TRUE(input.Held(Control::TouchJump));
}

TEST_F(TouchButtonsTest, ReleaseAllLiftsEveryFinger) {
    touch.FingerDown(1, 50, 400);
    touch.FingerDown(2, 750, 400);
    touch.ReleaseAll();
    Frame();
    EXPECT_FALSE(input.Held(Control::TouchLeft));
    EXPECT_FALSE(input.Held(Control::TouchJump));
    EXPECT_EQ(touch.FingerCount(), 0u);
}

} // namespace
} // namespace engine
