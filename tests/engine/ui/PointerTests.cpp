/*
 * Follows a finger from a window point to a click: the mapping through the letterbox, the choice
 * of the widget that takes the press, and the rules for when lifting makes a click. Tests mostly
 * use the fixture's Down, Move and Up with logical coordinates, while scripted presses name a
 * button and need no position. What is under a point and whether a press is claimed can be read at
 * once, but a click is passed on through Input, so a Frame() has to run before the click counts
 * are read.
 */
#include "UiTestKit.hpp"

namespace engine::uitest {
namespace {

struct WindowCase {
    const char* name;
    int width, height;
    ScreenRect viewport;
    Vec2 inBar; // a window point outside the canvas, or (-1, -1) for none
};

using UiPointer = UiFixture;

TEST_F(UiPointer, PressesMapThroughTheLetterboxOfAnyWindowShape) {
    // The scale is the smaller of width / 1280 and height / 720, and the rest is split into two
    // bars. For 1024 by 768 that is 0.8, so the canvas is 1024 by 576 and (768 - 576) / 2 = 96
    // from the top. For 1001 by 333 the scale is 0.4625, the width 592 and the left bar 204.5,
    // which is expected as 204.
    const WindowCase cases[] = {
        {"16:9 at logical size", 1280, 720, {0, 0, 1280, 720}, {-1, -1}},
        {"16:9 larger", 1920, 1080, {0, 0, 1920, 1080}, {-1, -1}},
        {"4:3", 1024, 768, {0, 96, 1024, 576}, {500, 40}},
        {"21:9", 2560, 1080, {320, 0, 1920, 1080}, {100, 500}},
        {"odd size", 1001, 333, {204, 0, 592, 333}, {50, 300}},
    };
    GameObject& canvas = Canvas();
    Button(canvas, "Jump", {1100, 560, 120, 100});
    for (const WindowCase& c : cases) {
        ui.SetWindowSize(c.width, c.height);
        EXPECT_EQ(ui.Mapping().Viewport(), c.viewport) << c.name;
        // The viewport's far corner must come out as (1280, 720), which tests the scale and the
        // offset together.
        Vec2 corner =
            ui.Mapping().WindowToLogical({c.viewport.x + c.viewport.w, c.viewport.y + c.viewport.h});
        EXPECT_NEAR(corner.x, 1280, 1e-3) << c.name;
        EXPECT_NEAR(corner.y, 720, 1e-3) << c.name;

        // The button and the counts are shared by all cases, so each one starts from zero.
        clicks.clear();
        // The middle of the button: 1100 + 120 / 2 = 1160 and 560 + 100 / 2 = 610.
        Vec2 onButton = ui.Mapping().LogicalToWindow(Vec2{1160, 610});
        EXPECT_TRUE(ui.PointerDown(onButton.x, onButton.y)) << c.name;
        EXPECT_TRUE(ui.PointerUp(onButton.x, onButton.y)) << c.name;
        Frame();
        EXPECT_EQ(clicks["Jump"], 1) << c.name;

        if (c.inBar.x >= 0) {
            // A point in a bar maps outside the canvas: in the 4:3 case y = 40 gives (40 - 96) /
            // 0.8 = -70. Such a press is left unclaimed.
            Vec2 logical = ui.Mapping().WindowToLogical(c.inBar);
            EXPECT_FALSE(ScreenMapping::Canvas().Contains(logical)) << c.name;
            EXPECT_FALSE(ui.PointerDown(c.inBar.x, c.inBar.y, 2)) << c.name;
        }
    }
}

TEST_F(UiPointer, TheTopmostActiveButtonTakesThePress) {
    GameObject& high = Canvas(1, "High");
    GameObject& low = Canvas(0, "Low");
    // Under spans 0 to 200, Over 50 to 150 and Popup 0 to 60 on both axes, so (55, 55) lies in all
    // three and (100, 100) in the first two.
    UiButton& under = Button(low, "Under", {0, 0, 200, 200});
    UiButton& over = Button(low, "Over", {50, 50, 100, 100});
    UiButton& popup = Button(high, "Popup", {0, 0, 60, 60}); // created first, yet its canvas is higher

    EXPECT_EQ(ui.ButtonAt({100, 100}), &over) << "a later sibling lies above an earlier one";
    EXPECT_EQ(ui.ButtonAt({55, 55}), &popup) << "a higher canvas lies above";
    EXPECT_EQ(ui.ButtonAt({180, 180}), &under);
    EXPECT_EQ(ui.ButtonAt({300, 300}), nullptr);

    over.Object().SetActive(false);
    EXPECT_EQ(ui.ButtonAt({100, 100}), &under) << "an inactive button is not there";
    // Only the button component is switched off here. The image on the same object stays and still
    // takes the point, until the whole object is made inactive below.
    popup.SetEnabled(false);
    EXPECT_EQ(ui.ButtonAt({55, 55}), nullptr) << "without its button the picture still covers what is below";
    popup.Object().SetActive(false);
    EXPECT_EQ(ui.ButtonAt({55, 55}), &under);
}

TEST_F(UiPointer, ButtonsThatCannotBePressedAndPanelsStillCoverWhatIsBelow) {
    GameObject& canvas = Canvas();
    Button(canvas, "Level", {0, 0, 200, 200});
    // Covers the upper left quarter of Level. If a locked button let presses through, a tap on it
    // would start the level beneath.
    UiButton& locked = Button(canvas, "Locked", {0, 0, 100, 100});
    locked.interactable = false;
    Image(canvas, "Panel", {150, 150, 100, 100});
    GameObject& caption = scene->CreateObject("Caption", &canvas);
    auto* text = caption.AddComponent<UiText>();
    // With anchor and pivot at the top left, the text covers 100 to 150 across and 0 to 50 down,
    // which is over Level but clear of Locked and Panel.
    text->anchor = {0, 0};
    text->pivot = {0, 0};
    text->position = {100, 0};
    text->size = {50, 50};

    EXPECT_EQ(ui.ButtonAt({50, 50}), nullptr);
    EXPECT_TRUE(Down({50, 50})) << "the press is taken even though nothing is clicked";
    Up({50, 50});
    EXPECT_EQ(ui.ButtonAt({160, 160}), nullptr) << "a panel image stops presses";
    // (120, 120) has nothing but Level under it, so equal results mean the text at (120, 20) was
    // ignored.
    EXPECT_EQ(ui.ButtonAt({120, 20}), ui.ButtonAt({120, 120})) << "text lets presses through";
    Frame();
    EXPECT_EQ(clicks["Level"], 0);
    EXPECT_EQ(clicks["Locked"], 0);
}

TEST_F(UiPointer, APressOnAPictureInsideAButtonPressesTheButton) {
    GameObject& canvas = Canvas();
    UiButton& level = Button(canvas, "Level 7", {100, 100, 120, 120});
    // The star lies at (110, 180) on the canvas, since its position counts from its parent's
    // corner, so the tap hits the star first. It has no button of its own and the press goes to
    // the parent that has one.
    Image(level.Object(), "star1", {10, 80, 30, 30});
    Tap({120, 190});
    EXPECT_EQ(clicks["Level 7"], 1);
}

TEST_F(UiPointer, AClickNeedsTheFingerLiftedOnTheButtonItWentDownOn) {
    GameObject& canvas = Canvas();
    UiButton& a = Button(canvas, "A", {0, 0, 100, 100});
    Button(canvas, "B", {200, 0, 100, 100});
    std::vector<std::string> events;
    a.AddPressListener([&] { events.push_back("press"); });
    a.AddReleaseListener([&] { events.push_back("release"); });
    a.AddClickListener([&] { events.push_back("click"); });

    EXPECT_TRUE(Down({50, 50}));
    Frame();
    EXPECT_EQ(events, std::vector<std::string>{"press"});
    EXPECT_TRUE(a.IsHeld());
    Move({250, 50});
    EXPECT_FALSE(a.IsHeld()) << "sliding off lets the picture go";
    Up({250, 50});
    Frame();
    // The release was given when the finger slid off; lifting it over B adds neither a second
    // release nor a click.
    EXPECT_EQ(events, (std::vector<std::string>{"press", "release"}));
    EXPECT_EQ(clicks["A"], 0);
    EXPECT_EQ(clicks["B"], 0) << "B never saw the finger go down";

    events.clear();
    // Leaving and coming back before the lift still counts as a click. All of it happens before
    // one Frame(), and the listeners hear a single press and a single release.
    Down({50, 50});
    Move({250, 50});
    Move({60, 60});
    Up({60, 60});
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"press", "release", "click"}));
}

TEST_F(UiPointer, FingersAreIndependentAndUnclaimedPressesGoToTheTouchButtons) {
    GameObject& canvas = Canvas();
    Button(canvas, "A", {0, 0, 100, 100});
    Button(canvas, "B", {200, 0, 100, 100});
    EXPECT_FALSE(Down({600, 600}, 1)) << "nothing there: the press belongs to the touch buttons";
    // A finger the UI did not claim when it went down is not claimed when it lifts either, and the
    // same id can be used again for a new press.
    EXPECT_FALSE(Up({600, 600}, 1));
    EXPECT_TRUE(Down({50, 50}, 1));
    EXPECT_TRUE(Down({250, 50}, 2));
    // The second finger lifts first, and each is still matched with the button it went down on.
    EXPECT_TRUE(Up({250, 50}, 2));
    EXPECT_TRUE(Up({50, 50}, 1));
    Frame();
    EXPECT_EQ(clicks["A"], 1);
    EXPECT_EQ(clicks["B"], 1);
}

TEST_F(UiPointer, AFingerClickGoesThroughTheInputSoARecordingHoldsIt) {
    GameObject& canvas = Canvas();
    Button(canvas, "Next Button", {0, 0, 100, 100});
    Tap({50, 50});
    // The click is stored as the button's name, the same form that PressButton uses, and is still
    // in the list after the frame that Tap ran.
    EXPECT_EQ(input.ButtonPresses(), std::vector<std::string>{"Next Button"});
    EXPECT_EQ(clicks["Next Button"], 1);
}

TEST_F(UiPointer, ScriptedPressClicksTheNamedButton) {
    GameObject& canvas = Canvas();
    UiButton& play = Button(canvas, "Play", {0, 0, 100, 100});
    std::vector<std::string> events;
    play.AddPressListener([&] { events.push_back("press"); });
    play.AddReleaseListener([&] { events.push_back("release"); });
    play.AddClickListener([&] { events.push_back("click"); });

    // One scripted press stands for a whole tap: the listeners hear all three events, in the order
    // a finger would cause them, within one frame.
    input.PressButton("Play");
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"press", "release", "click"}));
}

TEST_F(UiPointer, ScriptedPressPicksTheTopmostOfSameNamesAndRefusesWhatCannotBePressed) {
    GameObject& low = Canvas(0, "Low");
    GameObject& high = Canvas(1, "High");
    // The two buttons share a name, and clicks["Close"] would add them up, so each gets its own
    // counter.
    int lowClicks = 0;
    int highClicks = 0;
    Button(low, "Close", {0, 0, 10, 10}).AddClickListener([&] { ++lowClicks; });
    Button(high, "Close", {0, 0, 10, 10}).AddClickListener([&] { ++highClicks; });
    Button(low, "Locked", {0, 0, 10, 10}).interactable = false;
    UiButton& hidden = Button(low, "Hidden", {0, 0, 10, 10});
    hidden.Object().SetActive(false);
    // It has an image and a button but no canvas above it, so it is active and yet nowhere on the
    // screen.
    GameObject& loose = scene->CreateObject("Loose");
    loose.AddComponent<UiImage>();
    loose.AddComponent<UiButton>();

    // All five are queued for the same frame. A refused press must not stop the ones after it, and
    // each refusal logs its own reason.
    for (const char* name : {"Close", "Locked", "Hidden", "Nobody", "Loose"}) {
        input.PressButton(name);
    }
    Frame();
    EXPECT_EQ(highClicks, 1);
    EXPECT_EQ(lowClicks, 0);
    EXPECT_EQ(clicks["Locked"], 0);
    EXPECT_EQ(clicks["Hidden"], 0);
    EXPECT_TRUE(context.log.Contains("press 'Locked': the button is not interactable"));
    EXPECT_TRUE(context.log.Contains("press 'Hidden': no active button has that name"));
    EXPECT_TRUE(context.log.Contains("press 'Nobody': no active button has that name"));
    EXPECT_TRUE(context.log.Contains("press 'Loose': the button is on no active canvas"));
}

TEST_F(UiPointer, AButtonDisabledWhileHeldIsReleasedSafely) {
    GameObject& canvas = Canvas();
    Button(canvas, "Below", {0, 0, 300, 300});
    UiButton& a = Button(canvas, "A", {0, 0, 100, 100});
    Down({50, 50});
    // The button goes while finger 1 still holds it, so the reference must not be used after the
    // next frame. The later lift at (150, 150) is over Below, which did not see the press begin
    // and must not click.
    scene->Remove(a.Object());
    Frame(); // the removal happens at the end of this frame
    EXPECT_TRUE(Up({150, 150})) << "the finger stays the UI's until it lifts";
    Frame();
    EXPECT_EQ(clicks["Below"], 0);
}

} // namespace
} // namespace engine::uitest
