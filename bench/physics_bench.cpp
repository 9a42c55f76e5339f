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
constexpr int rows = 10;              // 200 bodies
constexpr float halfWidth = 15;       // units, half the floor's width
constexpr float wallHeight = 25;      // units
constexpr int stepsPerScene = 250;    // 5 s of simulation: falling, piling up, settling
constexpr double frame = 1.0 / 60.0;  // s
constexpr float walkSpeed = 2;        // units/s, the walker's pace
constexpr float stripLength = 60;     // units, the level strip's floor
constexpr float floorTop = 3;         // units
constexpr float walkMinX = 50.5f;     // units, the walker's range
constexpr float walkMaxX = 54.5f;     // units
constexpr float walkerStart = 50.84f; // units: between the two solid pickups, pressing on the left one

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

// A strip of level as the tile importer and the level's objects build it: a chain loop floor with
// corners only, solid blocks with gravity-free fixture-less bodies waiting inside, a row of trigger
// pickups (the two the walker has walked into turned solid), a wide trigger and a wider solid box
// far below. A gravity-free circle walks the floor by position, its velocity cleared each step, as
// enemies that only need contacts do; it stays squeezed between the solid pickups and the floor.
struct LevelStripScene {
    EngineContext context;
    ComponentRegistry registry;
    std::unique_ptr<Scene> scene;
    GameObject* walker = nullptr;
    Rigidbody* walkerBody = nullptr;
    float direction = -1;

    LevelStripScene() {
        context.registry = &registry;
        context.log.SetEchoLevel(Log::Level::Error);
        scene = std::make_unique<Scene>(context, "LevelStrip");
        GameObject& ground = scene->CreateObjectDeferred("Terrain outline 1");
        auto* chain = ground.AddComponent<ChainCollider>();
        chain->loop = true;
        chain->points = {{0, 0},         {stripLength, 0},   {stripLength, floorTop},
                         {40, floorTop}, {40, floorTop + 1}, {36, floorTop + 1},
                         {36, floorTop}, {0, floorTop}};
        scene->FinishConstruction(ground);
        for (int i = 0; i < 4; ++i) {
            GameObject& block = scene->CreateObject("Brick");
            block.GetTransform().SetPosition(Vec2{12.5f + static_cast<float>(i), floorTop + 4.5f});
            block.AddComponent<BoxCollider>()->size = {1, 1};
            for (int f = 0; f < 4; ++f) {
                GameObject& fragment = scene->CreateObject("Fragment(Clone)", &block);
                fragment.AddComponent<Rigidbody>()->gravityScale = 0;
            }
        }
        for (int i = 0; i < 24; ++i) {
            GameObject& coin = scene->CreateObject("Coin");
            float x = 6.5f + static_cast<float>(i) * 2;
            if (i >= 20) {
                x = walkMinX + static_cast<float>(i - 20);
            }
            coin.GetTransform().SetPosition(Vec2{x, floorTop + 0.5f});
            auto* box = coin.AddComponent<BoxCollider>();
            box->size = {0.6f, 0.7f};
            box->isTrigger = i < 20 || i > 21;
        }
        GameObject& fallOut = scene->CreateObject("Fall Out");
        fallOut.GetTransform().SetPosition(Vec2{30, -8});
        auto* fallBox = fallOut.AddComponent<BoxCollider>();
        fallBox->size = {1000, 1};
        fallBox->isTrigger = true;
        GameObject& killZone = scene->CreateObject("Kill zone");
        killZone.GetTransform().SetPosition(Vec2{30, -8});
        killZone.AddComponent<BoxCollider>()->size = {4000, 1};
        walker = &scene->CreateObject("Walker");
        walker->GetTransform().SetPosition(Vec2{walkerStart, floorTop});
        walkerBody = walker->AddComponent<Rigidbody>();
        walkerBody->gravityScale = 0;
        walkerBody->fixedRotation = true;
        auto* circle = walker->AddComponent<CircleCollider>();
        circle->radius = 0.35f;
        circle->offset = {0, 0.35f};
        scene->System<PhysicsWorld>().SyncTransforms();
    }

    void Step() {
        Transform& tr = walker->GetTransform();
        Vec3 p = tr.Position();
        float x = p.x + direction * walkSpeed * static_cast<float>(context.time.fixedDeltaTime);
        if (x <= walkMinX || x >= walkMaxX) {
            direction = -direction;
        }
        tr.SetPosition(Vec3{x, p.y, p.z});
        walkerBody->SetVelocity({0, 0});
        scene->FixedStep();
    }
};

void PhysicsStepWalkerAmongSolidStatics(benchmark::State& state) {
    LevelStripScene strip;
    for (auto _ : state) {
        strip.Step();
    }
    state.counters["bodies"] = strip.scene->System<PhysicsWorld>().BodyCount();
}
BENCHMARK(PhysicsStepWalkerAmongSolidStatics)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
