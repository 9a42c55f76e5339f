/*
 * Checks the items RenderUiPainter hands to the renderer for text, stretched and tiled images, and
 * missing sprites. The fixture installs an overlay that draws the UI inside render.Draw(), and
 * Overlay() then picks the screen-space items out of the draw list. It uses the null backend and
 * an atlas read without pixels, so the tests compare positions and sizes, not images.
 */
#include "UiTestKit.hpp"

#include "engine/render/Atlas.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/RenderUiPainter.hpp"

#include <algorithm>

namespace engine::uitest {
namespace {

// The expected numbers below come from these sizes: tile is 8 by 8, icon/0 is 8 by 4, and the font
// has a line height of 8 with an advance of 6 per letter.
constexpr const char* AtlasJson = R"({
  "image": "atlas.png", "width": 64, "height": 32, "pixelsPerUnit": 16,
  "sprites": {"tile": {"x": 48, "y": 0, "w": 8, "h": 8, "pivotX": 0, "pivotY": 0},
              "icon/0": {"x": 40, "y": 0, "w": 8, "h": 4, "pivotX": 0, "pivotY": 0}},
  "fonts": {"small": {"lineHeight": 8, "baseline": 7, "glyphs": {
      "A": {"x": 0, "y": 16, "w": 5, "h": 8, "advance": 6, "offsetY": 0},
      "B": {"x": 6, "y": 16, "w": 5, "h": 8, "advance": 6, "offsetY": 0}}}}
})";

class UiOnRenderer : public UiFixture {
protected:
    UiOnRenderer() {
        render.Init(RenderSystem::Backend::Null, 1280, 720, "test");
        render.SetAtlas(Atlas::Parse(AtlasJson, "test-atlas.json", "", Atlas::Pixels::Skip));
        // The painter is made anew for each draw and lives only as long as the callback.
        render.SetOverlay([this](RenderSystem& r) {
            RenderUiPainter painter(r);
            ui.Draw(painter);
        });
        canvas = &Canvas();
    }

    std::vector<DrawItem> Overlay() {
        render.Draw({scene.get()});
        std::vector<DrawItem> out;
        for (const DrawItem& item : render.DrawList()) {
            if (item.screenSpace) {
                out.push_back(item);
            }
        }
        return out;
    }

    RenderSystem render;
    GameObject* canvas = nullptr;
};

TEST_F(UiOnRenderer, TextIsCentredInItsBoxAtTheAskedLineHeight) {
    GameObject& label = scene->CreateObject("Label", canvas);
    auto* text = label.AddComponent<UiText>();
    text->font = "small";
    text->text = "AB";
    // Twice the font's line height of 8, so each font pixel becomes two screen pixels. The box has
    // no position set and is expected in the middle of the canvas, at (640, 360).
    text->fontSize = 16;
    text->size = {200, 100};
    std::vector<DrawItem> items = Overlay();
    ASSERT_EQ(items.size(), 2u);
    // Takes the outer edges of both letters, whichever comes first in the list.
    float left = std::min(items[0].dest.x, items[1].dest.x);
    float right = std::max(items[0].dest.x + items[0].dest.w, items[1].dest.x + items[1].dest.w);
    // The letters are 5 wide but advance by 6, so the visible part is 22 pixels in a line of 24
    // and its middle can be a pixel off; the tolerance allows for that.
    EXPECT_NEAR((left + right) / 2, 640, 2.0) << "centred across";
    EXPECT_FLOAT_EQ(items[0].dest.h, 16) << "two screen pixels per font pixel";
    EXPECT_FLOAT_EQ(items[0].dest.y, 360 - 8) << "centred down";
}

TEST_F(UiOnRenderer, ImagesAndTilesBecomeScreenSprites) {
    UiImage& stretched = Image(*canvas, "stretched", {10, 10, 64, 32});
    stretched.sprite = "tile";
    stretched.color = {1, 1, 1, 0.3f};
    UiImage& tiled = Image(*canvas, "tiled", {100, 100, 20, 8});
    tiled.sprite = "tile";
    // A box 20 wide holds tiles of 8 + 8 + 4. The tiles keep their own size and the last is cut
    // off, not squeezed.
    tiled.tiled = true;
    Image(*canvas, "missing", {0, 0, 5, 5}).sprite = "no-such-sprite";
    UiImage& still = Image(*canvas, "still", {0, 200, 40, 40});
    still.sprite = "icon";
    still.preserveAspect = true;

    std::vector<DrawItem> items = Overlay();
    // One stretched image, three tiles, none for the missing sprite and one still picture, in the
    // order they were created.
    ASSERT_EQ(items.size(), 5u) << "the missing sprite draws nothing";
    EXPECT_EQ(items[0].dest, ScreenRect(10, 10, 64, 32));
    EXPECT_FLOAT_EQ(items[0].color.a, 0.3f);
    EXPECT_EQ(items[1].dest, ScreenRect(100, 100, 8, 8));
    EXPECT_EQ(items[2].dest, ScreenRect(108, 100, 8, 8));
    EXPECT_EQ(items[3].dest, ScreenRect(116, 100, 4, 8)) << "the last tile ends at the edge";
    EXPECT_EQ(items[4].sprite, "icon/0") << "a still picture is named without its frame number";
    // The 8 by 4 picture is scaled by 5 to the full width of 40, which makes it 20 high, and is
    // centred down: 200 + (40 - 20) / 2 = 210.
    EXPECT_EQ(items[4].dest, ScreenRect(0, 210, 40, 20));
}

} // namespace
} // namespace engine::uitest
