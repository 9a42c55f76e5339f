/*
 * Feeds hand-built SDL events to an SdlInputSource and reads the outcome from the Input it drives,
 * without opening a window or a device. Keys and pads become controls directly, while fingers and
 * the mouse act through the TouchButtons, which end in the same Input. Nothing handled is visible
 * before BeginFrame, so the tests repeat the steps Handle, BeginFrame, query. Window events matter
 * too: a resize changes how fingers are scaled, and losing focus raises a flag and releases what
 * was held.
 */
#include "engine/input/SdlInputSource.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

// Keys are identified by scancode, the physical position, not by keycode. Modifiers are left to
// the caller, as the Alt+Enter case does.
SDL_Event Key(Uint32 type, SDL_Scancode scancode, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = scancode;
    event.key.repeat = repeat;
    return event;
}

// SDL reports finger positions as fractions of the window, 0 to 1, unlike the mouse, which uses
// window coordinates.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// The which argument tells a real mouse from SDL_TOUCH_MOUSEID, the id SDL gives to mouse events
// it makes up from touches.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.which = which;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// The button mask in motion.state is not filled in, so a drag has to be recognized from the
// button-down handled before it.
SDL_Event MouseMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// For a size change data1 and data2 are the new width and height; the focus events leave them at
// 0.
SDL_Event Window(Uint8 what, int data1 = 0, int data2 = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

SDL_Event PadButton(Uint32 type, SDL_JoystickID pad, Uint8 button) {
    SDL_Event event{};
    event.type = type;
    event.cbutton.which = pad;
    event.cbutton.button = button;
    return event;
}

// Stick values run from -32768 to 32767, with left and up negative.
SDL_Event PadAxis(SDL_JoystickID pad, Uint8 axis, Sint16 value) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.which = pad;
    event.caxis.axis = axis;
    event.caxis.value = value;
    return event;
}

// For a removal SDL puts the instance id in which, the same id the button and axis events carry,
// so it can be matched to what that pad held.
SDL_Event PadRemoved(SDL_JoystickID pad) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERDEVICEREMOVED;
    event.cdevice.which = pad;
    return event;
}

class SdlInputSourceTest : public ::testing::Test {
protected:
    SdlInputSourceTest() {
        // Rectangles are x, y, width, height. In the 800 by 400 window, left covers x 0 to 100 and
        // jump x 700 to 800, both from y 300 to the bottom edge.
        touch.Add("left", Control::TouchLeft, {0, 300, 100, 100});
        touch.Add("jump", Control::TouchJump, {700, 300, 100, 100});
    }

    // The order of these members matters: touch is built from input, and source from both.
    Input input;
    TouchButtons touch{input};
    SdlInputSource source{input, touch, 800, 400};
};

TEST_F(SdlInputSourceTest, ArrowsAndSpaceDriveTheKeysAndRepeatsAreIgnored) {
    source.Handle(Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT));
    source.Handle(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
    source.Handle(Key(SDL_KEYDOWN, SDL_SCANCODE_A));
    input.BeginFrame();
    EXPECT_TRUE(input.Held(Control::KeyLeft));
    EXPECT_TRUE(input.WentDown(Control::KeySpace));

    // SDL repeats the key-down while a key is held; counted as a press, it would make a held key
    // fire again and again.
    source.Handle(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, 1));
    source.Handle(Key(SDL_KEYUP, SDL_SCANCODE_LEFT));
    source.Handle(Key(SDL_KEYDOWN, SDL_SCANCODE_UP));
    source.Handle(Key(SDL_KEYUP, SDL_SCANCODE_UP));
    input.BeginFrame();
    EXPECT_FALSE(input.WentDown(Control::KeySpace));
    EXPECT_TRUE(input.WentUp(Control::KeyLeft));
    EXPECT_TRUE(input.WentDown(Control::KeyUp));
    EXPECT_TRUE(input.WentUp(Control::KeyUp));
}

TEST_F(SdlInputSourceTest, MenuKeysAndFullScreenKeys) {
    int toggles = 0;
    source.OnToggleFullscreen([&] { ++toggles; });
    source.Handle(Key(SDL_KEYDOWN, SDL_SCANCODE_DOWN));
    // The keypad's Enter drives the same control as the main one.
    source.Handle(Key(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER));
    source.Handle(Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
    input.BeginFrame();
    EXPECT_TRUE(input.WentDown(Control::KeyDown));
    EXPECT_TRUE(input.WentDown(Control::KeyEnter));
    EXPECT_TRUE(input.WentDown(Control::KeyEscape));
    // Lets go of KeyEnter first. If it were still held, the last check would pass even if
    // Alt+Enter did press it.
    source.Handle(Key(SDL_KEYUP, SDL_SCANCODE_KP_ENTER));
    EXPECT_EQ(toggles, 0);

    source.Handle(Key(SDL_KEYDOWN, SDL_SCANCODE_F11));
    source.Handle(Key(SDL_KEYUP, SDL_SCANCODE_F11));
    SDL_Event altEnter = Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
    altEnter.key.keysym.mod = KMOD_LALT;
    source.Handle(altEnter);
    source.Handle(Key(SDL_KEYDOWN, SDL_SCANCODE_F11, 1)); // held: no more toggles
    input.BeginFrame();
    // One toggle from F11 and one from Alt+Enter; the key-up and the repeat add none.
    EXPECT_EQ(toggles, 2);
    EXPECT_FALSE(input.WentDown(Control::KeyEnter)) << "Alt+Enter is not also a menu press";
}

TEST_F(SdlInputSourceTest, PadButtonsMapToThePlayersControls) {
    struct Case {
        Uint8 button;
        Control control;
    };
    for (Case c :
         {Case{SDL_CONTROLLER_BUTTON_DPAD_LEFT, Control::PadLeft},
          Case{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Control::PadRight},
          Case{SDL_CONTROLLER_BUTTON_DPAD_UP, Control::PadUp},
          Case{SDL_CONTROLLER_BUTTON_DPAD_DOWN, Control::PadDown},
          Case{SDL_CONTROLLER_BUTTON_A, Control::PadJump}, Case{SDL_CONTROLLER_BUTTON_X, Control::PadFire},
          Case{SDL_CONTROLLER_BUTTON_B, Control::PadBack},
          Case{SDL_CONTROLLER_BUTTON_START, Control::PadStart}}) {
        SCOPED_TRACE(ControlName(c.control));
        source.Handle(PadButton(SDL_CONTROLLERBUTTONDOWN, 1, c.button));
        input.BeginFrame();
        EXPECT_TRUE(input.WentDown(c.control));
        source.Handle(PadButton(SDL_CONTROLLERBUTTONUP, 1, c.button));
        input.BeginFrame();
        EXPECT_TRUE(input.WentUp(c.control));
    }
    // The loop released every control it pressed, so anything held now could come only from this
    // unmapped button.
    source.Handle(PadButton(SDL_CONTROLLERBUTTONDOWN, 1, SDL_CONTROLLER_BUTTON_GUIDE));
    input.BeginFrame();
    for (Control control : AllControls) {
        EXPECT_FALSE(input.Held(control)) << ControlName(control);
    }
}

TEST_F(SdlInputSourceTest, SeveralPadsActAsOneAndAnUnpluggedPadLetsGoOfWhatItHeld) {
    source.Handle(PadButton(SDL_CONTROLLERBUTTONDOWN, 1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
    source.Handle(PadButton(SDL_CONTROLLERBUTTONDOWN, 2, SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
    source.Handle(PadButton(SDL_CONTROLLERBUTTONDOWN, 2, SDL_CONTROLLER_BUTTON_A));
    input.BeginFrame();
    ASSERT_TRUE(input.Held(Control::PadRight));

    source.Handle(PadButton(SDL_CONTROLLERBUTTONUP, 1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
    input.BeginFrame();
    EXPECT_TRUE(input.Held(Control::PadRight)) << "the second pad still holds it";
    EXPECT_FALSE(input.WentUp(Control::PadRight));

    // An unplugged pad sends no button-up for what it held. Pad 2 was the last one holding right
    // and the only one holding jump, so both are released here.
    source.Handle(PadRemoved(2));
    input.BeginFrame();
    EXPECT_TRUE(input.WentUp(Control::PadRight));
    EXPECT_TRUE(input.WentUp(Control::PadJump));
    source.Handle(PadRemoved(2)); // a second removal of the same pad changes nothing
    // A late button-up from the removed pad must do no harm either.
    source.Handle(PadButton(SDL_CONTROLLERBUTTONUP, 2, SDL_CONTROLLER_BUTTON_A));
    input.BeginFrame();
    EXPECT_FALSE(input.Held(Control::PadJump));
}

TEST_F(SdlInputSourceTest, TheLeftStickSteersWithAMarginAgainstFlicker) {
    struct Step {
        Uint8 axis;
        Sint16 value;
        Control control;
        bool held;
    };
    // The steps build on each other, as the stick keeps its state from row to row. Pushing needs
    // more than 8000 and at most 20000, while letting go happens below 12000 and no lower than
    // 5000. With a single limit, a thumb trembling around it would switch the control on and off.
    const Step steps[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 8000, Control::PadRight, false}, // a resting thumb
        {SDL_CONTROLLER_AXIS_LEFTX, 20000, Control::PadRight, true}, // pushed
        {SDL_CONTROLLER_AXIS_LEFTX, 12000, Control::PadRight, true}, // eased, still held
        {SDL_CONTROLLER_AXIS_LEFTX, 5000, Control::PadRight, false}, // let go
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, Control::PadLeft, true}, // full left
        {SDL_CONTROLLER_AXIS_LEFTY, -20000, Control::PadUp, true},   // up
        {SDL_CONTROLLER_AXIS_LEFTY, 20000, Control::PadDown, true},  // straight to down
        {SDL_CONTROLLER_AXIS_LEFTY, 20000, Control::PadUp, false},
        {SDL_CONTROLLER_AXIS_RIGHTX, 30000, Control::PadRight, false}, // the right stick does nothing
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.axis) + " at " + std::to_string(s.value));
        source.Handle(PadAxis(4, s.axis, s.value));
        input.BeginFrame();
        EXPECT_EQ(input.Held(s.control), s.held) << ControlName(s.control);
    }
}

TEST_F(SdlInputSourceTest, FingersAreScaledFromNormalizedToWindowCoordinates) {
    // 0.9 of 800 is 720 and 0.9 of 400 is 360, inside the jump button.
    source.Handle(Finger(SDL_FINGERDOWN, 3, 0.9f, 0.9f)); // (720, 360)
    input.BeginFrame();
    EXPECT_TRUE(input.Held(Control::TouchJump));

    // The same finger slides from one button to the other without lifting, so a single motion
    // releases jump and presses left.
    source.Handle(Finger(SDL_FINGERMOTION, 3, 0.05f, 0.9f)); // (40, 360)
    input.BeginFrame();
    EXPECT_FALSE(input.Held(Control::TouchJump));
    EXPECT_TRUE(input.Held(Control::TouchLeft));

    source.Handle(Finger(SDL_FINGERUP, 3, 0.05f, 0.9f));
    input.BeginFrame();
    EXPECT_FALSE(input.Held(Control::TouchLeft));
}

TEST_F(SdlInputSourceTest, ResizeRescalesFingersAndTellsTheLayout) {
    int seenWidth = 0;
    // This callback only notes the width and leaves the button rectangles where they were, so the
    // finger below still aims at jump's old place.
    source.OnResize([&](int width, int) { seenWidth = width; });
    source.Handle(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 1600, 800));
    EXPECT_EQ(seenWidth, 1600);
    // 0.45 of 1600 is 720 and 0.45 of 800 is 360. At the old size the same finger would land at
    // (360, 180), outside both buttons.
    source.Handle(Finger(SDL_FINGERDOWN, 1, 0.45f, 0.45f)); // (720, 360) only at the new size
    input.BeginFrame();
    EXPECT_TRUE(input.Held(Control::TouchJump));
}

TEST_F(SdlInputSourceTest, MouseDragActsAsAFingerButTouchEchoesDoNot) {
    // Moving without a pressed button is mere hovering and must not touch anything.
    source.Handle(MouseMotion(750, 350));
    input.BeginFrame();
    EXPECT_FALSE(input.Held(Control::TouchJump));

    source.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 750, 350));
    input.BeginFrame();
    EXPECT_TRUE(input.Held(Control::TouchJump));
    source.Handle(MouseMotion(50, 350));
    input.BeginFrame();
    EXPECT_TRUE(input.Held(Control::TouchLeft));
    source.Handle(MouseButton(SDL_MOUSEBUTTONUP, 50, 350));
    input.BeginFrame();
    EXPECT_FALSE(input.Held(Control::TouchLeft));

    // SDL sends such an event in addition to the finger event, so acting on it would count one
    // touch twice.
    source.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 750, 350, SDL_TOUCH_MOUSEID));
    input.BeginFrame();
    EXPECT_FALSE(input.Held(Control::TouchJump));
}

TEST_F(SdlInputSourceTest, LosingFocusOrGoingToTheBackgroundSetsTheFlagAndReleasesEverything) {
    struct Case {
        const char* what;
        SDL_Event event;
    };
    // Going to the background is an application event, not a window event, so the Window helper
    // cannot build it.
    SDL_Event background{};
    background.type = SDL_APP_WILLENTERBACKGROUND;
    for (const Case& c :
         {Case{"focus lost", Window(SDL_WINDOWEVENT_FOCUS_LOST)},
          Case{"minimized", Window(SDL_WINDOWEVENT_MINIMIZED)}, Case{"background", background}}) {
        SCOPED_TRACE(c.what);
        source.Handle(Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT));
        source.Handle(Finger(SDL_FINGERDOWN, 1, 0.9f, 0.9f));
        input.BeginFrame();
        // From the second round on this also proves that ClearFocusLost reset the flag.
        ASSERT_FALSE(source.FocusLost());

        source.Handle(c.event);
        EXPECT_TRUE(source.FocusLost());
        input.BeginFrame();
        EXPECT_FALSE(input.Held(Control::KeyRight));
        EXPECT_FALSE(input.Held(Control::TouchJump));
        // The finger itself is forgotten, not only its button, so finger 1 can go down afresh in
        // the next round.
        EXPECT_EQ(touch.FingerCount(), 0u);
        source.ClearFocusLost();
    }
}

} // namespace
} // namespace engine
