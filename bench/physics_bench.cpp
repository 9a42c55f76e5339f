#include "engine/core/ComponentRegistry.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/ChainCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"

#include <benchmark/benchmark.h>

#include <memory>

using namespace engine;

namespace {

constexpr int columns = 20;
constexpr int rows = 10;             // 200 bodies
constexpr float halfWidth = 15;      // units, half the floor's width
constexpr float wallHeight = 25;     // units
constexpr int stepsPerScene = 250;   // 5 s of simulation: falling, piling up, settling
constexpr double frame = 1.0 / 60.0; // s

// A floor with walls as one chain (a vertex per tile, as terrain outlines have) and a pile of
// boxes and circles dropped onto it.
struct PileScene {
    EngineContext context;
    ComponentRegistry registry;
    std::unique_ptr<Scene> scene;
    FrameLoop loop{context};

    PileScene() {
        context.registry = &registry;
        context.log.SetEchoLevel(Log::Level::Error);
        scene = std::make_unique<Scene>(context, "Pile");
        GameObject& ground = scene->CreateObjectDeferred("ground");
        auto* chain = ground.AddComponent<ChainCollider>();
        chain->points.push_back({-halfWidth, wallHeight});
        for (float x = -halfWidth; x <= halfWidth; x += 1) {
            chain->points.push_back({x, 0});
        }
        chain->points.push_back({halfWidth, wallHeight});
        scene->FinishConstruction(ground);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                GameObject& o = scene->CreateObject("body");
                float x = -halfWidth + 1.0f + static_cast<float>(c) * 1.4f + (r % 2 ? 0.3f : 0.0f);
                o.GetTransform().SetPosition(Vec2{x, 1.0f + static_cast<float>(r) * 1.2f});
                o.AddComponent<Rigidbody>();
                if ((r + c) % 2 == 0) {
                    o.AddComponent<BoxCollider>()->size = {0.8f, 0.8f};
                } else {
                    o.AddComponent<CircleCollider>()->radius = 0.4f;
                }
            }
        }
        scene->System<PhysicsWorld>().SyncTransforms();
    }
};

void PhysicsStep200Bodies(benchmark::State& state) {
    auto pile = std::make_unique<PileScene>();
    int steps = 0;
    for (auto _ : state) {
        if (steps == stepsPerScene) {
            state.PauseTiming();
            pile = std::make_unique<PileScene>();
            steps = 0;
            state.ResumeTiming();
        }
        pile->scene->FixedStep();
        ++steps;
    }
    state.counters["bodies"] = pile->scene->System<PhysicsWorld>().BodyCount();
}
BENCHMARK(PhysicsStep200Bodies)->Unit(benchmark::kMicrosecond);

// A whole headless frame (1/60 s: zero, one or two physics steps, starts, updates, end of frame).
void Frame200Bodies(benchmark::State& state) {
    auto pile = std::make_unique<PileScene>();
    int frames = 0;
    const int framesPerScene = static_cast<int>(stepsPerScene * 0.02 / frame);
    for (auto _ : state) {
        if (frames == framesPerScene) {
            state.PauseTiming();
            pile = std::make_unique<PileScene>();
            frames = 0;
            state.ResumeTiming();
        }
        pile->loop.RunFrame(frame, {pile->scene.get()}, {});
        ++frames;
    }
}
BENCHMARK(Frame200Bodies)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
