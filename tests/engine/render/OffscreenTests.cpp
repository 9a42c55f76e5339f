/*
 * Draws small scenes through the render backends and checks what comes out, mostly as pixels read
 * back from a saved PNG. A scene is set up first, then drawn, and only then saved, because the
 * screenshot shows the last frame. One world unit is 72 logical pixels, the origin lands on (640,
 * 360) and screen y grows downwards, so world (x, y) is sampled at (640 + 72x, 360 - 72y). The
 * null backend is checked by its item count instead, and the SDL one also by its mapping from
 * window to logical pixels.
 */
#include "RenderTestKit.hpp"

#include "engine/render/Camera.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// The fourth byte, alpha, is dropped, so the checks below compare colour only.
Rgb PixelAt(const RgbaImage& image, int x, int y) {
    const std::uint8_t* p = image.At(x, y);
    return {p[0], p[1], p[2]};
}

} // namespace

TEST(Offscreen, ScreenshotIsAPngOfTheLogicalSizeShowingTheFrame) {
    RenderTestKit kit(RenderSystem::Backend::Offscreen);
    auto* cam = kit.Object("camera").AddComponent<Camera>();
    cam->backgroundColor = Color{0, 0, 0, 1};
    auto* hero = kit.Object("hero", {-2, 0, 0}).AddComponent<SpriteRenderer>();
    hero->sprite = "hero/idle/0"; // red, 72 px square above its bottom-middle pivot
    auto* tinted = kit.Object("tinted", {2, 0, 0}).AddComponent<SpriteRenderer>();
    tinted->sprite = "tile";
    tinted->color = Color{0, 1, 0, 1};
    auto* right = kit.Object("duo right", {-2, 3, 0}).AddComponent<SpriteRenderer>();
    right->sprite = "duo";
    auto* left = kit.Object("duo left", {2, 3, 0}).AddComponent<SpriteRenderer>();
    left->sprite = "duo";
    // Half a turn about y shows the sprite from behind. It must still be drawn, with its halves
    // swapped: blue left, red right.
    left->GetTransform().SetRotation(Quat::Euler(0, 180, 0));
    auto* turned = kit.Object("duo turned", {6, 3, 0}).AddComponent<SpriteRenderer>();
    turned->sprite = "duo";
    turned->GetTransform().SetRotation(Quat::AngleAxis(180, {0, 0, 1})); // upside down: red on the right
    auto* rope = kit.Object("rope").AddComponent<LineRenderer>();
    rope->SetPosition(0, {-4, -3, 0});
    rope->SetPosition(1, {4, -3, 0});
    rope->width = 0.1f;
    rope->color = Color{0, 0, 1, 1};
    // Set before the frame is run, so that the yellow square is part of the frame that gets saved.
    // It is placed in logical pixels from the top left, not in world units.
    kit.render.SetOverlay([](RenderSystem& r) { r.DrawRectScreen({0, 0, 20, 20}, Color{1, 1, 0, 1}); });
    kit.Frames(1);

    std::string path = (kit.dir.path / "shot.png").string();
    ASSERT_TRUE(kit.render.SaveScreenshot(path)) << kit.render.Error();
    RgbaImage shot = RgbaImage::LoadPng(path);
    // The kit opens its renderer at 640x360, yet the picture has the full logical size.
    EXPECT_EQ(shot.width, 1280);
    EXPECT_EQ(shot.height, 720);

    // The hero is 16 atlas pixels at 16 per unit, so one unit or 72 px. Its pivot sits at (496,
    // 360), and 36 px higher is the middle of the square.
    EXPECT_EQ(PixelAt(shot, 640 - 144, 360 - 36), (Rgb{255, 0, 0}));
    // The tile hangs down and right from its top-left pivot: 8 / 16 * 72 = 36 px, from (784, 360)
    // to (820, 396).
    EXPECT_EQ(PixelAt(shot, 640 + 144 + 10, 360 + 10), (Rgb{0, 255, 0})); // white tile tinted green
    EXPECT_EQ(PixelAt(shot, 640, 360 + 216), (Rgb{0, 0, 255}));
    EXPECT_EQ(PixelAt(shot, 5, 5), (Rgb{255, 255, 0}));
    EXPECT_EQ(PixelAt(shot, 640, 100), (Rgb{0, 0, 0}));
    // Each duo is 72x36 px above its pivot, which sits 216 px above the middle.
    EXPECT_EQ(PixelAt(shot, 640 - 144 - 18, 360 - 216 - 18), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(shot, 640 - 144 + 18, 360 - 216 - 18), (Rgb{0, 0, 255}));
    EXPECT_EQ(PixelAt(shot, 640 + 144 - 18, 360 - 216 - 18), (Rgb{0, 0, 255}));
    EXPECT_EQ(PixelAt(shot, 640 + 144 + 18, 360 - 216 - 18), (Rgb{255, 0, 0}));
    // Turned half about z around its bottom-middle pivot: it hangs below the pivot, mirrored both ways.
    EXPECT_EQ(PixelAt(shot, 640 + 432 - 18, 360 - 216 + 18), (Rgb{0, 0, 255}));
    EXPECT_EQ(PixelAt(shot, 640 + 432 + 18, 360 - 216 + 18), (Rgb{255, 0, 0}));
}

TEST(Offscreen, NullBackendCountsAndKeepsNoPixels) {
    RenderTestKit kit;
    kit.Object("camera").AddComponent<Camera>();
    kit.Object("hero").AddComponent<SpriteRenderer>()->sprite = "hero/idle/0";
    kit.Frames(3);
    // The count adds up over frames: one sprite in each of three frames, with nothing counted for
    // the camera.
    EXPECT_EQ(kit.render.NullItemsDrawn(), 3u);
    EXPECT_FALSE(kit.render.SaveScreenshot((kit.dir.path / "none.png").string()));
    EXPECT_FALSE(kit.render.Error().empty());
}

TEST(WindowBackend, LetterboxesTheLogicalViewAndScreenshotsAtLogicalSize) {
    // Under the dummy video driver the window is real to SDL but shows nowhere.
    RenderSystem render;
    if (!render.Init(RenderSystem::Backend::Sdl, 640, 480, "letterbox")) {
        GTEST_SKIP() << "no video driver here: " << render.Error();
    }
    // 640x480 holds 1280x720 at half size, 60 px bars above and below.
    Vec2 middle = render.WindowToLogical({320, 240});
    EXPECT_FLOAT_EQ(middle.x, 640);
    EXPECT_FLOAT_EQ(middle.y, 360);
    Vec2 topLeft = render.WindowToLogical({0, 60});
    EXPECT_FLOAT_EQ(topLeft.x, 0);
    EXPECT_FLOAT_EQ(topLeft.y, 0);

    render.SetOverlay([](RenderSystem& r) { r.DrawRectScreen({0, 0, 1280, 720}, Color{0, 1, 0, 1}); });
    // No scenes are passed, so the overlay is the only thing that can colour the picture.
    render.Draw({});
    render.Present();
    TempDir dir;
    std::string path = (dir.path / "window.png").string();
    ASSERT_TRUE(render.SaveScreenshot(path)) << render.Error();
    RgbaImage shot = RgbaImage::LoadPng(path);
    EXPECT_EQ(shot.width, 1280);
    EXPECT_EQ(shot.height, 720);
    // Row 700 lies outside the 480 rows of the window, so this pixel exists only if the shot is
    // taken at logical size and without the bars.
    EXPECT_EQ(PixelAt(shot, 10, 700), (Rgb{0, 255, 0}));
}
