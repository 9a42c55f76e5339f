#include "UiTestKit.hpp"

namespace engine::uitest {
namespace {

// A menu of five buttons, laid out as on the pause menu and the map:
//
//        [Top]
//   [Left] [Mid] [Right]
//        [Low]
class UiFocusTest : public UiFixture {
protected:
    UiFocusTest() {
        GameObject& canvas = Canvas(0, "Menu");
        Button(canvas, "Top", {560, 100, 160, 80});
        Button(canvas, "Left", {200, 300, 160, 80});
        Button(canvas, "Mid", {560, 300, 160, 80});
        Button(canvas, "Right", {920, 310, 160, 80}); // a little lower, still the same row
        Button(canvas, "Low", {560, 500, 160, 80});
        Frame();
    }

    // One frame with the control down and one with it up, so that the next call with the same
    // control counts as a new press.
    void Key(Control control) {
        input.SetControl(control, true);
        Frame();
        input.SetControl(control, false);
        Frame();
    }
    std::string Focused() const {
        const UiButton* b = ui.Focus().Focused();
        return b ? b->Object().Name() : "";
    }
    // The name must belong to an object in the scene that has a UiButton, as neither lookup is
    // checked for null.
    UiButton& Named(const std::string& name) { return *scene->Find(name)->GetComponent<UiButton>(); }
};

TEST_F(UiFocusTest, ArrowsAndThePadMoveToTheNearestButtonThatWay) {
    struct Step {
        Control control;
        const char* lands;
    };
    const Step steps[] = {
        {Control::KeyDown, "Mid"},  {Control::KeyDown, "Low"},    {Control::KeyUp, "Mid"},
        {Control::KeyLeft, "Left"}, {Control::KeyLeft, "Left"},   // no further
        {Control::PadRight, "Mid"}, {Control::PadRight, "Right"}, // Right sits a little lower: same row
        {Control::PadUp, "Top"},    {Control::PadDown, "Mid"},
    };
    Frame();
    EXPECT_FALSE(ui.Focus().Shown()) << "no focus is drawn until a key asks for it";
    // This press only reveals the focus: it lands on Top, not on Mid, where a move down from Top
    // would go.
    Key(Control::KeyDown);
    EXPECT_EQ(Focused(), "Top") << "the first arrow shows the focus where it starts: the top row first";
    EXPECT_TRUE(ui.Focus().Shown());
    // Each step starts from the button the previous one reached, so the table's order matters.
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        Key(steps[i].control);
        EXPECT_EQ(Focused(), steps[i].lands) << "step " << i << " " << ControlName(steps[i].control);
    }
    EXPECT_TRUE(clicks.empty()) << "moving presses nothing";
}

TEST_F(UiFocusTest, EnterAndTheSouthButtonPressTheFocusedButtonAsATapWould) {
    int presses = 0, releases = 0;
    Named("Top").AddPressListener([&] { ++presses; });
    Named("Top").AddReleaseListener([&] { ++releases; });
    Key(Control::KeyEnter);
    EXPECT_EQ(clicks["Top"], 1);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);
    Key(Control::KeyDown);
    Key(Control::PadJump);
    EXPECT_EQ(clicks["Mid"], 1);

    Named("Mid").interactable = false;
    Frame();
    EXPECT_EQ(Focused(), "Top") << "the focus leaves a button that cannot be pressed";
    Named("Mid").interactable = true;
    Key(Control::KeyDown);
    Key(Control::KeyLeft);
    ASSERT_EQ(Focused(), "Left");
    Named("Low").focusFirst = true;
    Named("Top").Object().SetActive(false);
    Frame();
    EXPECT_EQ(Focused(), "Left") << "a focus that still has a place stays there";
    GameObject& left = Named("Left").Object();
    GameObject& mid = Named("Mid").Object();
    GameObject& right = Named("Right").Object();
    GameObject& low = Named("Low").Object();
    left.SetActive(false);
    Frame();
    EXPECT_EQ(Focused(), "Mid") << "a focus whose button hides goes to the nearest one that stays";
    for (GameObject* o : {&mid, &right, &low}) {
        o->SetActive(false);
    }
    Frame();
    left.SetActive(true);
    low.SetActive(true);
    Frame();
    EXPECT_EQ(Focused(), "Low") << "a screen that comes anew starts at its first button";
}

TEST_F(UiFocusTest, APointerHidesTheFocusAndItIsDrawnAsAFrameRoundTheButton) {
    Key(Control::KeyDown);
    Key(Control::KeyDown);
    RecordingPainter painter;
    ui.Draw(painter);
    int frameRects = 0;
    for (const auto& call : painter.calls) {
        // Mid covers x 560 to 720 and y 300 to 380. The first rectangle reaches 10 beyond it on
        // each side and the second stays 10 inside, so a thin side of the frame counts, while
        // Mid's own face, which covers the inner one, does not.
        if (call.kind == "rect" && call.rect.Overlaps({550, 290, 180, 100}) &&
            !call.rect.Overlaps({570, 310, 140, 60})) {
            ++frameRects;
        }
    }
    EXPECT_EQ(frameRects, 4) << "four sides round Mid, none over its face";

    // (10, 10) lies on no button: a pointer press hides the focus even when it hits nothing.
    Down({10, 10});
    Up({10, 10});
    EXPECT_FALSE(ui.Focus().Shown());
    painter.calls.clear();
    ui.Draw(painter);
    EXPECT_EQ(painter.calls.size(), 5u) << "the five buttons only";
}

TEST_F(UiFocusTest, ADimmedPanelKeepsTheFocusAndBackOnItsOwnButtons) {
    Named("Low").isBack = true;
    Named("Top").focusable = false;
    GameObject& popup = Canvas(5, "Popup");
    // Covers the whole screen on a higher canvas, which takes the five buttons below out of reach.
    // Low would otherwise be the next button up from Yes, as it ends at y 580 and Yes starts at
    // 600.
    Image(popup, "Dim", {0, 0, 1280, 720});
    Button(popup, "Yes", {400, 600, 100, 60});
    UiButton& no = Button(popup, "No", {700, 600, 100, 60});
    no.isBack = true;
    Frame();
    std::vector<UiFocus::Target> targets = ui.FocusTargets();
    ASSERT_EQ(targets.size(), 2u);
    Key(Control::KeyUp);
    EXPECT_EQ(Focused(), "Yes");
    Key(Control::KeyUp);
    EXPECT_EQ(Focused(), "Yes") << "nothing under the dim can be reached";

    // Both No and Low are back buttons now; the one on the popup must take the press alone.
    Key(Control::KeyEscape);
    EXPECT_EQ(clicks["No"], 1);
    EXPECT_EQ(clicks["Low"], 0);
    Key(Control::PadBack);
    EXPECT_EQ(clicks["No"], 2);

    popup.SetActive(false);
    Frame();
    Key(Control::PadStart);
    EXPECT_EQ(clicks["Low"], 1) << "with the panel gone, the screen's own back button";
}

// In a level the HUD holds one button, the pause button, which keys never focus: Escape and Start
// press it, while the east button, which fires in play, does not.
TEST_F(UiFixture, OnlyEscapeAndStartReachAHudBackButton) {
    GameObject& hud = Canvas(0, "HUD");
    UiButton& pause = Button(hud, "Pause", {1180, 20, 72, 72});
    pause.focusable = false;
    pause.isBack = true;
    auto key = [&](Control c) {
        input.SetControl(c, true);
        Frame();
        input.SetControl(c, false);
        Frame();
    };
    // PadBack is in this list although it pressed No in the test above: there the back button
    // could be focused, here it cannot.
    for (Control c : {Control::PadBack, Control::KeyEnter, Control::PadJump, Control::KeyDown}) {
        key(c);
    }
    EXPECT_EQ(clicks["Pause"], 0);
    EXPECT_EQ(ui.Focus().Focused(), nullptr);
    key(Control::KeyEscape);
    key(Control::PadStart);
    EXPECT_EQ(clicks["Pause"], 2);
}

} // namespace
} // namespace engine::uitest
