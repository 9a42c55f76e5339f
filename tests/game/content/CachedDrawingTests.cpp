// The software renderer's cached drawing (ready-scaled strips, unblended opaque copies) against the
// direct drawing straight from the atlas, on every shipped level: two identical runs, one of each,
// compared pixel for pixel as the demo plays, after a zoom and at another view size.

#include "TempFolder.hpp"

#include "engine/app/Engine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/RgbaImage.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/GameComponents.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> ShippedLevels() {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(engine::EngineOptions::SourceAssets() / "levels")) {
        if (entry.path().extension() == ".tmj") {
            names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// One headless run of a level with its demo, drawn off-screen with or without the cache.
struct LevelRun {
    TempFolder folder;
    std::filesystem::path dir = folder.Path();
    std::unique_ptr<engine::Engine> engine;

    LevelRun(const std::string& level, bool cached) : folder("cached-" + level) {
        engine::EngineOptions o;
        o.headless = true;
        o.offscreen = true;
        o.dataDir = dir;
        o.seed = 7;
        o.registerComponents = game::RegisterGameComponents;
        engine = std::make_unique<engine::Engine>(o);
        engine->Context().log.SetEchoLevel(engine::Log::Level::Error);
        engine->Render().SetCaching(cached);
        engine->LoadScene(level);
        auto demo = engine::EngineOptions::SourceAssets() / "demos" / (level + ".input");
        if (std::filesystem::exists(demo)) {
            engine->ReplayInput(std::make_shared<engine::InputScript>(engine::InputScript::Load(demo)));
        }
    }
    ~LevelRun() { engine.reset(); }

    engine::Camera* MainCamera() { return engine::Camera::Main(*engine->ActiveScene()); }

    engine::RgbaImage Shot(const std::string& name) {
        std::string file = (dir / (name + ".png")).string();
        EXPECT_TRUE(engine->Render().SaveScreenshot(file)) << engine->Render().Error();
        return engine::RgbaImage::LoadPng(file);
    }
};

// Pixels whose colour differs; `where` tells the box they lie in and the first pair of colours.
int Differences(const engine::RgbaImage& a, const engine::RgbaImage& b, std::string& where) {
    if (a.width != b.width || a.height != b.height) {
        where = "sizes differ";
        return a.width * a.height;
    }
    int count = 0;
    int left = a.width, top = a.height, right = -1, bottom = -1;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const std::uint8_t* p = a.At(x, y);
            const std::uint8_t* q = b.At(x, y);
            if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) {
                if (count++ == 0) {
                    where = "first at " + std::to_string(x) + "," + std::to_string(y) + ": " +
                            std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) +
                            " against " + std::to_string(q[0]) + " " + std::to_string(q[1]) + " " +
                            std::to_string(q[2]);
                }
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (count > 0) {
        where += "; all within " + std::to_string(left) + "," + std::to_string(top) + " to " +
                 std::to_string(right) + "," + std::to_string(bottom);
    }
    return count;
}

// Frames of play, then zooms whose tiles are whole pixels (80 px) and not (67.9 px), then a
// smaller view.
struct Step {
    std::string name;
    int frames;
    float zoom; // orthographic size; 0 keeps the level's own
    int width = 0, height = 0;
};
const std::vector<Step> Steps = {
    {"start", 1, 0},      {"playing", 150, 0},   {"later", 300, 0},
    {"zoom in", 1, 4.5f}, {"zoom odd", 1, 5.3f}, {"small view", 1, 5, 960, 540},
};

// The pictures of one run through the steps. The game keeps its managers in single instances, so
// the two runs compared go one after the other.
std::vector<engine::RgbaImage> Pictures(const std::string& level, bool cached, std::size_t& texturesHeld) {
    LevelRun run(level, cached);
    std::vector<engine::RgbaImage> shots;
    for (const Step& step : Steps) {
        if (step.width > 0) {
            run.engine->Render().SetLogicalSize(step.width, step.height);
            EXPECT_TRUE(run.engine->Render().Init(engine::RenderSystem::Backend::Offscreen, step.width,
                                                  step.height, "test"));
        }
        if (step.zoom > 0) {
            run.MainCamera()->orthographicSize = step.zoom;
        }
        run.engine->RunFrames(step.frames);
        if (step.zoom > 0) {
            // The camera's own zoom steps may run in the frame: draw the one asked for.
            run.MainCamera()->orthographicSize = step.zoom;
            run.engine->Render().Draw(run.engine->Scenes().FrameScenes());
        }
        shots.push_back(run.Shot(step.name));
    }
    texturesHeld = run.engine->Render().CachedTextures();
    return shots;
}

class CachedDrawing : public ::testing::TestWithParam<std::string> {};

TEST_P(CachedDrawing, ShowsTheSamePictureAsDirectDrawing) {
    std::size_t cachedTextures = 0, directTextures = 0;
    auto cached = Pictures(GetParam(), true, cachedTextures);
    auto direct = Pictures(GetParam(), false, directTextures);
    ASSERT_EQ(cached.size(), direct.size());
    for (std::size_t i = 0; i < cached.size(); ++i) {
        std::string where;
        EXPECT_EQ(Differences(cached[i], direct[i], where), 0) << Steps[i].name << ": " << where;
    }
    EXPECT_GT(cachedTextures, 0u);
    EXPECT_EQ(directTextures, 0u);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, CachedDrawing, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

} // namespace

namespace {

// A frame of faded sprites (the touch buttons' kind: partly transparent pixels, drawn at part alpha)
// at whole and odd scales over bands of colour, drawn with or without the cache.
engine::RgbaImage FadedSprites(bool cached) {
    LevelRun run("Level1", cached);
    run.engine->RunFrames(2);
    engine::RenderSystem& render = run.engine->Render();
    render.SetOverlay([](engine::RenderSystem& r) {
        for (int band = 0; band < 16; ++band) {
            const float v = band / 15.0f;
            r.DrawRectScreen({band * 80.0f, 0, 80, 720}, engine::Color{v, 1 - v, 0.5f, 1});
        }
        const char* sprites[] = {"ui/touch/left/0", "ui/touch/jump/0", "ui/touch/pause/0", "hud/coin/0"};
        const float alphas[] = {0.5f, 0.8f, 0.3f, 1.0f};
        const float scales[] = {1, 3, 2.6f, 4.35f};
        float x = 10;
        for (const char* sprite : sprites) {
            float y = 10;
            for (float scale : scales) {
                for (float alpha : alphas) {
                    r.DrawSpriteScreen(sprite, {x + alpha * 40, y, 40 * scale, 40 * scale},
                                       engine::Color{1, 1, 1, alpha});
                }
                y += 44 * scale;
                if (y > 600) {
                    y = 10;
                    x += 150;
                }
            }
            x += 300;
        }
    });
    render.Draw(run.engine->Scenes().FrameScenes());
    return run.Shot(cached ? "faded-cached" : "faded-direct");
}

} // namespace

TEST(CachedDrawing, FadedTranslucentSpritesLookTheSameFromTheirReadyScaledCopies) {
    engine::RgbaImage cached = FadedSprites(true);
    engine::RgbaImage direct = FadedSprites(false);
    std::string where;
    EXPECT_EQ(Differences(cached, direct, where), 0) << where;
}
