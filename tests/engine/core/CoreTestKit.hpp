#pragma once

#include "engine/core/ComponentRegistry.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Scene.hpp"

#include <memory>

// A scene stepped frame by frame at 1/60 s, as a headless run does.
struct CoreTestKit {
    engine::EngineContext context;
    engine::ComponentRegistry registry;
    std::unique_ptr<engine::Scene> scene;
    engine::FrameLoop loop{context};

    CoreTestKit() {
        context.registry = &registry;
        context.log.SetEchoLevel(engine::Log::Level::Error);
        scene = std::make_unique<engine::Scene>(context, "Test");
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            loop.RunFrame(1.0 / 60.0, {scene.get()}, {});
        }
    }
    // Runs frames until game time reaches `seconds`.
    void RunFor(double seconds) {
        double end = context.time.time + seconds;
        while (context.time.time + 1e-9 < end) {
            Frames(1);
        }
    }
};
