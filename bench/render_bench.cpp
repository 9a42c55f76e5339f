// The cost of one frame of a busy level view: ~300 sprites (a third of them animated), 5 rope lines,
// 2 particle bursts, world text and a HUD overlay; drawn by the software renderer, then by the null one.
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/Atlas.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/ParallaxLayer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/RgbaImage.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int spriteCount = 300;
// Taken as i % 3 == 0, which gives 100 animated sprites out of 300.
constexpr int animatedEvery = 3; // one sprite in three plays a two-frame clip
constexpr int lineCount = 5;
// Simulated time per frame is fixed, so a slow renderer does not make the scene advance further
// per iteration.
constexpr double frameSeconds = 1.0 / 60.0; // s

// An atlas file's path, then the names of sprites and a font inside it. FindArt fills this by
// position, so a member added or moved here must be matched in both of its return lists.
struct Art {
    std::string atlasJson;
    std::string tile, coin0, coin1, hero, sky, font;
};

// The game's own atlas when it has been built, else a small one made here.
Art FindArt() {
    // Which atlas is found changes what is drawn, so timings compare only between runs that used
    // the same one.
    std::string built = std::string(FERNHOP_BINARY_DIR) + "/assets/atlas.json";
    if (std::filesystem::exists(built)) {
        return {built,         "tiles/grass/top/0", "items/coin/0", "items/coin/1",
                "hero/idle/0", "bg/grass/far/0",    "small"};
    }
    auto dir = std::filesystem::temp_directory_path() / "fernhop-render-bench";
    std::filesystem::create_directories(dir);
    RgbaImage image(64, 32);
    // Four bytes per pixel, so i steps from one pixel's red byte to the next. The casts wrap at
    // 256: at i = 40 red is 280 - 256 = 24.
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = static_cast<std::uint8_t>(i * 7);
        image.pixels[i + 1] = static_cast<std::uint8_t>(i * 3);
        image.pixels[i + 2] = 128;
        image.pixels[i + 3] = 255;
    }
    std::string error;
    image.SavePng((dir / "atlas.png").string(), error);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its path is returned. Every rectangle must stay within the 64x32 image; c1, for
    // example, spans x 28 to 40. The font has one glyph, the letter the world labels are written
    // in.
    std::ofstream(dir / "atlas.json")
        << R"({"image": "atlas.png", "width": 64, "height": 32, "pixelsPerUnit": 16,
      "sprites": {"t": {"x": 0, "y": 0, "w": 16, "h": 16, "pivotX": 8, "pivotY": 8},
                  "c0": {"x": 16, "y": 0, "w": 12, "h": 14, "pivotX": 6, "pivotY": 7},
                  "c1": {"x": 28, "y": 0, "w": 12, "h": 14, "pivotX": 6, "pivotY": 7},
                  "h": {"x": 40, "y": 0, "w": 16, "h": 20, "pivotX": 8, "pivotY": 20},
                  "s": {"x": 0, "y": 16, "w": 64, "h": 16, "pivotX": 0, "pivotY": 16}},
      "fonts": {"f": {"lineHeight": 8, "baseline": 7, "glyphs": {
        "A": {"x": 0, "y": 0, "w": 5, "h": 7, "advance": 6, "offsetY": 1}}}}})";
    return {(dir / "atlas.json").string(), "t", "c0", "c1", "h", "s", "f"};
}

// Members are destroyed in reverse order, so the scene goes before the renderer and context it
// works with. The renderer keeps a pointer to the context's log and an overlay that captures this,
// so a Level must stay where it was built.
struct Level {
    EngineContext context;
    RenderSystem render;
    std::unique_ptr<Scene> scene;
    FrameLoop loop{context};
    std::vector<ParticleSystem*> bursts;
    Art art;

    // The order matters: the renderer is put in the context and initialised, then the atlas is
    // loaded, and only then is the scene built with names from that atlas. A backend that fails to
    // start throws, which ends the run instead of timing nothing.
    explicit Level(RenderSystem::Backend backend) : art(FindArt()) {
        context.render = &render;
        render.SetLog(&context.log);
        if (!render.Init(backend, 1280, 720, "bench")) {
            throw std::runtime_error(render.Error());
        }
        render.LoadAtlas(art.atlasJson);
        scene = std::make_unique<Scene>(context, "Bench");
        Build();
        render.SetOverlay([this](RenderSystem& r) {
            r.DrawRectScreen({16, 16, 260, 40}, Color{0, 0, 0, 0.4f});
            r.DrawSpriteScreen(art.coin0, {24, 20, 24, 28});
            r.DrawTextScreen(art.font, "COINS 1234  BULLETS 12", {56, 24}, 2, Color::White());
            // Right-aligned at 1264, which leaves the same 16 pixel margin on a 1280 wide screen
            // as the panel has on the left.
            r.DrawTextScreen(art.font, "LEVEL 7", {1264, 24}, 2, Color::White(), TextAlign::Right);
        });
    }

    void Build() {
        Random& random = context.random;
        scene->CreateObject("Main Camera").AddComponent<Camera>();
        auto& sky = scene->CreateObject("sky");
        sky.GetTransform().SetPosition(Vec3{0, -1, 0});
        sky.AddComponent<ParallaxLayer>()->sprite = art.sky;

        auto clip = std::make_shared<AnimatorController>();
        clip->AddState("spin", {art.coin0, art.coin1}, 8);
        for (int i = 0; i < spriteCount; ++i) {
            auto& o = scene->CreateObject("sprite" + std::to_string(i));
            // Braces evaluate left to right, so x is drawn from the generator before y. Adding or
            // reordering draws moves every later sprite.
            o.GetTransform().SetPosition(Vec3{random.Range(-8.5f, 8.5f), random.Range(-4.5f, 4.5f), 0});
            auto* sr = o.AddComponent<SpriteRenderer>();
            // Two layers and seven orders are interleaved over creation order, so the sprites are
            // not created in drawing order.
            sr->sortingLayer = i % 4 == 0 ? "Ground" : "Items";
            sr->orderInLayer = i % 7;
            if (i % animatedEvery == 0) {
                o.AddComponent<Animator>()->SetController(clip);
            } else {
                // Animated sprites get no sprite here, as their clip names the images. The rest
                // split evenly: 1 and 5 are tiles, 2 and 4 heroes, 100 of each in all.
                sr->sprite = i % 2 ? art.tile : art.hero;
            }
            // Thirty sprites are turned half round the y axis, so mirrored drawing is part of the
            // cost.
            if (i % 10 == 0) {
                o.GetTransform().SetRotation(Quat::Euler(0, 180, 0));
            }
        }
        for (int i = 0; i < lineCount; ++i) {
            auto& o = scene->CreateObject("Line");
            auto* line = o.AddComponent<LineRenderer>();
            line->width = 0.05f;
            line->sortingLayer = "Ground";
            // The tops stand at x = -6, -3, 0, 3 and 6, and each lower end is half a unit further
            // right, so the lines are slanted.
            line->SetPosition(0, {-6.0f + 3 * i, 4.5f, 0});
            line->SetPosition(1, {-5.5f + 3 * i, 1.0f, 0});
        }
        for (int i = 0; i < 2; ++i) {
            auto& o = scene->CreateObject("burst");
            o.GetTransform().SetPosition(Vec3{-3.0f + 6 * i, 0, 0});
            auto* ps = o.AddComponent<ParticleSystem>();
            ps->count = 30;
            ps->lifetime = 0.8f;
            // Only the first burst names a sprite, so the two are not drawn from the same
            // settings.
            ps->sprite = i == 0 ? art.coin0 : "";
            ps->Play();
            bursts.push_back(ps);
        }
        for (int i = 0; i < 3; ++i) {
            auto& o = scene->CreateObject("label");
            o.GetTransform().SetPosition(Vec3{-4.0f + 4 * i, 3, 0});
            auto* text = o.AddComponent<TextRenderer>();
            text->font = art.font;
            text->text = "AAAA AAAA";
        }
    }

    // Drawing runs as a hook inside the loop's frame, and presenting follows once that frame is
    // over. Bursts that have finished are restarted afterwards, ready for the next frame; with a
    // 0.8 s lifetime, about 48 frames, a long run would otherwise measure mostly empty bursts.
    void Frame() {
        FrameLoop::Hooks hooks;
        hooks.draw = [this] { render.Draw({scene.get()}); };
        loop.RunFrame(frameSeconds, {scene.get()}, hooks);
        render.Present();
        for (ParticleSystem* ps : bursts) {
            if (!ps->IsPlaying()) {
                ps->Play();
            }
        }
    }
};

void RunFrames(benchmark::State& state, RenderSystem::Backend backend) {
    Level level(backend);
    // One frame runs untimed, so work done only on the first frame stays out of the figures.
    level.Frame();
    for (auto _ : state) {
        level.Frame();
    }
    // Both counters describe the last frame drawn, not an average over the run.
    state.counters["items"] = static_cast<double>(level.render.DrawList().size());
    state.counters["culled"] = static_cast<double>(level.render.CulledLastFrame());
    // Saved after the timed loop, so writing the picture costs nothing in the result. The null
    // backend is left out as it draws no pixels.
    if (backend == RenderSystem::Backend::Offscreen) {
        level.render.SaveScreenshot(std::string(FERNHOP_BINARY_DIR) + "/render_bench.png");
    }
}

void OffscreenFrame(benchmark::State& state) {
    RunFrames(state, RenderSystem::Backend::Offscreen);
}

void NullFrame(benchmark::State& state) {
    RunFrames(state, RenderSystem::Backend::Null);
}

} // namespace

BENCHMARK(OffscreenFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(NullFrame)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
