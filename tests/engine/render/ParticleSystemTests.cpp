/*
 * Plays particle bursts in a stepped scene and checks the draw list that each frame leaves behind,
 * with no pixels involved. Burst only configures the component; Play throws the particles, and the
 * frames that follow move, age and draw them at 1/60 s each. Expected positions use 72 px per
 * world unit around (640, 360), with y flipped. Random numbers come from the context, so a seed
 * has to be set before Play to make a burst repeatable.
 */
#include "RenderTestKit.hpp"

#include "engine/render/Camera.hpp"
#include "engine/render/ParticleSystem.hpp"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Gravity is off and the speeds are narrow, so distances can be worked out by hand. Tests change
// these values afterwards, but before they call Play. The scene in the kit owns the component, so
// the reference must not outlive the kit.
ParticleSystem& Burst(RenderTestKit& kit, Vec3 at) {
    auto* ps = kit.Object("burst", at).AddComponent<ParticleSystem>();
    ps->count = 20;
    ps->lifetime = 0.5f;
    ps->gravity = 0;
    ps->startSpeedMin = 1;
    ps->startSpeedMax = 2;
    return *ps;
}

} // namespace

TEST(ParticleSystem, BurstHasItsCountAndEndsAfterItsLifetime) {
    RenderTestKit kit;
    kit.Object("camera").AddComponent<Camera>();
    ParticleSystem& ps = Burst(kit, {1, 1, 0});
    kit.Frames(1);
    // A burst does not start by itself: a frame has run and there is still nothing to draw.
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_TRUE(kit.render.DrawList().empty());

    ps.Play();
    EXPECT_EQ(ps.AliveCount(), 20);
    kit.Frames(1);
    ASSERT_EQ(kit.render.DrawList().size(), 20u);
    for (const DrawItem& item : kit.render.DrawList()) {
        // Thrown from (1, 1) at 1 to 2 units per second for one frame.
        Vec2 centre = item.dest.Center();
        float moved = Vec2::Distance(centre, {640 + 72, 360 - 72}) / 72;
        EXPECT_GE(moved, 1.0f / 60 - 1e-4f);
        EXPECT_LE(moved, 2.0f / 60 + 1e-4f);
    }
    kit.Frames(27); // 28 frames ≈ 0.467 s
    EXPECT_TRUE(ps.IsPlaying());
    // That makes 31 frames since Play, about 0.517 s. Both checks stay clear of frame 30, where
    // the sum meets the 0.5 s lifetime and rounding could decide the result.
    kit.Frames(3);
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_TRUE(kit.render.DrawList().empty());
}

TEST(ParticleSystem, PlayRestartsAtTheCurrentPositionAndStopClears) {
    RenderTestKit kit;
    kit.Object("camera").AddComponent<Camera>();
    ParticleSystem& ps = Burst(kit, {0, 0, 0});
    // Without speed or gravity the particles stay where they were thrown, so the position can be
    // compared exactly.
    ps.startSpeedMin = ps.startSpeedMax = 0;
    ps.Play();
    kit.Frames(10);
    ps.GetTransform().SetPosition(Vec3{-2, 0, 0});
    ps.Play();
    // The first burst is only 10 frames old and still alive, so 20 rather than 40 shows that Play
    // replaces it.
    EXPECT_EQ(ps.AliveCount(), 20);
    kit.Frames(1);
    EXPECT_EQ(kit.render.DrawList()[0].dest.Center(), (Vec2{640 - 144, 360}));
    ps.Stop();
    EXPECT_FALSE(ps.IsPlaying());
}

TEST(ParticleSystem, SameSeedSameBurstAndGameTimeDrivesIt) {
    // Each run builds its own kit, so nothing carries over but the arguments. The 12 frames take
    // 0.2 s, well within the lifetime, and the centres are copied out because the kit ends with
    // the lambda.
    auto run = [](std::uint64_t seed, double timeScale) {
        RenderTestKit kit;
        kit.context.SeedRandom(seed);
        kit.context.time.timeScale = timeScale;
        kit.Object("camera").AddComponent<Camera>();
        ParticleSystem& ps = Burst(kit, {});
        ps.gravity = 9;
        ps.Play();
        kit.Frames(12);
        std::vector<Vec2> at;
        for (const DrawItem& item : kit.render.DrawList()) {
            at.push_back(item.dest.Center());
        }
        return at;
    };
    EXPECT_EQ(run(7, 1), run(7, 1));
    // Another seed must give another burst, which also rules out that the runs above matched by
    // being empty.
    EXPECT_NE(run(7, 1), run(8, 1));
    // Paused: nothing moves, nothing ages.
    std::vector<Vec2> paused = run(7, 0);
    ASSERT_EQ(paused.size(), 20u);
    for (Vec2 p : paused) {
        EXPECT_EQ(p, (Vec2{640, 360}));
    }
}

TEST(ParticleSystem, ColourAndSizeGoFromStartToEnd) {
    RenderTestKit kit;
    kit.Object("camera").AddComponent<Camera>();
    ParticleSystem& ps = Burst(kit, {});
    ps.count = 1;
    ps.lifetime = 1;
    ps.startColor = Color{1, 0, 0, 1};
    ps.endColor = Color{0, 0, 1, 0};
    ps.startSize = 1;
    ps.endSize = 0;
    ps.Play();
    kit.Frames(30); // half its life
    ASSERT_EQ(kit.render.DrawList().size(), 1u);
    const DrawItem& item = kit.render.DrawList()[0];
    // At half its life each value is midway: red 1 to 0 gives 0.5, alpha likewise, and size 1 to 0
    // gives half a unit, 36 px.
    EXPECT_NEAR(item.color.r, 0.5f, 0.01f);
    EXPECT_NEAR(item.color.a, 0.5f, 0.01f);
    EXPECT_NEAR(item.dest.w, 36, 0.5f);
    EXPECT_EQ(item.layer, kit.render.Layers().Index("Effects"));
}

// A burst draws from the cosmetic stream only: the gameplay draws after it are those of a run
// without it, and the cosmetic stream is seeded from the same seed.
TEST(ParticleSystem, BurstLeavesTheGameplayStreamAlone) {
    auto nextGameplayDraws = [](bool burst) {
        RenderTestKit kit;
        kit.context.SeedRandom(7);
        kit.Object("camera").AddComponent<Camera>();
        if (burst) {
            Burst(kit, {}).Play();
        }
        // Braced initialisers are evaluated left to right, so the two draws keep their order in
        // the vector.
        return std::vector<int>{kit.context.random.Range(0, 1000), kit.context.random.Range(0, 1000)};
    };
    EXPECT_EQ(nextGameplayDraws(true), nextGameplayDraws(false));

    EngineContext a, b;
    a.SeedRandom(7);
    b.SeedRandom(7);
    EXPECT_EQ(a.cosmetic.Range(0, 1 << 30), b.cosmetic.Range(0, 1 << 30));
    EXPECT_NE(a.cosmetic.Range(0, 1 << 30), a.random.Range(0, 1 << 30));
}
