/*
 * Checks that a touch button's picture, placed by the UI layout, and its hit area, kept by
 * TouchButtons in window pixels, stay together when the window, the layout or the touch style
 * changes. Fingers are given straight to TouchButtons in window coordinates and read back as a
 * held control. Window size and style changes are expected to move the areas at once, while a
 * changed position needs a Frame() first.
 */
#include "UiTestKit.hpp"

#include "engine/ui/TouchButtonWidget.hpp"

namespace engine::uitest {
namespace {

class UiTouchWidget : public UiFixture {
protected:
    UiTouchWidget() {
        GameObject& canvas = Canvas();
        GameObject& o = scene->CreateObject("Left", &canvas);
        widget = o.AddComponent<TouchButtonWidget>();
        widget->control = "touch.left";
        widget->sprite = "ui/touch/left";
        // Anchor and pivot are both the bottom left corner, and y counts downwards. The picture's
        // left edge is at 40 and its top at 720 - 40 - 120 = 560.
        widget->anchor = {0, 1};
        widget->pivot = {0, 1};
        widget->position = {40, -40};
        widget->size = {120, 120};
        widget->margin = 24;
        // The first frame lets the widget register its area, which the tests read straight away.
        Frame();
    }

    // A button without a registered area gives an empty one, so a comparison fails cleanly instead
    // of reading a missing value.
    TouchButtons::Area Area() const {
        return touch.AreaOf(widget->TouchName()).value_or(TouchButtons::Area{});
    }
    // Takes window coordinates. Input takes in finger changes at BeginFrame(), so it is called
    // after the press and again after the lift, which leaves nothing held for the next call.
    // ui.Update() is not run here, so layout changes need their own Frame() beforehand.
    bool HeldAfterFingerAt(float x, float y) {
        touch.FingerDown(1, x, y);
        input.BeginFrame();
        bool held = input.Held(Control::TouchLeft);
        touch.FingerUp(1);
        input.BeginFrame();
        return held;
    }

    TouchButtonWidget* widget = nullptr;
};

void ExpectArea(const TouchButtons::Area& a, ScreenRect expected, const char* what) {
    EXPECT_NEAR(a.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(a.y, expected.y, 1e-3) << what;
    EXPECT_NEAR(a.width, expected.w, 1e-3) << what;
    EXPECT_NEAR(a.height, expected.h, 1e-3) << what;
}

TEST_F(UiTouchWidget, TheHitAreaIsLargerThanThePicture) {
    EXPECT_EQ(widget->Rect(), ScreenRect(40, 560, 120, 120));
    // The margin of 24 is added on all four sides: 40 - 24 = 16, 560 - 24 = 536 and 120 + 48 =
    // 168. The area ends at 184 across and 704 down, which the four points below test from both
    // sides.
    ExpectArea(Area(), {16, 536, 168, 168}, "at the logical size");
    EXPECT_TRUE(HeldAfterFingerAt(20, 540)) << "beside the picture, inside the margin";
    EXPECT_TRUE(HeldAfterFingerAt(180, 700));
    EXPECT_FALSE(HeldAfterFingerAt(10, 540));
    EXPECT_FALSE(HeldAfterFingerAt(190, 700));
}

TEST_F(UiTouchWidget, TheHitAreaFollowsTheWindowAndTheLayout) {
    ui.SetWindowSize(2560, 1440);
    ExpectArea(Area(), {32, 1072, 336, 336}, "twice the size");
    ui.SetWindowSize(1024, 768);
    // The scale is 0.8, margin included: 16 becomes 12.8, 168 becomes 134.4, and 536 becomes 428.8
    // plus the 96 pixels of the top bar.
    ExpectArea(Area(), {12.8f, 96 + 428.8f, 134.4f, 134.4f}, "4:3, below the top bar");
    EXPECT_TRUE(HeldAfterFingerAt(20, 530));

    ui.SetWindowSize(1280, 720);
    widget->position = {200, -40};
    Frame();
    ExpectArea(Area(), {176, 536, 168, 168}, "moved by the layout");
    // The old place must stop working, or a moved button would leave an invisible one behind.
    EXPECT_FALSE(HeldAfterFingerAt(20, 540));
}

TEST_F(UiTouchWidget, AHiddenTouchButtonCannotBePressed) {
    widget->Object().SetActive(false);
    // Hiding counts for the next finger without a frame in between; showing it again takes a
    // Frame() to bring the area back.
    EXPECT_FALSE(HeldAfterFingerAt(50, 600));
    widget->Object().SetActive(true);
    Frame();
    EXPECT_TRUE(HeldAfterFingerAt(50, 600));
}

TEST_F(UiTouchWidget, DrawnSeeThroughAndBrighterWhileHeld) {
    // With a full alpha of 1 the drawn alpha is the opacity alone.
    widget->color = {1, 1, 1, 1};
    RecordingPainter idle;
    ui.Draw(idle);
    ASSERT_EQ(idle.calls.size(), 1u);
    EXPECT_FLOAT_EQ(idle.calls[0].color.a, widget->idleOpacity);

    // The picture brightens as soon as the finger is down, without waiting for a frame.
    touch.FingerDown(1, 50, 600);
    RecordingPainter held;
    ui.Draw(held);
    EXPECT_FLOAT_EQ(held.calls[0].color.a, widget->heldOpacity);
}

TEST_F(UiTouchWidget, SameNamedButtonsKeepTheirOwnAreasAndABadControlIsReported) {
    GameObject& other = scene->CreateObject("Left", scene->Find("Canvas"));
    auto* second = other.AddComponent<TouchButtonWidget>();
    second->control = "touch.right";
    second->anchor = {1, 1};
    second->pivot = {1, 1};
    Frame();
    // The object names are equal, so the touch name has to tell the two apart; otherwise the
    // second would overwrite the first one's area.
    ASSERT_NE(second->TouchName(), widget->TouchName());
    // This button keeps its default size and margin. The numbers fit a 100 by 100 picture in the
    // corner with a margin of 24: 1280 - 100 - 24 = 1156. The area is not cut off at the canvas
    // edge and runs on to 1304.
    ExpectArea(touch.AreaOf(second->TouchName()).value_or(TouchButtons::Area{}), {1156, 596, 148, 148},
               "the second button");
    ExpectArea(Area(), {16, 536, 168, 168}, "the first button is untouched");

    // The control name is checked when construction finishes, so the object is built deferred to
    // have the bad name in place by then.
    GameObject& broken = scene->CreateObjectDeferred("Broken", scene->Find("Canvas"));
    broken.AddComponent<TouchButtonWidget>()->control = "touch.sideways";
    scene->FinishConstruction(broken);
    EXPECT_TRUE(context.log.Contains("touch button 'Broken': control 'touch.sideways' is not a control"));
}

// The left hand's layout moves each side's buttons to the other side as a group: the arrows keep
// left before right, the jump and fire buttons keep their order, and the opacity setting scales both
// the idle and the held opacity.
TEST_F(UiTouchWidget, TheLeftHandedLayoutSwapsTheSidesAndKeepsEachSidesOrder) {
    auto add = [&](const char* name, const char* control, float x) {
        auto* w = scene->CreateObject(name, widget->Object().Parent()).AddComponent<TouchButtonWidget>();
        w->control = control;
        w->anchor = w->pivot = {0, 1};
        w->position = {x, -40};
        w->size = {120, 120};
        return w;
    };
    TouchButtonWidget* right = add("Right", "touch.right", 200);
    TouchButtonWidget* fire = add("Fire", "touch.fire", 960);
    TouchButtonWidget* jump = add("Jump", "touch.jump", 1120);
    // Left and Right together span 40 to 320 and move as one block to 1280 - 320 = 960. Fire and
    // Jump span 960 to 1240 and move to 1280 - 1240 = 40. Mirroring each button alone would have
    // reversed the order within a pair.
    ui.SetTouchStyle({1, 1, true});
    EXPECT_EQ(fire->Rect().x, 40);
    EXPECT_EQ(jump->Rect().x, 200);
    EXPECT_EQ(widget->Rect().x, 960) << "left, now on the right, still left of right";
    EXPECT_EQ(right->Rect().x, 1120);
    EXPECT_TRUE(HeldAfterFingerAt(1000, 620)) << "the touch area went with the picture";
    // Fire is at this place now, so a finger here must not hold the left control.
    EXPECT_FALSE(HeldAfterFingerAt(100, 620));

    ui.SetTouchStyle({1, 1.6f, false});
    EXPECT_EQ(widget->Rect().x, 40);
    RecordingPainter painter;
    // Draws this widget alone, so the other three buttons add no calls.
    widget->Draw(painter);
    ASSERT_EQ(painter.calls.size(), 1u);
    EXPECT_NEAR(painter.calls[0].color.a, widget->color.a * widget->idleOpacity * 1.6f, 1e-4);
    // However large the opacity setting is, the drawn alpha may not go above 1.
    ui.SetTouchStyle({1, 4, false});
    painter.calls.clear();
    widget->Draw(painter);
    EXPECT_LE(painter.calls[0].color.a, 1.0f);
}

} // namespace
} // namespace engine::uitest
