/*
 * Shared ground for the UI tests: a painter that records calls and a fixture with a scene, input,
 * touch buttons and UI joined together. A test builds widgets with Canvas, Image and Button, sends
 * presses in logical coordinates, and calls Frame() so that input is taken in and the UI acts on
 * it. It then reads the click counts or draws into a RecordingPainter. The scene owns the widgets,
 * so the references returned are good only while their objects exist.
 */
#pragma once

#include "engine/core/FrameLoop.hpp"
#include "engine/core/Scene.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/TouchButtons.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiCanvas.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiPainter.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/UiText.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine::uitest {

// Writes down what the UI draws.
class RecordingPainter : public UiPainter {
public:
    struct Call {
        std::string kind; // "sprite", "rect" or "text"
        std::string what; // sprite name or text
        ScreenRect rect;
        Color color;
    };

    // Knows only the sizes a test has put in `sprites`. Other names count as missing here, though
    // Sprite() still records a call for them.
    std::optional<Vec2> SpriteSize(std::string_view sprite) const override {
        auto it = sprites.find(std::string(sprite));
        return it == sprites.end() ? std::nullopt : std::optional<Vec2>(it->second);
    }
    // The tile size is not kept, just as Text() drops the font, line height and alignment, so
    // tests of those need the real painter.
    void Sprite(std::string_view sprite, const ScreenRect& dest, Color tint, Vec2 /*tileSize*/) override {
        calls.push_back({"sprite", std::string(sprite), dest, tint});
    }
    void Rect(const ScreenRect& rect, Color color) override { calls.push_back({"rect", "", rect, color}); }
    void Text(std::string_view text, std::string_view /*font*/, float /*lineHeight*/, const ScreenRect& box,
              TextAlign /*align*/, Color color) override {
        calls.push_back({"text", std::string(text), box, color});
    }

    // Gives the first match in drawing order, or null. The pointer goes into `calls` and is no
    // longer valid once something more is drawn or the list is cleared.
    const Call* Find(std::string_view kind, std::string_view what) const {
        for (const Call& c : calls) {
            if (c.kind == kind && c.what == what) {
                return &c;
            }
        }
        return nullptr;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const Call& c : calls) {
            if (c.kind == "text") {
                out.push_back(c.what);
            }
        }
        return out;
    }

    std::map<std::string, Vec2> sprites;
    std::vector<Call> calls;
};

// A scene with the UI and input wired as the app wires them, stepped one frame at a time.
class UiFixture : public ::testing::Test {
protected:
    // The context is filled in before the scene is made from it, so objects find the input and the
    // UI from the start.
    UiFixture() {
        context.input = &input;
        context.ui = &ui;
        context.log.SetEchoLevel(Log::Level::Error);
        scene = std::make_unique<Scene>(context, "UiTest");
    }
    // Click listeners hold `this` and write to `clicks`, which is declared after the scene and
    // would be destroyed before it. Resetting here takes the scene down while all the other
    // members still exist.
    ~UiFixture() override { scene.reset(); }

    GameObject& Canvas(int sortingOrder = 0, std::string name = "Canvas") {
        GameObject& o = scene->CreateObject(std::move(name));
        o.AddComponent<UiCanvas>()->sortingOrder = sortingOrder;
        return o;
    }

    // An image with its top-left corner at `rect`'s on the parent's top left.
    UiImage& Image(GameObject& parent, std::string name, ScreenRect rect) {
        GameObject& o = scene->CreateObject(std::move(name), &parent);
        auto* image = o.AddComponent<UiImage>();
        image->anchor = {0, 0};
        image->pivot = {0, 0};
        image->position = {rect.x, rect.y};
        image->size = {rect.w, rect.h};
        return *image;
    }

    // A button whose clicks are counted in `clicks[name]`.
    UiButton& Button(GameObject& parent, std::string name, ScreenRect rect) {
        // The name is copied and not moved, because the listener needs it too and keeps its own
        // copy.
        UiImage& image = Image(parent, name, rect);
        auto* button = image.Object().AddComponent<UiButton>();
        button->AddClickListener([this, name] { ++clicks[name]; });
        return *button;
    }

    // One step of 1/60 second, run through the real frame loop with the hooks below.
    void Frame() { loop.RunFrame(1.0 / 60.0, {scene.get()}, hooks); }

    Vec2 ToWindow(Vec2 logical) const { return ui.Mapping().LogicalToWindow(logical); }
    // Converts to window pixels with the mapping of the moment, so tests written in canvas
    // coordinates hold for any window size. The result tells whether the UI claimed the finger.
    bool Down(Vec2 logical, std::int64_t finger = 1) {
        Vec2 w = ToWindow(logical);
        return ui.PointerDown(w.x, w.y, finger);
    }
    bool Move(Vec2 logical, std::int64_t finger = 1) {
        Vec2 w = ToWindow(logical);
        return ui.PointerMove(w.x, w.y, finger);
    }
    bool Up(Vec2 logical, std::int64_t finger = 1) {
        Vec2 w = ToWindow(logical);
        return ui.PointerUp(w.x, w.y, finger);
    }
    // Both halves of the tap arrive before the frame, and that one frame then delivers the click.
    void Tap(Vec2 logical) {
        Down(logical);
        Up(logical);
        Frame();
    }

    // Later members are built from earlier ones (touch from input, ui from context and touch, loop
    // from context), so this order must be kept.
    EngineContext context;
    Input input;
    TouchButtons touch{input};
    UiSystem ui{context, &touch};
    std::unique_ptr<Scene> scene;
    FrameLoop loop{context};
    // Input begins the frame first and the UI updates second, so presses that have come in are
    // there for the UI to read. A derived fixture may replace a hook, as long as it still updates
    // the UI.
    FrameLoop::Hooks hooks{[this] { input.BeginFrame(); }, [this] { ui.Update(); }, {}};
    // Reading a name that has had no click yet adds it with a count of 0, so tests can compare
    // without looking it up first.
    std::map<std::string, int> clicks;
};

} // namespace engine::uitest
