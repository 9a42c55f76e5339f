/*
 * Checks the frame model of Input. SetControl, PressButton and ReleaseAll only queue changes;
 * BeginFrame publishes them, and the queries then describe that one frame until the next call. The
 * tests go through the orders in which downs and ups can fall inside or across frames, and through
 * the separate rules for button presses. One test covers the mapping between controls and their
 * text names.
 */
#include "engine/input/Input.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The three answers are independent: held is the state at the end of the frame, while the edges
// tell what happened during it. A quick tap reads {false, true, true}.
struct Edges {
    bool held;
    bool wentDown;
    bool wentUp;
};

Edges Read(const Input& input, Control control) {
    return {input.Held(control), input.WentDown(control), input.WentUp(control)};
}

// Compares field by field, so that a failure shows which answer was wrong and for which control.
void ExpectEdges(const Input& input, Control control, Edges expected) {
    Edges actual = Read(input, control);
    EXPECT_EQ(actual.held, expected.held) << ControlName(control);
    EXPECT_EQ(actual.wentDown, expected.wentDown) << ControlName(control);
    EXPECT_EQ(actual.wentUp, expected.wentUp) << ControlName(control);
}

TEST(Control, NamesRoundTripAndUnknownNamesAreRejected) {
    for (Control control : AllControls) {
        EXPECT_EQ(ControlFromName(ControlName(control)), control);
    }
    EXPECT_EQ(ControlName(Control::TouchPause), "touch.pause");
    EXPECT_EQ(ControlName(Control::KeySpace), "key.space");
    EXPECT_EQ(ControlFromName("pad.jump"), Control::PadJump);
    // Lookup needs the whole name in exact case: an unknown key, a bare prefix, capitals and an
    // empty name all give no control.
    EXPECT_FALSE(ControlFromName("key.a"));
    EXPECT_FALSE(ControlFromName("pad"));
    EXPECT_FALSE(ControlFromName("Key.Left"));
    EXPECT_FALSE(ControlFromName(""));
}

TEST(Input, ChangesShowOnlyAfterBeginFrameAndEdgesLastOneFrame) {
    Input input;
    input.SetControl(Control::KeyLeft, true);
    ExpectEdges(input, Control::KeyLeft, {false, false, false});

    input.BeginFrame();
    ExpectEdges(input, Control::KeyLeft, {true, true, false});
    input.BeginFrame();
    ExpectEdges(input, Control::KeyLeft, {true, false, false});

    input.SetControl(Control::KeyLeft, false);
    input.BeginFrame();
    ExpectEdges(input, Control::KeyLeft, {false, false, true});
    input.BeginFrame();
    ExpectEdges(input, Control::KeyLeft, {false, false, false});
    ExpectEdges(input, Control::KeyRight, {false, false, false});
}

TEST(Input, RepeatedDownIsNotASecondPress) {
    Input input;
    input.SetControl(Control::KeyUp, true);
    input.BeginFrame();
    input.SetControl(Control::KeyUp, true);
    input.BeginFrame();
    ExpectEdges(input, Control::KeyUp, {true, false, false});
}

TEST(Input, PressAndReleaseInsideOneFrameShowBothEdges) {
    Input input;
    input.SetControl(Control::TouchJump, true);
    input.SetControl(Control::TouchJump, false);
    input.BeginFrame();
    // Both edges survive although the control ends released; otherwise a tap shorter than a frame
    // would be lost.
    ExpectEdges(input, Control::TouchJump, {false, true, true});
    input.BeginFrame();
    ExpectEdges(input, Control::TouchJump, {false, false, false});
}

TEST(Input, ReleaseAndPressAgainInsideOneFrameStaysHeldWithBothEdges) {
    Input input;
    input.SetControl(Control::KeyRight, true);
    input.BeginFrame();
    input.SetControl(Control::KeyRight, false);
    input.SetControl(Control::KeyRight, true);
    input.BeginFrame();
    ExpectEdges(input, Control::KeyRight, {true, true, true});
}

TEST(Input, ReleaseAllLetsGoOfEveryHeldControl) {
    Input input;
    input.SetControl(Control::KeyLeft, true);
    input.SetControl(Control::TouchFire, true);
    input.BeginFrame();
    // The release is queued like any other change, so the up edges appear after the next
    // BeginFrame. KeyRight was not held and gets no edge.
    input.ReleaseAll();
    input.BeginFrame();
    ExpectEdges(input, Control::KeyLeft, {false, false, true});
    ExpectEdges(input, Control::TouchFire, {false, false, true});
    ExpectEdges(input, Control::KeyRight, {false, false, false});
}

TEST(Input, ButtonPressesBelongToTheNextFrameAndAreTakenOnce) {
    Input input;
    input.PressButton("Play Button");
    // The press is still queued, so there is nothing to take yet.
    EXPECT_TRUE(input.TakeButtonPresses().empty());

    input.BeginFrame();
    input.PressButton("Shop Button"); // arrives during this frame, so belongs to the next
    EXPECT_EQ(input.TakeButtonPresses(), std::vector<std::string>{"Play Button"});
    EXPECT_TRUE(input.TakeButtonPresses().empty());
    // Taking empties only what TakeButtonPresses returns; ButtonPresses keeps the frame's list for
    // readers such as a recorder.
    EXPECT_EQ(input.ButtonPresses(), std::vector<std::string>{"Play Button"});

    input.BeginFrame();
    EXPECT_EQ(input.ButtonPresses(), std::vector<std::string>{"Shop Button"});
    input.BeginFrame();
    EXPECT_TRUE(input.TakeButtonPresses().empty()) << "an untaken press must not linger";
}

} // namespace
} // namespace engine
