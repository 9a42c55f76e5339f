#include "PlatformKit.hpp"

#include "game/platforms/BridgeControl.hpp"
#include "game/platforms/RopeChainController.hpp"
#include "game/platforms/RunnerLevel.hpp"
#include "game/platforms/ScaleControl.hpp"
#include "game/platforms/Translate.hpp"
#include "game/platforms/TranslateControl.hpp"
#include "game/rules/RotateControl.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr float Frame = 1.0f / 60.0f; // s, one headless frame

// --- Swinging platform. Its steps are driven one by one here, so each physics step is visible.

struct BandCase {
    const char* name;
    float d; // horizontal distance to the nearer end
    float step;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of its
// case type; without it a failing case is shown as raw bytes instead of its name.
void PrintTo(const BandCase& c, std::ostream* os) {
    *os << c.name;
}

class SwingStepTable : public ::testing::TestWithParam<BandCase> {};

// The bounds are strict: a distance exactly on a bound takes the next band's step.
TEST_P(SwingStepTable, BandEdgesTakeTheNextBand) {
    // StepFor needs no swing object, so the table is checked without a scene.
    EXPECT_FLOAT_EQ(game::BridgeControl::StepFor(GetParam().d), GetParam().step);
}

// The rows just under a bound pair with those on it: 0.2499 still gives 0.003 while 0.25 gives
// 0.0045. Turning a strict comparison into an inclusive one would fail the OnFirstBound and
// OnLastBound rows.
INSTANTIATE_TEST_SUITE_P(
    Bands, SwingStepTable,
    ::testing::Values(BandCase{"AtAnEnd", 0, 0.003f}, BandCase{"JustInside", 0.2499f, 0.003f},
                      BandCase{"OnFirstBound", 0.25f, 0.0045f}, BandCase{"OnOneUnit", 1.0f, 0.008f},
                      BandCase{"JustBelowLast", 2.4999f, 0.013f}, BandCase{"OnLastBound", 2.5f, 0.014f},
                      BandCase{"FarAway", 40, 0.014f}),
    [](const auto& p) { return std::string(p.param.name); });

// A swing placed on its first anchor. Its tests run no frames of the kit, so the swing advances
// only when a test calls FixedUpdate().
struct Swing {
    PlatformKit kit;
    game::BridgeControl* swing = nullptr;

    Swing(engine::Vec3 from, engine::Vec3 to) {
        auto& a = kit.AddObject("Anchor A", from);
        auto& b = kit.AddObject("Anchor B", to);
        auto& platform = kit.AddObject("Swing", from);
        swing = platform.AddComponent<game::BridgeControl>();
        swing->startPos = &a;
        swing->endPos = &b;
        swing->Start();
    }
    engine::Vec3 Position() const { return swing->GetTransform().Position(); }
};

// From anchor to anchor along the sagging arc; on the step that reaches the far anchor the swing
// turns round, starting back from there at the slowest step.
TEST(SwingingPlatform, SagsAndReversesOnTheStepItReachesTheEnd) {
    // The anchors differ in x, so StartPoint().x tells which leg is running: it is 0 on the way
    // out and changes once the ends have been swapped. The cap of 1000 steps keeps a swing that
    // never arrives from hanging the test.
    Swing s({0, 5}, {4, 5});
    EXPECT_FLOAT_EQ(s.swing->incre, 0.015f) << "the starting step replaces 0";
    float lowest = 5;
    int steps = 0;
    while (s.swing->StartPoint().x == 0 && steps < 1000) {
        s.swing->FixedUpdate();
        lowest = std::min(lowest, s.Position().y);
        ++steps;
    }
    ASSERT_LT(steps, 1000) << "the swing never reached its end";
    // The sag is 1.7 below the anchors' height of 5, so the lowest point is 3.3. The tolerance is
    // wide because the steps need not land exactly on the bottom of the arc.
    EXPECT_NEAR(lowest, 5 - 1.7f, 0.01f);
    EXPECT_NEAR(s.Position().x, 4, 1e-5f);
    EXPECT_NEAR(s.Position().y, 5, 1e-5f);
    EXPECT_EQ(s.swing->Increment(), 0);
    EXPECT_NEAR(s.swing->EndPoint().x, 0, 1e-6f);
    // At the anchor the distance to the nearer end is 0, which falls in the first band and gives
    // 0.003.
    EXPECT_FLOAT_EQ(s.swing->incre, 0.003f);

    s.swing->FixedUpdate();
    EXPECT_LT(s.Position().x, 4) << "the next step heads back";
}

// With both anchors at x = 2 the horizontal distance to either end stays 0, so the first band
// applies throughout. Only the first step uses the starting value of 0.015.
TEST(SwingingPlatform, AnchorsAboveEachOtherSwingAtTheSlowestStepAfterTheFirst) {
    Swing s({2, 1}, {2, 6});
    s.swing->FixedUpdate();
    for (int i = 0; i < 300; ++i) {
        // Read before the call, this is the step the next FixedUpdate() will take. One call was
        // made above the loop, so i = 0 stands for step 2.
        EXPECT_FLOAT_EQ(s.swing->incre, 0.003f) << "step " << i + 2;
        s.swing->FixedUpdate();
    }
    EXPECT_NEAR(s.Position().x, 2, 1e-6f);
}

// --- Lift and stretching platform: they take their first step only on reaching a bound.

struct BoundCase {
    // One row type serves both the lift and the stretcher, which is why the meaning of start
    // depends on the suite.
    const char* name;
    float start;    // height of the lift, horizontal scale of the stretcher
    float perFrame; // expected change in the first frames
};
void PrintTo(const BoundCase& c, std::ostream* os) {
    *os << c.name;
}

class LiftStart : public ::testing::TestWithParam<BoundCase> {};

TEST_P(LiftStart, MovesOnlyFromABound) {
    const BoundCase c = GetParam();
    PlatformKit kit;
    auto* lift = kit.AddObject("Lift", {3, c.start}).AddComponent<game::Translate>();
    lift->minY = 2;
    lift->maxY = 6;
    kit.Frames(3); // the first frame at the top only turns the lift round
    // Measuring from here leaves the turning frame at the top out of the sum. Over the next 30
    // frames the lift rises 30 * 0.66 / 60 = 0.33 or sinks 0.23, too little to reach the other
    // bound.
    float y0 = lift->GetTransform().Position().y;
    kit.Frames(30);
    EXPECT_NEAR(lift->GetTransform().Position().y - y0, 30 * c.perFrame, 1e-3f);
    EXPECT_EQ(lift->GetTransform().Position().x, 3);
}

INSTANTIATE_TEST_SUITE_P(Places, LiftStart,
                         ::testing::Values(BoundCase{"BetweenBoundsStays", 4, 0},
                                           BoundCase{"AtMinRises", 2, 0.66f * Frame},
                                           BoundCase{"AtMaxSinks", 6, -0.46f * Frame}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Lift, RisesToItsTopThenSinksSlower) {
    PlatformKit kit;
    auto* lift = kit.AddObject("Lift", {0, 2}).AddComponent<game::Translate>();
    lift->minY = 2;
    lift->maxY = 3;
    ASSERT_TRUE(kit.RunUntil([&] { return lift->GetTransform().Position().y >= 3; }, 2));
    // One unit at 0.66 per second takes about 1.52 s, inside the 2 s limit above.
    EXPECT_NEAR(kit.Now(), 1 / 0.66, 0.05);
    kit.Frames(3);
    float y0 = lift->GetTransform().Position().y;
    // A second of sinking covers 0.46 of the 1 unit between the bounds, so the lift cannot reach
    // the bottom and turn again while it is measured.
    kit.Seconds(1);
    EXPECT_NEAR(lift->GetTransform().Position().y - y0, -0.46f, 0.02f);
    EXPECT_EQ(lift->Direction(), -1);
}

class StretchStart : public ::testing::TestWithParam<BoundCase> {};

TEST_P(StretchStart, StretchesOnlyFromABound) {
    const BoundCase c = GetParam();
    PlatformKit kit;
    auto& o = kit.AddObject("Stretcher", {0, 3});
    o.GetTransform().SetLocalScale({c.start, 1, 1});
    auto* stretch = o.AddComponent<game::ScaleControl>();
    stretch->scaleMin = 1;
    stretch->scaleMax = 2;
    // Unlike the lift, no frames are run before measuring: at either bound the very first frame
    // must already change the scale. Ten frames take 1 to 1.06 and 2 to 1.96; a lost frame would
    // be off by at least 0.004, far over the tolerance.
    kit.Frames(10);
    EXPECT_NEAR(o.GetTransform().LocalScale().x, c.start + 10 * c.perFrame, 1e-4f);
    EXPECT_EQ(o.GetTransform().LocalScale().y, 1);
}

INSTANTIATE_TEST_SUITE_P(Places, StretchStart,
                         ::testing::Values(BoundCase{"BetweenBoundsKeepsItsScale", 1.5f, 0},
                                           BoundCase{"AtMinGrows", 1, 0.006f},
                                           BoundCase{"AtMaxShrinks", 2, -0.004f}),
                         [](const auto& p) { return std::string(p.param.name); });

// --- Shuttle, stepped one physics step at a time: 2 units per second is 0.04 per step.

TEST(Shuttle, FirstDirectionDependsOnWhereItStands) {
    struct Case {
        float x;
        float afterThree; // x after three steps
    };
    // Between the bounds and at maxX all three steps count, right to 0.12 and left to 1.88. At
    // minX one step is lost to the clamp, leaving two and an x of -1.92.
    for (const Case c : {Case{0, 0.12f}, Case{-2, -2 + 0.08f}, Case{2, 2 - 0.12f}}) {
        PlatformKit kit;
        auto* shuttle = kit.AddObject("Shuttle", {c.x, 3}).AddComponent<game::TranslateControl>();
        shuttle->minX = -2;
        shuttle->maxX = 2;
        shuttle->Start();
        for (int i = 0; i < 3; ++i) {
            shuttle->FixedUpdate();
        }
        // From minX: reversed on the first two steps (a step left, clamped back), then right.
        EXPECT_NEAR(shuttle->GetTransform().Position().x, c.afterThree, 1e-5f) << "placed at " << c.x;
    }
}

// --- Path platform.

struct Path {
    PlatformKit kit;
    game::RopeChainController* path = nullptr;
    std::vector<engine::GameObject*> points;

    explicit Path(std::vector<engine::Vec3> at, engine::Vec3 placed = {0, 3}) {
        for (std::size_t i = 0; i < at.size(); ++i) {
            points.push_back(&kit.AddObject("Point " + std::to_string(i), at[i]));
        }
        path = kit.AddObject("Path", placed).AddComponent<game::RopeChainController>();
        path->listPoint = points;
    }
    engine::Vec3 Position() const { return path->GetTransform().Position(); }
};

TEST(PathPlatform, FirstLegRunsFromWhereItIsPlaced) {
    Path p({{4, 3}, {4, 7}}, {0, 3});
    p.kit.Seconds(0.75);
    EXPECT_NEAR(p.Position().x, 2, 0.1f) << "half way to the first waypoint after half a leg";
    // This makes 1.55 s in all, just past the 1.5 s leg, so the index has moved on. Both waypoints
    // have x = 4, so x stays there although the second leg, straight up, has begun.
    p.kit.Seconds(0.8);
    EXPECT_EQ(p.path->IndexPoint(), 1);
    EXPECT_NEAR(p.Position().x, 4, 1e-4f);
}

// 0, 1, 2, 1, 0, 1, ...: back and forth between the first and the last, one leg per 1.5 s.
TEST(PathPlatform, ThreeWaypointsGoBackAndForthWithoutStopping) {
    // Placed on waypoint 0, the platform spends its first leg going nowhere. Seven entries need
    // six changes of index, about 9 s at 1.5 s each, so the 15 s limit leaves room.
    Path p({{0, 3}, {3, 3}, {3, 6}}, {0, 3});
    std::vector<int> visited{p.path->IndexPoint()};
    std::vector<double> changes;
    p.kit.RunUntil(
        [&] {
            if (p.path->IndexPoint() != visited.back()) {
                visited.push_back(p.path->IndexPoint());
                changes.push_back(p.kit.Now());
            }
            return visited.size() >= 7;
        },
        15);
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 1, 0, 1, 2}));
    // Only the gaps between changes are compared, so the time of the first arrival does not matter
    // here.
    for (std::size_t i = 1; i < changes.size(); ++i) {
        EXPECT_NEAR(changes[i] - changes[i - 1], 1.5, 0.05) << "leg " << i;
    }
}

struct ShortPathCase {
    const char* name;
    int points;
    // Clears waypoint 1, so it needs points to be at least 2.
    bool oneMissing;
};
void PrintTo(const ShortPathCase& c, std::ostream* os) {
    *os << c.name;
}

class ShortPath : public ::testing::TestWithParam<ShortPathCase> {};

// The walk would index past the list at its first arrival; such a path stays where it is placed.
TEST_P(ShortPath, StandsStill) {
    const ShortPathCase c = GetParam();
    std::vector<engine::Vec3> at;
    for (int i = 0; i < c.points; ++i) {
        at.push_back({static_cast<float>(i) + 1, 3});
    }
    // The platform is placed away from every waypoint, so any movement towards one would break the
    // exact comparison below. Four seconds is longer than two legs.
    Path p(at, {-1, 2});
    if (c.oneMissing) {
        p.path->listPoint[1] = nullptr;
    }
    p.kit.Seconds(4);
    EXPECT_EQ(p.Position(), (engine::Vec3{-1, 2}));
}

INSTANTIATE_TEST_SUITE_P(Lists, ShortPath,
                         ::testing::Values(ShortPathCase{"NoWaypoint", 0, false},
                                           ShortPathCase{"OneWaypoint", 1, false},
                                           ShortPathCase{"OneOfTwoMissing", 2, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// --- Drift and rotator.

TEST(Drift, MovesAlongItsOwnAxisByTheSameAmountEveryPhysicsStep) {
    PlatformKit kit;
    auto& o = kit.AddObject("Drift", {0, 3});
    o.GetTransform().SetRotation(engine::Quat::AngleAxis(90, {0, 0, 1}));
    // The speed is a distance per physics step, not per second: 50 steps of 0.05 make 2.5, so y
    // ends at 5.5.
    o.AddComponent<game::RunnerLevel>()->speed = 0.05f;
    kit.Seconds(1); // 50 physics steps
    EXPECT_NEAR(o.GetTransform().Position().x, 0, 1e-4f);
    EXPECT_NEAR(o.GetTransform().Position().y, 3 + 50 * 0.05f, 1e-3f) << "turned a quarter, it drifts up";
}

float Angle(const engine::GameObject& o) {
    return o.GetTransform().Rotation().ZAngle();
}

TEST(Rotator, SpinsAboutTwoPointEightTurnsPerSecond) {
    PlatformKit kit;
    auto& o = kit.AddObject("Spinner", {0, 3});
    o.AddComponent<game::RotateControl>()->isNormal = true;
    // Six frames are 0.1 s, or 100 degrees at 1000 per second. Staying below half a turn keeps the
    // angle unambiguous.
    kit.Frames(6);
    EXPECT_NEAR(Angle(o), 100, 0.1f) << "counter-clockwise, 1000 degrees per second";
}

TEST(Rotator, RocksCounterClockwiseFirstThenEveryZeroPointSixSeconds) {
    PlatformKit kit;
    auto& o = kit.AddObject("Rocker", {0, 3});
    auto* rock = o.AddComponent<game::RotateControl>();
    std::vector<double> reversals;
    // The rocker is expected to start in direction 1; starting the other way would be recorded as
    // a reversal at once and fail the first timing below.
    int last = 1;
    float highest = 0;
    float lowest = 0;
    kit.RunUntil(
        [&] {
            highest = std::max(highest, Angle(o));
            lowest = std::min(lowest, Angle(o));
            if (rock->Direction() != last) {
                last = rock->Direction();
                reversals.push_back(kit.Now());
            }
            return reversals.size() >= 4;
        },
        4);
    ASSERT_EQ(reversals.size(), 4u);
    // The first swing goes from the middle to one side and takes half as long as the later ones
    // from side to side. The slack of one and a half frames allows for a reversal being noticed
    // only when the condition is next polled.
    EXPECT_NEAR(reversals[0], 0.3, 1.5 * Frame);
    for (std::size_t i = 1; i < reversals.size(); ++i) {
        EXPECT_NEAR(reversals[i] - reversals[i - 1], 0.6, 1.5 * Frame);
    }
    EXPECT_NEAR(highest, 9.5f, 0.6f);
    EXPECT_NEAR(lowest, -9.5f, 1.2f);
}

} // namespace
