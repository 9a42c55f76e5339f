#include "TempFolder.hpp"
#include "engine/app/Engine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/input/Input.hpp"
#include "engine/store/PlayerSettings.hpp"
#include "engine/ui/PlayerSettingsApply.hpp"
#include "engine/ui/ScreenMapping.hpp"
#include "engine/ui/TouchButtonWidget.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiCanvas.hpp"
#include "engine/ui/UiSystem.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <unistd.h>

using namespace engine;

namespace {

SDL_Event Resized(int width, int height) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = width;
    e.window.data2 = height;
    return e;
}

// Serves for both press and release, as SDL uses the same button structure for the two. Mouse
// positions are whole pixels, so the fraction is cut off.
SDL_Event Mouse(Uint32 type, Vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(at.x);
    e.button.y = static_cast<int>(at.y);
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, hence the division. The id is
// the same for down and up, so that the release belongs to the press.
SDL_Event Finger(Uint32 type, Vec2 at, int width, int height) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 7;
    e.tfinger.x = at.x / static_cast<float>(width);
    e.tfinger.y = at.y / static_cast<float>(height);
    return e;
}

struct WindowCase {
    const char* name;
    int width, height;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.name << " " << c.width << "x" << c.height;
}

// A window-sized engine with one menu button and one touch button on the canvas; presses are sent
// as the window system sends them, in window pixels of the resized window.
class WindowResize : public ::testing::TestWithParam<WindowCase> {
protected:
    // Must agree with the layout built in the constructor: half of 1280x720, where the centred
    // anchor and pivot put the menu button.
    static constexpr Vec2 ButtonCentre{640, 360};    // logical pixels
    static constexpr Vec2 TouchLeftCentre{100, 620}; // logical pixels

    WindowResize() {
        EngineOptions o;
        o.headless = true;
        o.dataDir = dataDir;
        std::filesystem::create_directories(dataDir);
        engine = std::make_unique<Engine>(o);
        engine->Context().log.SetEchoLevel(Log::Level::Error);
        Scene& scene = engine->NewScene("Menu");
        GameObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<UiCanvas>();
        auto* button = scene.CreateObject("Play", &canvas).AddComponent<UiImage>();
        // With anchor and pivot both at the middle and no position set, the button is centred on
        // ButtonCentre.
        button->anchor = button->pivot = {0.5f, 0.5f};
        button->size = {200, 100};
        button->Object().AddComponent<UiButton>()->AddClickListener([this] { ++clicks; });
        auto* left = scene.CreateObject("Left", &canvas).AddComponent<TouchButtonWidget>();
        left->control = "touch.left";
        left->anchor = left->pivot = {0, 0};
        // The position is that of the top left corner, half of the 120 size away from the centre:
        // (40, 560).
        left->position = {TouchLeftCentre.x - 60, TouchLeftCentre.y - 60};
        left->size = {120, 120};
        engine->RunFrame();
    }
    // Shuts the engine down while its data folder still exists.
    ~WindowResize() override { engine.reset(); }

    TempFolder folder{"resize"};
    // Initialised from folder, so it has to stay declared after it.
    std::filesystem::path dataDir = folder.Path();
    std::unique_ptr<Engine> engine;
    int clicks = 0;
};

TEST_P(WindowResize, MouseAndFingersPressWhereTheButtonsAreDrawn) {
    const WindowCase& c = GetParam();
    engine->HandleEvent(Resized(c.width, c.height));
    const ScreenMapping drawn(c.width, c.height); // the picture's letterbox in this window

    const Vec2 button = drawn.LogicalToWindow(ButtonCentre);
    engine->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, button));
    engine->HandleEvent(Mouse(SDL_MOUSEBUTTONUP, button));
    // Press and release arrive within one frame and must still count as exactly one click.
    engine->RunFrame();
    EXPECT_EQ(clicks, 1);

    const Vec2 left = drawn.LogicalToWindow(TouchLeftCentre);
    engine->HandleEvent(Finger(SDL_FINGERDOWN, left, c.width, c.height));
    engine->RunFrame();
    EXPECT_TRUE(engine->GetInput().Held(Control::TouchLeft));
    // The lift uses the same point and finger as the press, and the button has to let go in the
    // next frame.
    engine->HandleEvent(Finger(SDL_FINGERUP, left, c.width, c.height));
    engine->RunFrame();
    EXPECT_FALSE(engine->GetInput().Held(Control::TouchLeft));
}

// The left-handed layout at 150 % size: the left button's picture and its touch area both move to
// the bottom right, grown about the corner they hang from.
TEST_P(WindowResize, MirroredAndEnlargedTouchButtonsAnswerWhereTheyAreDrawn) {
    const WindowCase& c = GetParam();
    PlayerSettings settings;
    settings.leftHanded = true;
    settings.touchSize = 150;
    ApplyPlayerSettings(engine->Context(), settings);
    engine->HandleEvent(Resized(c.width, c.height));
    // Lets the new settings and window size take effect in a frame before anything is pressed.
    engine->RunFrame();
    const ScreenMapping drawn(c.width, c.height);
    // At 150 % the 120 button is 180 wide, so its half is 90. The margin of 40 is now kept from
    // the right edge, and the top stays at 560, which gives (1150, 650).
    const Vec2 mirroredCentre{1280 - 40 - 90, 560 + 90}; // logical pixels

    // Reads the state while the finger is down, then lifts it and runs another frame, so one press
    // can't leak into the next check.
    auto pressAt = [&](Vec2 logical) {
        const Vec2 at = drawn.LogicalToWindow(logical);
        engine->HandleEvent(Finger(SDL_FINGERDOWN, at, c.width, c.height));
        engine->RunFrame();
        bool held = engine->GetInput().Held(Control::TouchLeft);
        engine->HandleEvent(Finger(SDL_FINGERUP, at, c.width, c.height));
        engine->RunFrame();
        return held;
    };
    EXPECT_TRUE(pressAt(mirroredCentre));
    // This is (1065, 565), just inside the enlarged button, which starts at x 1060. At its plain
    // size it would start at 1120 and miss the finger.
    EXPECT_TRUE(pressAt({mirroredCentre.x - 85, mirroredCentre.y - 85})) << "the grown corner";
    EXPECT_FALSE(pressAt(TouchLeftCentre)) << "nothing is left at the old place";
}

INSTANTIATE_TEST_SUITE_P(Shapes, WindowResize,
                         ::testing::Values(WindowCase{"Larger16by9", 1920, 1080},
                                           WindowCase{"Smaller16by9", 640, 360},
                                           WindowCase{"Tall4by3", 1024, 768},
                                           WindowCase{"Wide21by9", 2560, 1080},
                                           WindowCase{"Phone720x1440OnItsSide", 1440, 720},
                                           WindowCase{"Phone1080x2340OnItsSide", 2340, 1080}),
                         [](const auto& param) { return std::string(param.param.name); });

// A phone held upright: the canvas would be a thin band, so a prompt to turn it covers the screen,
// takes every press and holds game time still; turned back, the game goes on where it stood.
class HeldUpright : public WindowResize {};

TEST_P(HeldUpright, APromptToTurnThePhoneHoldsTheGameUntilItIsTurnedBack) {
    const WindowCase& c = GetParam();
    engine->HandleEvent(Resized(c.width, c.height));
    engine->RunFrame();
    ASSERT_TRUE(engine->Ui()->TurnPromptShowing());
    const ScreenMapping drawn(c.width, c.height);
    const double before = engine->Context().time.time;
    const Vec2 button = drawn.LogicalToWindow(ButtonCentre);
    engine->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, button));
    engine->HandleEvent(Mouse(SDL_MOUSEBUTTONUP, button));
    const Vec2 left = drawn.LogicalToWindow(TouchLeftCentre);
    engine->HandleEvent(Finger(SDL_FINGERDOWN, left, c.width, c.height));
    engine->RunFrames(30);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(engine->GetInput().Held(Control::TouchLeft));
    EXPECT_EQ(engine->Context().time.time, before) << "game time stands still";
    engine->HandleEvent(Finger(SDL_FINGERUP, left, c.width, c.height));

    engine->HandleEvent(Resized(c.height, c.width));
    engine->RunFrame();
    EXPECT_FALSE(engine->Ui()->TurnPromptShowing());
    EXPECT_GT(engine->Context().time.time, before);
    const Vec2 turned = ScreenMapping(c.height, c.width).LogicalToWindow(ButtonCentre);
    engine->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, turned));
    engine->HandleEvent(Mouse(SDL_MOUSEBUTTONUP, turned));
    engine->RunFrame();
    EXPECT_EQ(clicks, 1);
}

INSTANTIATE_TEST_SUITE_P(Phones, HeldUpright,
                         ::testing::Values(WindowCase{"Phone720x1440", 720, 1440},
                                           WindowCase{"Phone1080x2340", 1080, 2340}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
