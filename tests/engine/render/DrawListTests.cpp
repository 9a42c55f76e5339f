#include "RenderTestKit.hpp"

#include "TestNames.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/ParallaxLayer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using namespace engine;

namespace {

// 720 px over 2 × 5 units.
constexpr float kPixelsPerUnit = 72;

// Adds an object with the hero picture, 16 px or one unit wide with its pivot at the bottom
// middle. The returned reference lets a test change further fields before it draws.
SpriteRenderer& AddSprite(RenderTestKit& kit, const std::string& name, const std::string& layer, int order,
                          Vec3 position = {}) {
    auto* sr = kit.Object(name, position).AddComponent<SpriteRenderer>();
    sr->sprite = "hero/idle/0";
    sr->sortingLayer = layer;
    sr->orderInLayer = order;
    return *sr;
}

// Turns the draw list into object names in drawing order, with one entry per item. The ids are
// looked up in the scene, so the objects must still exist.
std::vector<std::string> DrawnNames(RenderTestKit& kit) {
    std::vector<std::string> names;
    for (const DrawItem& item : kit.render.DrawList()) {
        names.push_back(kit.scene->FindById(item.objectId)->Name());
    }
    return names;
}

} // namespace

// The order values are chosen to pull against the layers: "effects" has -5 yet comes last and
// "background" has 100 yet comes first, so order counts only within a layer. playerA and playerB
// tie on both and fall back to creation order.
TEST(DrawList, SortsByLayerThenOrderThenCreation) {
    RenderTestKit kit;
    kit.Object("camera").AddComponent<Camera>();
    AddSprite(kit, "effects", "Effects", -5);
    AddSprite(kit, "player2", "Player", 2);
    AddSprite(kit, "playerA", "Player", 0);
    AddSprite(kit, "background", "Background", 100);
    AddSprite(kit, "playerB", "Player", 0);
    AddSprite(kit, "unknown", "NoSuchLayer", 0); // sorts as "Default"
    AddSprite(kit, "default", "Default", 1);
    AddSprite(kit, "ground", "Ground", -1);

    kit.Draw();
    EXPECT_EQ(DrawnNames(kit), (std::vector<std::string>{"background", "unknown", "default", "ground",
                                                         "playerA", "playerB", "player2", "effects"}));

    // A new layer list takes effect on the next Draw. "Background" and "Ground" are not in it and
    // sort as "Default", which now follows "Player", so playerA moves to the front.
    kit.render.SetSortingLayers({"Player", "Default", "Effects"});
    kit.Draw();
    EXPECT_EQ(DrawnNames(kit).front(), "playerA");
    EXPECT_EQ(DrawnNames(kit).back(), "effects");
}

// One way of turning a sprite, with whether it should end up mirrored. flipField is the renderer's
// own switch, and mirrored is the combined result in the draw item.
struct FacingCase {
    const char* what;
    Quat rotation;
    Vec3 scale;
    bool flipField;
    bool mirrored;
};

void PrintTo(const FacingCase& c, std::ostream* os) {
    *os << c.what;
}

class Facing : public ::testing::TestWithParam<FacingCase> {};

// Three things can mirror a sprite: a half turn about y, a negative x scale and the flip field.
// Each one reverses the facing, so an odd number mirrors and an even number cancels out. The
// rectangle itself keeps a positive width.
TEST_P(Facing, MirrorsByHalfTurnAboutYAndNegativeScale) {
    RenderTestKit kit;
    kit.Object("camera").AddComponent<Camera>();
    auto& sr = AddSprite(kit, "hero", "Player", 0, {1, 0, 0});
    sr.flipX = GetParam().flipField;
    sr.GetTransform().SetRotation(GetParam().rotation);
    sr.GetTransform().SetLocalScale(GetParam().scale);

    kit.Draw();
    ASSERT_EQ(kit.render.DrawList().size(), 1u);
    const DrawItem& item = kit.render.DrawList()[0];
    EXPECT_EQ(item.flipX, GetParam().mirrored);
    // A half turn about y must show up as a flip only and not as a rotation on screen.
    EXPECT_FLOAT_EQ(item.angle, 0);
    // The pivot (bottom middle) sits on the object's position whichever way the sprite faces.
    EXPECT_FLOAT_EQ(item.dest.x + item.pivot.x, 640 + kPixelsPerUnit);
    EXPECT_FLOAT_EQ(item.dest.y + item.pivot.y, 360);
    // The sprite is one unit wide, so a scale of -2 gives 144 px.
    EXPECT_FLOAT_EQ(item.dest.w, kPixelsPerUnit * std::fabs(GetParam().scale.x));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Facing,
    ::testing::Values(
        FacingCase{"right", Quat{}, {1, 1, 1}, false, false},
        FacingCase{"left by half turn", Quat::Euler(0, 180, 0), {1, 1, 1}, false, true},
        FacingCase{"left by negative scale", Quat{}, {-2, 1, 1}, false, true},
        FacingCase{"both cancel", Quat::Euler(0, 180, 0), {-1, 1, 1}, false, false},
        FacingCase{"flip field on a left-facing sprite", Quat::Euler(0, 180, 0), {1, 1, 1}, true, false},
        FacingCase{"flip field alone", Quat{}, {1, 1, 1}, true, true}),
    NameFromWhat());

// The child has no rotation of its own, so a flip computed from its local rotation would be missed
// here.
TEST(DrawList, FacingComesFromTheWorldRotationOfParents) {
    RenderTestKit kit;
    kit.Object("camera").AddComponent<Camera>();
    GameObject& parent = kit.Object("parent");
    parent.GetTransform().SetRotation(Quat::Euler(0, 180, 0));
    GameObject& child = kit.scene->CreateObject("child", &parent);
    child.AddComponent<SpriteRenderer>()->sprite = "hero/idle/0";
    kit.Draw();
    ASSERT_EQ(kit.render.DrawList().size(), 1u);
    EXPECT_TRUE(kit.render.DrawList()[0].flipX);
}

TEST(DrawList, RotationAboutZTurnsTheSpriteOnScreen) {
    RenderTestKit kit;
    kit.Object("camera").AddComponent<Camera>();
    auto& sr = AddSprite(kit, "hero", "Player", 0);
    sr.GetTransform().SetRotation(Quat::AngleAxis(30, {0, 0, 1}));
    kit.Draw();
    ASSERT_EQ(kit.render.DrawList().size(), 1u);
    // Counter-clockwise in the world is clockwise-negative on a y-down screen.
    EXPECT_NEAR(kit.render.DrawList()[0].angle, -30, 1e-3);
    EXPECT_FALSE(kit.render.DrawList()[0].flipX);
}

TEST(Camera, SizeIsHalfTheViewHeightAndMapsWorldToScreen) {
    RenderTestKit kit;
    auto* cam = kit.Object("camera", {10, 2, -10}).AddComponent<Camera>();
    cam->orthographicSize = 4.5f;
    EXPECT_FLOAT_EQ(cam->Aspect(), 1280.0f / 720.0f);

    Vec2 centre = cam->WorldToScreen({10, 2, 0});
    EXPECT_FLOAT_EQ(centre.x, 640);
    EXPECT_FLOAT_EQ(centre.y, 360);
    // The top edge of the view is orthographicSize above the camera.
    Vec2 top = cam->WorldToScreen({10, 6.5f, 0});
    EXPECT_FLOAT_EQ(top.y, 0);
    Vec2 right = cam->WorldToScreen({11, 2, 0});
    EXPECT_FLOAT_EQ(right.x, 640 + 80);
    Vec3 back = cam->ScreenToWorld({100, 500});
    Vec2 again = cam->WorldToScreen(back);
    EXPECT_NEAR(again.x, 100, 1e-3);
    EXPECT_NEAR(again.y, 500, 1e-3);
}

// Between the scale's steps the view takes the nearest one, so a 4-pixel sprite stays whole pixels.
TEST(Camera, ASizeBetweenScaleStepsTakesTheNearestStep) {
    struct Case {
        float size;
        float pixelsPerUnit;
    };
    for (Case c :
         {Case{5, 72}, Case{4.2f, 84}, Case{4.9f, 72}, Case{4.8f, 76}, Case{4, 92}, Case{100, 3.6f}}) {
        CameraView view;
        view.orthographicSize = c.size;
        EXPECT_FLOAT_EQ(view.PixelsPerUnit(), c.pixelsPerUnit) << "size " << c.size;
        EXPECT_NEAR(view.ScreenToWorld(view.WorldToScreen({3, -2})).x, 3, 1e-4f) << "size " << c.size;
    }
}

// Covers the choice of camera and the culling against its view, 10 units high and about 17.8 wide.
TEST(Camera, FirstEnabledCameraDrawsAndOffScreenItemsAreCulled) {
    RenderTestKit kit;
    // Created first and placed far away: if a disabled camera were chosen, none of the sprites
    // below would be in view.
    auto* off = kit.Object("disabled camera", {100, 0, 0}).AddComponent<Camera>();
    off->SetEnabled(false);
    auto* main = kit.Object("main camera", {0, 0, 0}).AddComponent<Camera>();
    main->backgroundColor = Color::Red();
    // Spans 7.5 to 8.5 and so lies inside the right edge at about 8.89; the next sprite begins at
    // 9.0, just beyond it.
    AddSprite(kit, "visible", "Default", 0, {8, 0, 0});
    AddSprite(kit, "far right", "Default", 0, {9.5f, 0, 0}); // half width is 8.9 units; 0.5 to each side
    AddSprite(kit, "above", "Default", 0, {0, 5.01f, 0});    // the pivot is at the bottom: all of it above

    kit.Draw();
    EXPECT_EQ(kit.render.LastCamera(), main);
    EXPECT_EQ(DrawnNames(kit), std::vector<std::string>{"visible"});
    EXPECT_EQ(kit.render.CulledLastFrame(), 2u);
}

// Goes through the ways a sprite can drop out: its visible flag, a disabled component, an inactive
// object, no opacity and an unknown picture. Alpha is limited to 0 to 1, so -0.2 draws nothing and
// 1.2 is stored as 1.
TEST(DrawList, HiddenDisabledAndInactiveRenderersDrawNothing) {
    RenderTestKit kit;
    kit.Object("camera").AddComponent<Camera>();
    AddSprite(kit, "hidden", "Default", 0).visible = false;
    AddSprite(kit, "disabled", "Default", 0).SetEnabled(false);
    AddSprite(kit, "inactive", "Default", 0).Object().SetActive(false);
    AddSprite(kit, "transparent", "Default", 0).color = Color{1, 1, 1, -0.2f};
    AddSprite(kit, "missing", "Default", 0).sprite = "no/such/sprite";
    AddSprite(kit, "shown", "Default", 0).color = Color{1, 1, 1, 1.2f};
    kit.Draw();
    // The second Draw is there for the warning count: the unknown sprite is met in both frames but
    // may be logged only once.
    kit.Draw();
    EXPECT_EQ(DrawnNames(kit), std::vector<std::string>{"shown"});
    EXPECT_FLOAT_EQ(kit.render.DrawList()[0].color.a, 1);
    int warnings = 0;
    for (const std::string& line : kit.context.log.Lines()) {
        warnings += line.find("no/such/sprite") != std::string::npos;
    }
    EXPECT_EQ(warnings, 1);
}

// A tiled sprite stays a single item that carries the size of one tile, instead of one item per
// tile. With the pivot at the top left, the position (-2, 1) is the rectangle's corner: 640 - 144
// = 496 across and 360 - 72 = 288 down.
TEST(DrawList, TiledSpriteCoversItsSize) {
    RenderTestKit kit;
    kit.Object("camera").AddComponent<Camera>();
    auto* sr = kit.Object("platform", {-2, 1, 0}).AddComponent<SpriteRenderer>();
    sr->sprite = "tile"; // 8 px = half a unit, pivot at its top left
    sr->drawMode = SpriteRenderer::DrawMode::Tiled;
    sr->size = {3, 1};
    kit.Draw();
    ASSERT_EQ(kit.render.DrawList().size(), 1u);
    const DrawItem& item = kit.render.DrawList()[0];
    EXPECT_FLOAT_EQ(item.dest.x, 640 - 2 * kPixelsPerUnit);
    EXPECT_FLOAT_EQ(item.dest.y, 360 - kPixelsPerUnit);
    EXPECT_FLOAT_EQ(item.dest.w, 3 * kPixelsPerUnit);
    EXPECT_FLOAT_EQ(item.tileSize.x, kPixelsPerUnit / 2);
}

// Each pair of neighbouring points becomes one item, so two points give one segment and three give
// two. The "Ground" layer puts them ahead of the player sprite, at the front of the list.
TEST(DrawList, LinesMapTheirPointsAndFollowTheirLayer) {
    RenderTestKit kit;
    kit.Object("camera").AddComponent<Camera>();
    GameObject& owner = kit.Object("owner", {1, 1, 0});
    auto* line = owner.AddComponent<LineRenderer>();
    line->width = 0.05f;
    line->sortingLayer = "Ground";
    line->SetPosition(0, {0, 0, 0});
    line->SetPosition(1, {2, 1, 0});
    AddSprite(kit, "player", "Player", 0, {0, -1, 0});

    kit.Draw();
    ASSERT_EQ(kit.render.DrawList().size(), 2u);
    const DrawItem& seg = kit.render.DrawList()[0];
    EXPECT_EQ(seg.kind, DrawItem::Kind::Line);
    // Points are world positions by default, so the owner at (1, 1) does not shift them.
    EXPECT_EQ(seg.from, (Vec2{640, 360}));
    EXPECT_EQ(seg.to, (Vec2{640 + 2 * kPixelsPerUnit, 360 - kPixelsPerUnit}));
    EXPECT_FLOAT_EQ(seg.width, 0.05f * kPixelsPerUnit);

    line->useWorldSpace = false; // now relative to the owner at (1, 1)
    // Setting the index after the last point extends the line. Relative to the owner, (3, 0)
    // becomes (4, 1) in the world, which is 288 px right of the centre and 72 px above it.
    line->SetPosition(2, {3, 0, 0});
    kit.Draw();
    ASSERT_EQ(kit.render.DrawList().size(), 3u);
    EXPECT_EQ(kit.render.DrawList()[0].from, (Vec2{640 + kPixelsPerUnit, 360 - kPixelsPerUnit}));
    EXPECT_EQ(kit.render.DrawList()[1].to, (Vec2{640 + 4 * kPixelsPerUnit, 360 - kPixelsPerUnit}));
}

TEST(DrawList, TextLaysOutGlyphsAndTheOverlayDrawsLast) {
    RenderTestKit kit;
    kit.Object("camera").AddComponent<Camera>();
    auto* label = kit.Object("label").AddComponent<TextRenderer>();
    label->font = "small";
    label->text = "AB A"; // three glyphs; the space has no pixels
    label->sortingLayer = "Effects";
    label->size = 8.0f / kPixelsPerUnit; // one screen pixel per font pixel
    AddSprite(kit, "behind", "Background", 0);

    // The checks inside the callback count only if it runs, so this flag proves that Draw called
    // it. The callback refers to this local variable, which is still alive during the Draw below.
    bool called = false;
    kit.render.SetOverlay([&](RenderSystem& r) {
        called = true;
        EXPECT_EQ(r.LogicalSize(), (Vec2{1280, 720}));
        EXPECT_EQ(r.MeasureText("small", "AB", 2), (Vec2{24, 16}));
        r.DrawRectScreen({10, 10, 100, 20}, Color{0, 0, 0, 0.5f});
        r.DrawTextScreen("small", "ab", {1270, 10}, 2, Color::White(), TextAlign::Right);
        r.DrawSpriteScreen("tile", {0, 0, 32, 32});
    });
    kit.Draw();
    EXPECT_TRUE(called);
    const auto& list = kit.render.DrawList();
    // One sprite, three world glyphs, the overlay's rectangle, its two glyphs and its sprite;
    // spaces add no item. The overlay's items keep the order of their calls and start at index 4.
    ASSERT_EQ(list.size(), 1u + 3u + 1u + 2u + 1u);
    EXPECT_EQ(list[0].sprite, "hero/idle/0");
    // World text: "AB A" is 6+6+4+6 = 22 px wide, centred on x 640; glyph tops one pixel down.
    EXPECT_FLOAT_EQ(list[1].dest.x, 640 - 11);
    EXPECT_FLOAT_EQ(list[1].dest.y, 360 - 4 + 1);
    // The second "A" starts after A, B and the space: 6 + 6 + 4 = 16 px.
    EXPECT_FLOAT_EQ(list[3].dest.x, 640 - 11 + 16);
    for (std::size_t i = 4; i < list.size(); ++i) {
        EXPECT_TRUE(list[i].screenSpace);
    }
    EXPECT_EQ(list[4].kind, DrawItem::Kind::Rect);
    // Right-aligned at 1270, lower case falling back to capitals: "AB" is 24 px at scale 2.
    EXPECT_FLOAT_EQ(list[5].dest.x, 1270 - 24);
    EXPECT_FLOAT_EQ(list[5].dest.w, 10);
    EXPECT_EQ(list[7].sprite, "tile");
}

TEST(DrawList, OverScreenLayersDrawAfterTheOverlay) {
    RenderTestKit kit;
    kit.Object("camera").AddComponent<Camera>();
    AddSprite(kit, "flying", std::string(SortingLayers::OverScreen), 0);
    AddSprite(kit, "effects", "Effects", 5);
    kit.render.SetOverlay([](RenderSystem& r) { r.DrawRectScreen({0, 0, 100, 100}, Color{0, 0, 0, 1}); });
    kit.Draw();
    const auto& list = kit.render.DrawList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(kit.scene->FindById(list[0].objectId)->Name(), "effects");
    EXPECT_TRUE(list[1].screenSpace) << "the overlay covers the world's layers";
    EXPECT_EQ(kit.scene->FindById(list[2].objectId)->Name(), "flying")
        << "and is covered by the over-screen one";

    // A list without the layer draws nothing over the overlay: an unknown name sorts as Default.
    kit.render.SetSortingLayers({"Default", "Effects"});
    kit.Draw();
    EXPECT_TRUE(kit.render.DrawList().back().screenSpace);
}

TEST(DrawList, ParallaxCoversTheViewAndShiftsWithTheCamera) {
    RenderTestKit kit;
    GameObject& cam = kit.Object("camera");
    cam.AddComponent<Camera>();
    auto* layer = kit.Object("hills").AddComponent<ParallaxLayer>();
    layer->sprite = "tile";
    layer->factor = 0.5f;
    kit.Draw();
    ASSERT_EQ(kit.render.DrawList().size(), 1u);
    // Copied by value, because the next Draw replaces the list and the old position is needed for
    // the comparison.
    ScreenRect first = kit.render.DrawList()[0].dest;
    EXPECT_LE(first.x, 0);
    EXPECT_GE(first.x + first.w, 1280);

    // After the move the strip may also have jumped by whole tiles to keep the view covered, so
    // both edges are checked again and the shift is compared modulo one tile.
    cam.GetTransform().SetPosition(Vec3{0.25f, 0, 0});
    kit.Draw();
    ScreenRect moved = kit.render.DrawList()[0].dest;
    EXPECT_LE(moved.x, 0);
    EXPECT_GE(moved.x + moved.w, 1280);
    // The camera moved 18 px; a layer at half speed slides 9 px left on screen (modulo one 36 px tile).
    float shift = std::fmod(first.x - moved.x + 36, 36.0f);
    EXPECT_NEAR(shift, 9, 1e-3);
}
