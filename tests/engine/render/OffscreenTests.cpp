#include "RenderTestKit.hpp"

#include "engine/render/Camera.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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

// Translucent rectangles (a menu's dim) are blended by the game's own loop: every byte must be the one
// SDL's software renderer gives, over colours that reach both ends of each channel.
TEST(Offscreen, TranslucentRectanglesBlendToTheSameBytesAsSdl) {
    struct Fill {
        ScreenRect rect;
        Color color;
    };
    std::vector<Fill> fills; // opaque colour bands under the dims
    for (int i = 0; i < 64; ++i) {
        const float v = i / 63.0f;
        fills.push_back({{i * 20.0f, 0, 20, 720}, Color{v, 1 - v, (i % 7) / 6.0f, 1}});
    }
    fills.push_back({{0, 700, 1280, 20}, Color{1, 1, 1, 1}});
    std::vector<Fill> dims = {
        {{-64, -36, 1408, 792}, Color{0, 0, 0, 0.6f}}, // a menu's dim past the edges
        {{100.7f, 50.2f, 300.6f, 200.9f}, Color{1, 0.5f, 0.25f, 0.3f}},
        {{640, 360, 0.4f, 0.4f}, Color{0.2f, 0.9f, 1, 0.99f}}, // thinner than a pixel: one pixel
        {{900, 400, 200, 200}, Color{1, 1, 1, 0.01f}},
        {{10, 600, 50, 50}, Color{1, 0, 0, 0}},
    };
    RenderTestKit kit(RenderSystem::Backend::Offscreen);
    kit.render.SetOverlay([&](RenderSystem& r) {
        for (const Fill& f : fills) {
            r.DrawRectScreen(f.rect, f.color);
        }
        for (const Fill& f : dims) {
            r.DrawRectScreen(f.rect, f.color);
        }
    });
    kit.Frames(1);
    std::string path = (kit.dir.path / "dims.png").string();
    ASSERT_TRUE(kit.render.SaveScreenshot(path)) << kit.render.Error();
    RgbaImage shot = RgbaImage::LoadPng(path);

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    const auto channel = [](float v) {
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    for (const std::vector<Fill>* list : {&fills, &dims}) {
        for (const Fill& f : *list) {
            SDL_SetRenderDrawColor(sdl, channel(f.color.r), channel(f.color.g), channel(f.color.b),
                                   channel(f.color.a));
            SDL_FRect r{f.rect.x, f.rect.y, f.rect.w, f.rect.h};
            SDL_RenderFillRectF(sdl, &r);
        }
    }
    SDL_RenderFlush(sdl);
    std::vector<std::uint8_t> expected(1280u * 720u * 4u);
    ASSERT_EQ(SDL_ConvertPixels(1280, 720, surface->format->format, surface->pixels, surface->pitch,
                                SDL_PIXELFORMAT_RGBA32, expected.data(), 1280 * 4),
              0);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);

    int wrong = 0;
    std::string first;
    for (int y = 0; y < 720; ++y) {
        for (int x = 0; x < 1280; ++x) {
            const std::uint8_t* want = expected.data() + (static_cast<std::size_t>(y) * 1280 + x) * 4;
            const std::uint8_t* got = shot.At(x, y);
            if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2]) {
                if (wrong++ == 0) {
                    first = std::to_string(x) + "," + std::to_string(y) + ": got " + std::to_string(got[0]) +
                            " " + std::to_string(got[1]) + " " + std::to_string(got[2]) + ", SDL " +
                            std::to_string(want[0]) + " " + std::to_string(want[1]) + " " +
                            std::to_string(want[2]);
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "first at " << first;
}

// Under a menu's full-screen dim an unchanged picture is taken from the last frame's pixels; any
// change under the dim (a sprite moved) is drawn afresh, and what is drawn over the dim always is.
TEST(Offscreen, AFrameUnderAnUnchangedDimLooksAsIfDrawnAfresh) {
    struct Scene {
        RenderTestKit kit{RenderSystem::Backend::Offscreen};
        SpriteRenderer* hero = nullptr;
        Vec2 button{100, 100};
        Scene() {
            auto* cam = kit.Object("camera").AddComponent<Camera>();
            cam->backgroundColor = Color{0.2f, 0.3f, 0.4f, 1};
            hero = kit.Object("hero", {-2, 0, 0}).AddComponent<SpriteRenderer>();
            hero->sprite = "hero/idle/0";
            kit.render.SetOverlay([this](RenderSystem& r) {
                r.DrawRectScreen({-10, -10, 1300, 740}, Color{0, 0, 0, 0.6f});
                r.DrawRectScreen({button.x, button.y, 50, 50}, Color{1, 1, 0, 1});
            });
        }
        RgbaImage Shot(const std::string& name) {
            kit.Frames(1);
            std::string path = (kit.dir.path / (name + ".png")).string();
            EXPECT_TRUE(kit.render.SaveScreenshot(path)) << kit.render.Error();
            return RgbaImage::LoadPng(path);
        }
    };
    Scene kept;
    const RgbaImage first = kept.Shot("first");
    EXPECT_EQ(kept.Shot("again").pixels, first.pixels);
    kept.button = {300, 200};
    const RgbaImage moved = kept.Shot("button moved");
    EXPECT_EQ(PixelAt(moved, 310, 210), PixelAt(first, 110, 110)) << "what is over the dim is drawn";
    kept.hero->GetTransform().SetPosition(Vec3{2, 1, 0});
    const RgbaImage changed = kept.Shot("hero moved");
    EXPECT_NE(changed.pixels, moved.pixels);

    Scene fresh;
    fresh.button = {300, 200};
    fresh.hero->GetTransform().SetPosition(Vec3{2, 1, 0});
    EXPECT_EQ(fresh.Shot("fresh").pixels, changed.pixels);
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
