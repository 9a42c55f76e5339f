#include "PhysicsTestKit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

using namespace engine;

namespace {

constexpr float fastSpeed = 60; // units/s: 1.2 units a step, more than the movers are wide

enum class Mover { Circle, Box };
enum class Obstacle { ChainLoopFloor, OpenChainFloor, ThinBoxFloor, ThinBoxWall };

struct FastCase {
    const char* name;
    Mover mover;
    Obstacle obstacle;
};
void PrintTo(const FastCase& c, std::ostream* os) {
    *os << c.name;
}

class FastBodies : public ::testing::TestWithParam<FastCase> {};

// Each mover covers more than its own width in one step; without continuous collision it would
// step over the thin shape. The wall case slides along a floor it touches all the time, so the
// floor's contact is with the solver while the wall's is found by the continuous pass.
TEST_P(FastBodies, StopAtThinShapesTheyWouldStepOver) {
    const FastCase& fc = GetParam();
    PhysicsTestKit kit;
    bool wall = fc.obstacle == Obstacle::ThinBoxWall;
    switch (fc.obstacle) {
    case Obstacle::ChainLoopFloor:
        kit.Chain("ground", {{-10, -1}, {10, -1}, {10, 0}, {-10, 0}}, true);
        break;
    case Obstacle::OpenChainFloor:
        kit.Chain("ground", {{-10, 0}, {10, 0}}, false);
        break;
    case Obstacle::ThinBoxFloor:
        kit.Box(kit.Object("ground", {0, -0.05f}), {20, 0.1f});
        break;
    case Obstacle::ThinBoxWall:
        kit.Chain("ground", {{-10, 0}, {10, 0}}, false);
        kit.Box(kit.Object("wall", {4, 1}), {0.1f, 2});
        break;
    }
    GameObject& mover = kit.Object("mover", wall ? Vec2{0, 0.25f} : Vec2{0, 5});
    Rigidbody& rb = kit.Body(mover);
    rb.fixedRotation = true;
    if (fc.mover == Mover::Circle) {
        kit.Circle(mover, 0.25f);
    } else {
        kit.Box(mover, {0.5f, 0.5f});
    }
    if (wall) {
        kit.Steps(5);
        rb.SetVelocity({fastSpeed, 0});
    } else {
        rb.SetVelocity({0, -fastSpeed});
    }
    float lowest = 1e9f;
    for (int i = 0; i < 50; ++i) {
        kit.Steps(1);
        lowest = std::min(lowest, mover.GetTransform().Position().y);
    }
    Vec3 at = mover.GetTransform().Position();
    if (wall) {
        EXPECT_LT(at.x, 3.76f) << "stopped at the wall's near face";
        EXPECT_GT(at.x, 3.5f);
    }
    EXPECT_NEAR(at.y, 0.25f, 0.02f) << "rests on the floor's top";
    EXPECT_GT(lowest, 0.2f) << "never sank into the floor";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FastBodies,
    ::testing::Values(FastCase{"circleOntoChainLoop", Mover::Circle, Obstacle::ChainLoopFloor},
                      FastCase{"boxOntoChainLoop", Mover::Box, Obstacle::ChainLoopFloor},
                      FastCase{"circleOntoOpenChain", Mover::Circle, Obstacle::OpenChainFloor},
                      FastCase{"boxOntoThinBox", Mover::Box, Obstacle::ThinBoxFloor},
                      FastCase{"circleIntoWallAlongFloor", Mover::Circle, Obstacle::ThinBoxWall},
                      FastCase{"boxIntoWallAlongFloor", Mover::Box, Obstacle::ThinBoxWall}),
    [](const auto& tp) { return std::string(tp.param.name); });

// A gravity-free body on a chain floor with a solid static box sunk deep into its top, as an enemy
// walking into a pickup that turned solid: the solver keeps both contacts on every step, the body
// settles without jitter, and it is not pressed through the floor.
TEST(Wedged, ABodyHeldBetweenFloorAndSolidBoxKeepsItsContactsAndSettles) {
    PhysicsTestKit kit;
    kit.Chain("ground", {{-10, -1}, {10, -1}, {10, 0}, {-10, 0}}, true);
    kit.Box(kit.Object("block", {0, 0.65f}), {0.6f, 0.7f});
    GameObject& walker = kit.Object("walker", {0, 0});
    Rigidbody& rb = kit.Body(walker, 0);
    rb.fixedRotation = true;
    CircleCollider& circle = kit.Circle(walker, 0.35f);
    circle.offset = {0, 0.35f};
    kit.Record(walker);
    Vec3 settled;
    for (int i = 0; i < 100; ++i) {
        rb.SetVelocity({0, 0});
        kit.Steps(1);
        ASSERT_TRUE(kit.World().IsTouchingLayers(circle)) << "step " << i;
        if (i == 49) {
            settled = walker.GetTransform().Position();
        }
    }
    auto events = kit.TakeEvents();
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string>{"walker +solid block", "walker +solid ground"}));
    Vec3 at = walker.GetTransform().Position();
    EXPECT_NEAR(at.x, 0, 1e-4f);
    EXPECT_NEAR(at.y, settled.y, 1e-4f);
    EXPECT_GT(at.y + circle.offset.y, 0) << "the circle's centre stays above the floor";
}

// Overlapping a solid static box with nothing behind it, the body is pushed out by the solver
// alone, gently: no fling.
TEST(Wedged, ABodySunkIntoASolidBoxIsPushedOutWithoutAFling) {
    PhysicsTestKit kit;
    kit.Box(kit.Object("block", {0, 0}), {2, 2});
    GameObject& o = kit.Object("ball", {0, 1.2f});
    Rigidbody& rb = kit.Body(o, 0);
    rb.fixedRotation = true;
    kit.Circle(o, 0.5f);
    kit.Steps(100);
    EXPECT_GT(o.GetTransform().Position().y, 1.45f);
    EXPECT_LT(rb.Velocity().Magnitude(), 0.5f);
}

} // namespace
