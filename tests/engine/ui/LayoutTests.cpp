/*
 * Checks where UI elements end up on screen and what is painted for them. The first test calls
 * UiElement::Place directly with a table of anchors, pivots and scales. The others build canvases
 * in a scene, run Layout or Draw, and compare the resulting rectangles or the calls kept by a
 * RecordingPainter. The expected numbers rest on a 1280 by 720 screen, whose centre is (640, 360).
 */
#include "UiTestKit.hpp"

#include "engine/ui/UiElement.hpp"

namespace engine::uitest {
namespace {

struct PlaceCase {
    const char* name;
    Vec2 anchor, position, size, pivot;
    bool stretch;
    // ownScale already includes the parent's scale: the scaled parent case gives 2 for both, and
    // its width of 50 becomes 100, not 200. parentScale applies to the position offset.
    Vec2 parentScale, ownScale;
    ScreenRect expected;
};

TEST(UiElementPlace, AnchorsPivotsSizesAndScales) {
    const ScreenRect parent{100, 50, 400, 200};
    // The anchor picks a point in the parent, the scaled position shifts it, and the pivot says
    // which part of the element sits there. Bottom right: 100 + 400 - 10 = 490, less the full
    // width of 50, gives x 440. When stretched, size is added to the parent's, so -20 makes 400
    // into 380, and the centre pivot splits the gap into 10 on each side. A negative scale mirrors
    // without changing the rectangle.
    const PlaceCase cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0, 0},
         {100, 40},
         {0.5f, 0.5f},
         false,
         {1, 1},
         {1, 1},
         {250, 130, 100, 40}},
        {"top left with offset",
         {0, 0},
         {10, 20},
         {50, 50},
         {0, 0},
         false,
         {1, 1},
         {1, 1},
         {110, 70, 50, 50}},
        {"bottom right inwards",
         {1, 1},
         {-10, -10},
         {50, 50},
         {1, 1},
         false,
         {1, 1},
         {1, 1},
         {440, 190, 50, 50}},
        {"bottom left", {0, 1}, {20, -20}, {80, 60}, {0, 1}, false, {1, 1}, {1, 1}, {120, 170, 80, 60}},
        {"stretched", {0, 0}, {0, 0}, {0, 0}, {0.5f, 0.5f}, true, {1, 1}, {1, 1}, {100, 50, 400, 200}},
        {"stretched inset",
         {0, 0},
         {0, 0},
         {-20, -40},
         {0.5f, 0.5f},
         true,
         {1, 1},
         {1, 1},
         {110, 70, 380, 160}},
        {"inside a scaled parent",
         {0, 0},
         {10, 10},
         {50, 25},
         {0, 0},
         false,
         {2, 2},
         {2, 2},
         {120, 70, 100, 50}},
        {"popped about its pivot",
         {0.5f, 0.5f},
         {0, 0},
         {100, 40},
         {0.5f, 0.5f},
         false,
         {1, 1},
         {1.5f, 1.5f},
         {225, 120, 150, 60}},
        {"mirrored",
         {0.5f, 0.5f},
         {0, 0},
         {100, 40},
         {0.5f, 0.5f},
         false,
         {1, 1},
         {-1, 1},
         {250, 130, 100, 40}},
    };
    for (const PlaceCase& c : cases) {
        UiElement e;
        e.anchor = c.anchor;
        e.position = c.position;
        e.size = c.size;
        e.pivot = c.pivot;
        e.stretch = c.stretch;
        ScreenRect r = e.Place(parent, c.parentScale, c.ownScale);
        EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.name;
        EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.name;
        EXPECT_FLOAT_EQ(r.w, c.expected.w) << c.name;
        EXPECT_FLOAT_EQ(r.h, c.expected.h) << c.name;
    }
}

using UiLayout = UiFixture;

TEST_F(UiLayout, ScalingAMenuObjectGrowsItAndMovesItsChildren) {
    GameObject& canvas = Canvas();
    GameObject& menu = scene->CreateObject("Menu", &canvas);
    auto* panel = menu.AddComponent<UiImage>();
    panel->size = {400, 300};
    UiButton& play = Button(menu, "Play", {20, 30, 100, 50});

    ui.Layout();
    EXPECT_EQ(panel->Rect(), ScreenRect(440, 210, 400, 300));
    EXPECT_EQ(play.Element()->Rect(), ScreenRect(460, 240, 100, 50));

    // The panel grows about its centre: 400 by 300 becomes 600 by 450, so its left edge moves to
    // 640 - 300 = 340. Play's offset of 20 grows to 30, which puts it at x 370.
    menu.GetTransform().SetLocalScale({1.5f, 1.5f, 1});
    ui.Layout();
    EXPECT_EQ(panel->Rect(), ScreenRect(340, 135, 600, 450));
    EXPECT_EQ(play.Element()->Rect(), ScreenRect(370, 180, 150, 75));
    // (375, 185) lies outside Play's earlier rectangle, which began at (460, 240), so a hit proves
    // that the new layout is used.
    EXPECT_EQ(ui.ButtonAt({375, 185}), &play) << "presses follow the popped layout";
}

TEST_F(UiLayout, DrawsCanvasesBySortingOrderThenHierarchySkippingInactive) {
    // Created before Bottom, so drawing in creation order would fail the test.
    GameObject& top = Canvas(5, "Top");
    Image(top, "top-panel", {0, 0, 10, 10}).sprite = "top-panel";
    GameObject& bottom = Canvas(0, "Bottom");
    UiImage& parent = Image(bottom, "parent", {0, 0, 100, 100});
    parent.sprite = "parent";
    Image(parent.Object(), "child", {0, 0, 10, 10}).sprite = "child";
    UiImage& hidden = Image(parent.Object(), "hidden", {0, 0, 10, 10});
    hidden.sprite = "hidden";
    Image(hidden.Object(), "under-hidden", {0, 0, 10, 10}).sprite = "under-hidden";
    // Switches off under-hidden as well, although that object itself stays active.
    hidden.Object().SetActive(false);
    Image(bottom, "sibling", {0, 0, 10, 10}).sprite = "sibling";
    // A canvas below another canvas's object is a root of its own, drawn by its own order.
    GameObject& nested = scene->CreateObject("Nested", &bottom);
    // 9 is above Top's 5, so nested is drawn last even though its parent canvas is drawn first.
    nested.AddComponent<UiCanvas>()->sortingOrder = 9;
    Image(nested, "nested", {0, 0, 10, 10}).sprite = "nested";

    RecordingPainter painter;
    ui.Draw(painter);
    std::vector<std::string> drawn;
    for (const auto& call : painter.calls) {
        drawn.push_back(call.what);
    }
    EXPECT_EQ(drawn, (std::vector<std::string>{"parent", "child", "sibling", "top-panel", "nested"}));
}

TEST_F(UiLayout, ImagesDrawWithOpacityAspectAndPlainColour) {
    GameObject& canvas = Canvas();
    UiImage& faded = Image(canvas, "faded", {0, 0, 100, 100});
    faded.sprite = "button";
    faded.color = {1, 1, 1, 0.3f};
    UiImage& fitted = Image(canvas, "fitted", {200, 0, 100, 100});
    fitted.sprite = "wide";
    fitted.preserveAspect = true;
    UiImage& plain = Image(canvas, "plain", {0, 200, 50, 50});
    plain.color = {0, 0, 0, 0.5f};
    // Zero alpha must produce no paint call at all, which is why five elements give four calls
    // below.
    Image(canvas, "invisible", {0, 300, 50, 50}).color = {1, 1, 1, 0};
    GameObject& label = scene->CreateObject("Label", &canvas);
    auto* text = label.AddComponent<UiText>();
    text->text = "World 1-5";
    label.GetTransform().SetLocalScale({2, 2, 1});

    RecordingPainter painter;
    // The aspect ratio comes from this size: 20 by 10 fitted into 100 by 100 becomes 100 by 50,
    // centred 25 down.
    painter.sprites["wide"] = {20, 10};
    ui.Draw(painter);

    // An ASSERT, since calls[2] is read by index below. Calls follow hierarchy order, which makes
    // the third one the plain image; having no sprite, it is painted as a rect.
    ASSERT_EQ(painter.calls.size(), 4u);
    EXPECT_FLOAT_EQ(painter.Find("sprite", "button")->color.a, 0.3f);
    EXPECT_EQ(painter.Find("sprite", "wide")->rect, ScreenRect(200, 25, 100, 50));
    EXPECT_EQ(painter.calls[2].kind, "rect");
    EXPECT_EQ(painter.calls[2].rect, ScreenRect(0, 200, 50, 50));
    // The label keeps its default size and place: 100 by 100 in the middle of the screen, doubled
    // by its scale to 200 by 200 from (540, 260).
    EXPECT_EQ(painter.Find("text", "World 1-5")->rect, ScreenRect(540, 260, 200, 200));
}

} // namespace
} // namespace engine::uitest
