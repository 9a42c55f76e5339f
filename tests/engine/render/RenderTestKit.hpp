#pragma once

#include "TempFolder.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/RgbaImage.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

// A folder of its own under the system temp dir, removed afterwards.
struct TempDir {
    TempFolder folder{"render"};
    std::filesystem::path path = folder.Path();

    std::string Write(const std::string& relative, const std::string& text) const {
        auto file = path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }
};

// A 64x32 atlas: a red hero (16x16, pivot at the bottom middle), two run frames (green, blue),
// a white 8x8 tile pivoted at its top left, a 16x8 "duo" (red left half, blue right half) and a 5x7
// font "small" with 'A' and 'B'.
inline constexpr const char* kTestAtlasJson = R"({
  "image": "atlas.png", "width": 64, "height": 32, "pixelsPerUnit": 16,
  "sprites": {
    "hero/idle/0": {"x": 0, "y": 0, "w": 16, "h": 16, "pivotX": 8, "pivotY": 16},
    "hero/run/0": {"x": 16, "y": 0, "w": 16, "h": 16, "pivotX": 8, "pivotY": 16},
    "hero/run/1": {"x": 32, "y": 0, "w": 16, "h": 16, "pivotX": 8, "pivotY": 16},
    "tile": {"x": 48, "y": 0, "w": 8, "h": 8, "pivotX": 0, "pivotY": 0},
    "duo": {"x": 48, "y": 8, "w": 16, "h": 8, "pivotX": 8, "pivotY": 8}
  },
  "fonts": {
    "small": {"lineHeight": 8, "baseline": 7, "glyphs": {
      "A": {"x": 0, "y": 16, "w": 5, "h": 7, "advance": 6, "offsetY": 1},
      "B": {"x": 6, "y": 16, "w": 5, "h": 7, "advance": 6, "offsetY": 1},
      " ": {"x": 0, "y": 0, "w": 0, "h": 0, "advance": 4, "offsetY": 0}
    }}
  }
})";

inline void WriteTestAtlasPng(const std::filesystem::path& file) {
    engine::RgbaImage image(64, 32);
    auto fill = [&](int x0, int y0, int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                std::uint8_t* p = image.At(x, y);
                p[0] = r;
                p[1] = g;
                p[2] = b;
                p[3] = 255;
            }
        }
    };
    fill(0, 0, 16, 16, 255, 0, 0);
    fill(16, 0, 16, 16, 0, 255, 0);
    fill(32, 0, 16, 16, 0, 0, 255);
    fill(48, 0, 8, 8, 255, 255, 255);
    fill(0, 16, 11, 7, 255, 255, 255);
    fill(48, 8, 8, 8, 255, 0, 0);
    fill(56, 8, 8, 8, 0, 0, 255);
    std::string error;
    ASSERT_TRUE(image.SavePng(file.string(), error)) << error;
}

// An engine context with a render system and one scene, stepped at 1/60 s and drawn every frame.
struct RenderTestKit {
    TempDir dir;
    engine::EngineContext context;
    engine::RenderSystem render;
    std::unique_ptr<engine::Scene> scene;
    engine::FrameLoop loop{context};

    explicit RenderTestKit(engine::RenderSystem::Backend backend = engine::RenderSystem::Backend::Null) {
        context.log.SetEchoLevel(engine::Log::Level::Error);
        context.render = &render;
        render.SetLog(&context.log);
        render.SetAssetsDirectory(dir.path.string());
        EXPECT_TRUE(render.Init(backend, 640, 360, "test")) << render.Error();
        dir.Write("atlas.json", kTestAtlasJson);
        WriteTestAtlasPng(dir.path / "atlas.png");
        render.LoadAtlas((dir.path / "atlas.json").string());
        scene = std::make_unique<engine::Scene>(context, "Test");
    }

    void Frames(int n) {
        engine::FrameLoop::Hooks hooks;
        hooks.draw = [this] { render.Draw({scene.get()}); };
        for (int i = 0; i < n; ++i) {
            loop.RunFrame(1.0 / 60.0, {scene.get()}, hooks);
        }
    }
    void Draw() { render.Draw({scene.get()}); }

    engine::GameObject& Object(const std::string& name, engine::Vec3 position = {}) {
        engine::GameObject& o = scene->CreateObject(name);
        o.GetTransform().SetPosition(position);
        return o;
    }
};
