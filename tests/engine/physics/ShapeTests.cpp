/*
 * Checks how colliders turn their fields and their object's transform into physics shapes: chain
 * winding and holes, scaling, rejected data and cloning. The chain tests drop or slide crates and
 * judge by where they end up, while the scale tests probe points on both sides of an expected
 * edge. Changes to a transform or a field on an existing collider are followed by a step before
 * the new shape is probed.
 */
#include "PhysicsTestKit.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

using namespace engine;

namespace {

std::vector<Vec2> TileTops(int from, int to, float y) {
    std::vector<Vec2> points;
    // Both ends are included, so -5 to 60 gives 66 points; from greater than to gives an empty
    // list.
    for (int x = from; x <= to; ++x) {
        points.push_back({static_cast<float>(x), y});
    }
    return points;
}

// A box slid along a floor with a vertex at every tile seam: with separate boxes per tile it would
// catch on the seams (sudden stops or hops); the chain keeps it gliding.
TEST(ChainFloor, ABoxSlidesAcrossTileSeamsWithoutCatching) {
    PhysicsTestKit kit;
    GameObject& ground = kit.Chain("ground", TileTops(-5, 60, 0), false);
    // Friction is removed on the crate as well, so any loss of speed must come from the seams
    // rather than from rubbing.
    ground.GetComponent<ChainCollider>()->friction = 0;
    GameObject& crate = kit.Crate("crate", {0, 0.5f}, {0.9f, 0.9f});
    // Half of 0.9 is 0.45, so the crate now starts with its underside on the floor instead of
    // dropping onto it.
    crate.GetTransform().SetPosition(Vec2{0, 0.45f});
    crate.GetComponent<BoxCollider>()->friction = 0;
    Rigidbody& rb = *crate.GetComponent<Rigidbody>();
    kit.Steps(5);
    rb.SetVelocity({8, 0});
    float minVx = 1e9f;
    float maxVy = 0;
    // 250 steps of 0.02 s at 8 units/s cover 40 units, which keeps the crate short of the chain's
    // end at x = 60.
    for (int i = 0; i < 250; ++i) {
        kit.Steps(1);
        minVx = std::min(minVx, rb.Velocity().x);
        maxVy = std::max(maxVy, std::abs(rb.Velocity().y));
    }
    EXPECT_GT(crate.GetTransform().Position().x, 39.0f) << "crossed some forty seams";
    EXPECT_GT(minVx, 7.99f);
    EXPECT_LT(maxVy, 0.01f);
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.45f, 0.02f);
}

struct SideCase {
    const char* name;
    std::vector<Vec2> points;
    bool loop;
    bool mirrored; // the chain's object turned half about y
    bool holds;    // a box dropped from above lands on it
    // Stays last with a default, so cases that are not holes can leave it out.
    bool hole = false;
};
void PrintTo(const SideCase& c, std::ostream* os) {
    *os << c.name;
}

class ChainSides : public ::testing::TestWithParam<SideCase> {};

TEST_P(ChainSides, OpenChainsBlockFromTheirLeftLoopsFromOutsideHolesFromInside) {
    const SideCase& sc = GetParam();
    PhysicsTestKit kit;
    GameObject& ground = kit.Chain("ground", sc.points, sc.loop, {}, sc.hole);
    if (sc.mirrored) {
        // The turn swaps left and right, so the points run right to left in the world. Unmirrored
        // points in that order let the box through, yet the mirrored case must hold: the blocking
        // side has to stay on top.
        ground.GetTransform().SetRotation(Quat::Euler(0, 180, 0));
    }
    GameObject& crate = kit.Crate("crate", {0, 2});
    kit.Steps(100);
    float y = crate.GetTransform().Position().y;
    // A crate of height 1 resting on y = 0 has its centre at 0.5. Unheld, it falls for 2 s and
    // ends far below -3.
    if (sc.holds) {
        EXPECT_NEAR(y, 0.5f, 0.02f);
    } else {
        EXPECT_LT(y, -3.0f);
    }
}

// Open chains depend on the order of their points, while loops give the same result in either
// winding. The last case has the points of the first hole case without the hole flag, so the box
// starts inside solid ground whose edges do not stop it from within.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChainSides,
    ::testing::Values(
        SideCase{"leftToRight", {{-5, 0}, {5, 0}}, false, false, true},
        SideCase{"rightToLeft", {{5, 0}, {-5, 0}}, false, false, false},
        SideCase{"leftToRightMirrored", {{-5, 0}, {5, 0}}, false, true, true},
        SideCase{"loopCounterClockwise", {{-5, -1}, {5, -1}, {5, 0}, {-5, 0}}, true, false, true},
        SideCase{"loopClockwise", {{-5, -1}, {-5, 0}, {5, 0}, {5, -1}}, true, false, true},
        // A hollow in the terrain around the box: its floor holds it up whichever way
        // the loop is wound; the same loop as solid ground lets it fall through.
        SideCase{"holeCounterClockwise", {{-5, 0}, {5, 0}, {5, 6}, {-5, 6}}, true, false, true, true},
        SideCase{"holeClockwise", {{-5, 0}, {-5, 6}, {5, 6}, {5, 0}}, true, false, true, true},
        SideCase{"solidLoopAroundTheBox", {{-5, 0}, {5, 0}, {5, 6}, {-5, 6}}, true, false, false}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST(Scale, SizesFollowTheAbsoluteLossyScale) {
    PhysicsTestKit kit;
    GameObject& parent = kit.Object("parent", {0, 0});
    // The block becomes 2 by 3, reaching 1 and 1.5 from its centre; the negative y scale counts by
    // its size. The ball takes the larger factor, giving a radius of 0.5 × 3 = 1.5.
    parent.GetTransform().SetLocalScale({2, -3, 1});
    GameObject& block = kit.Object("block", {0, 0}, &parent);
    kit.Box(block, {1, 1});
    GameObject& ball = kit.Object("ball", {10, 0}, &parent);
    kit.Circle(ball, 0.5f);
    PhysicsWorld& w = kit.World();
    EXPECT_EQ(w.OverlapPoint({0.95f, 1.45f}), &block);
    EXPECT_EQ(w.OverlapPoint({1.05f, 0}), nullptr);
    EXPECT_EQ(w.OverlapPoint({0, -1.55f}), nullptr);
    // Read back from the transform, so the probes do not depend on how the parent's scale affects
    // the child's position.
    Vec2 ballAt = ball.GetTransform().Position().XY();
    EXPECT_EQ(w.OverlapPoint(ballAt + Vec2{1.45f, 0}), &ball) << "radius × the larger scale";
    EXPECT_EQ(w.OverlapPoint(ballAt + Vec2{1.55f, 0}), nullptr);

    parent.GetTransform().SetLocalScale({1, 1, 1});
    kit.Steps(1);
    EXPECT_EQ(w.OverlapPoint({0.95f, 0}), nullptr) << "a change of scale rebuilds the shapes";
    EXPECT_EQ(w.OverlapPoint({0.45f, 0}), &block);
}

// A collider that does not follow the scale keeps its size while the object squashes (only a
// mirroring flips it), and a squash does not rebuild it, so what rests on it keeps its contact.
TEST(Scale, ACollidersSizeCanStayWhileTheObjectSquashes) {
    PhysicsTestKit kit;
    GameObject& pad = kit.Object("pad", {0, 0});
    BoxCollider& box = *pad.AddComponent<BoxCollider>();
    box.size = {1, 1};
    // The box covers 0 to 1 on both axes, so the crate, 0.5 high and centred at 1.25, starts
    // exactly on its top.
    box.offset = {0.5f, 0.5f};
    box.followScale = false;
    GameObject& crate = kit.Crate("crate", {0.5f, 1.25f}, {0.5f, 0.5f});
    kit.Record(crate);
    kit.Steps(30);
    PhysicsWorld& w = kit.World();
    ASSERT_EQ(kit.events, (std::vector<std::string>{"crate +solid pad"}));
    for (float squash : {0.9f, 0.8f, 0.7f}) {
        pad.GetTransform().SetLocalScale({1, squash, 1});
        kit.Steps(1);
        // Had the box followed even the mildest squash, its top would be at 0.9 and this point
        // would miss it.
        EXPECT_EQ(w.OverlapPoint({0.5f, 0.95f}, PhysicsWorld::AllLayers, false), &pad) << squash;
    }
    // A rebuilt shape could show up as an exit and a new enter, which would add lines to the list.
    EXPECT_EQ(kit.events.size(), 1u) << "the crate never left it";
    EXPECT_NEAR(crate.GetTransform().Position().y, 1.25f, 0.02f);

    // The sign of the scale still applies to the offset: the box now covers x from -1 to 0.
    pad.GetTransform().SetLocalScale({-1, 1, 1});
    kit.Steps(1);
    EXPECT_EQ(w.OverlapPoint({-0.5f, 0.5f}), &pad) << "mirrored, the offset flips";
    EXPECT_EQ(w.OverlapPoint({0.5f, 0.5f}), nullptr);
}

TEST(BadShapes, AreLoggedWithTheObjectAndLeftOut) {
    PhysicsTestKit kit;
    GameObject& flat = kit.Object("flatBox", {0, 0});
    // The four bad shapes are a box without width, a chain of one point, a loop whose points lie
    // on one line, and a circle of radius 0.
    kit.Box(flat, {0, 1});
    GameObject& dot = kit.Chain("lonelyChain", {{1, 1}}, false);
    GameObject& line = kit.Chain("flatLoop", {{0, 0}, {1, 0}, {2, 0}}, true);
    GameObject& tiny = kit.Object("tinyBall", {0, 0});
    kit.Circle(tiny, 0);
    kit.Steps(2);
    for (const char* name : {"flatBox", "lonelyChain", "flatLoop", "tinyBall"}) {
        EXPECT_TRUE(kit.context.log.Contains(name)) << name;
    }
    (void)dot;
    (void)line;
    // Three of the four would lie on the origin, so a miss here shows that none of them entered
    // the world.
    EXPECT_EQ(kit.World().OverlapPoint({0, 0}), nullptr);

    // The same component is corrected in place; a rejected collider is tried again on a later
    // step, without being added anew.
    flat.GetComponent<BoxCollider>()->size = {1, 1};
    kit.Steps(1);
    EXPECT_EQ(kit.World().OverlapPoint({0, 0}), &flat) << "fixed data takes effect";
}

TEST(Fields, AreRegisteredAndCopiedWithTheObject) {
    PhysicsTestKit kit;
    GameObject& coin = kit.Object("coin", {0, 0});
    Rigidbody& rb = kit.Body(coin, 0.5f);
    rb.mass = 3;
    rb.bodyType = Rigidbody::BodyType::Kinematic;
    auto& box = kit.Box(coin, {2, 0.5f});
    box.isTrigger = true;
    box.offset = {0.25f, 0};
    auto* chain = coin.AddComponent<ChainCollider>();
    chain->points = {{0, 0}, {1, 1}};
    GameObject* copy = kit.scene->Clone(coin, Vec3{5, 0, 0});
    ASSERT_NE(copy, nullptr);
    auto* rb2 = copy->GetComponent<Rigidbody>();
    auto* box2 = copy->GetComponent<BoxCollider>();
    auto* chain2 = copy->GetComponent<ChainCollider>();
    // Stops the test here if a component was not copied, since the lines below dereference all
    // three.
    ASSERT_TRUE(rb2 && box2 && chain2);
    EXPECT_EQ(rb2->mass, 3);
    EXPECT_EQ(rb2->gravityScale, 0.5f);
    EXPECT_TRUE(rb2->IsKinematic());
    EXPECT_TRUE(box2->isTrigger);
    EXPECT_EQ(box2->size, Vec2(2, 0.5f));
    EXPECT_EQ(box2->offset, Vec2(0.25f, 0));
    EXPECT_EQ(chain2->points, chain->points);
    // The copy's box covers x from 4.25 to 6.25. Without the copied offset it would end at 6 and
    // miss this point. The box is a trigger, which the query includes by default.
    EXPECT_EQ(kit.World().OverlapPoint({6.2f, 0}), copy);
}

} // namespace
