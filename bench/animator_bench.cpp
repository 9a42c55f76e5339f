// The cost of advancing 100 animators by one frame: two-frame sprite clips alone, then clips that
// also key the object's place and two children's turn (a boss's idle), relative to where each stands.
#include "engine/core/Scene.hpp"
#include "engine/render/Animator.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Used both to fill the rig and to report items, so the two cannot drift apart.
constexpr int animatorCount = 100;
constexpr float frameSeconds = 1.0f / 60.0f; // s

TransformTrack Track(std::string target, AnimatedProperty property, std::vector<TransformKey> keys) {
    TransformTrack t;
    t.target = std::move(target);
    t.property = property;
    // Keys count as offsets, which lets one clip serve objects standing at x = 0 to 99.
    t.relative = true;
    t.keys = std::move(keys);
    return t;
}

struct Rig {
    // Declared before the scene, which is built from it and so must be destroyed first.
    EngineContext context;
    std::unique_ptr<Scene> scene = std::make_unique<Scene>(context, "Bench");
    std::vector<Animator*> animators;

    explicit Rig(bool keyed) {
        auto clip = std::make_shared<AnimatorController>();
        clip->AddState("idle", {"a", "b"}, 8);
        if (keyed) {
            // The first and last keys are equal, so each track ends where it began.
            clip->AddTrack("idle", Track("", AnimatedProperty::Position,
                                         {{0, {0, 0}}, {0.6f, {0, 0.12f}}, {1.2f, {0, 0}}}))
                .AddTrack("idle", Track("Claw Front", AnimatedProperty::Rotation,
                                        {{0, {0, 0, 0}}, {0.6f, {0, 0, 12}}, {1.2f, {0, 0, 0}}}))
                .AddTrack("idle", Track("Claw Back", AnimatedProperty::Rotation,
                                        {{0, {0, 0, 0}}, {0.6f, {0, 0, -8}}, {1.2f, {0, 0, 0}}}));
        }
        for (int i = 0; i < animatorCount; ++i) {
            GameObject& o = scene->CreateObject("boss" + std::to_string(i));
            o.GetTransform().SetPosition(Vec3{static_cast<float>(i), 0, 0});
            // The names must match the track targets above. Both variants get the children, so
            // only the tracks differ between them.
            for (const char* child : {"Claw Back", "Claw Front"}) {
                scene->CreateObject(child).SetParent(&o, false);
            }
            auto* a = o.AddComponent<Animator>();
            a->SetController(clip);
            animators.push_back(a);
        }
    }
};

// The rig is built outside the timed loop, and its animators are advanced directly, without a
// scene frame. Their time runs on from one iteration to the next: 72 iterations cover the 1.2 s of
// keys.
void Advance(benchmark::State& state, bool keyed) {
    Rig rig(keyed);
    for (auto _ : state) {
        for (Animator* a : rig.animators) {
            a->Advance(frameSeconds);
        }
    }
    // One iteration advances 100 animators, so 1000 iterations count as 100000 items and the rate
    // is per animator.
    state.SetItemsProcessed(state.iterations() * animatorCount);
}

void SpriteFramesOnly(benchmark::State& state) {
    Advance(state, false);
}
void KeyedPlaceAndChildren(benchmark::State& state) {
    Advance(state, true);
}

} // namespace

BENCHMARK(SpriteFramesOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(KeyedPlaceAndChildren)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
