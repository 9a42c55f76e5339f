#include "PhysicsTestKit.hpp"

#include <gtest/gtest.h>

#include <ostream>

using namespace engine;

namespace {

// Ground on layer 8 (top at y = 0), a wall on layer 3 at x = 5, a trigger zone on layer 4 at x = -5.
struct QueryScene : PhysicsTestKit {
    // The base kit is constructed before these members, so the scene already exists when their
    // initialisers create objects in it.
    GameObject& ground = Floor("ground", 8);
    GameObject& wall = Object("wall", {5, 2});
    GameObject& zone = Object("zone", {-5, 2});

    QueryScene() {
        wall.SetLayer(3);
        // The wall spans x 4.5 to 5.5 and y 0 to 4, the zone x -6 to -4 and y 1 to 3; the expected
        // distances below come from these edges.
        Box(wall, {1, 4});
        zone.SetLayer(4);
        Box(zone, {2, 2}).isTrigger = true;
    }
};

constexpr std::uint32_t Bit(int layer) {
    // The layer must be 0 to 31, since shifting a 32-bit value further is undefined.
    return 1u << layer;
}

struct RayCase {
    const char* name;
    Vec2 origin;
    Vec2 direction;
    float distance;
    std::uint32_t mask;
    bool includeTriggers;
    const char* hit; // null for a miss
    // Measured in world units along the normalised direction, not in multiples of the direction's
    // length.
    float hitDistance;
};
void PrintTo(const RayCase& c, std::ostream* os) {
    *os << c.name;
}

class Rays : public ::testing::TestWithParam<RayCase> {};

TEST_P(Rays, HitTheClosestColliderOnTheMaskedLayers) {
    QueryScene kit;
    const RayCase& rc = GetParam();
    RaycastHit hit = kit.World().Raycast(rc.origin, rc.direction, rc.distance, rc.mask, rc.includeTriggers);
    if (!rc.hit) {
        // The streamed name is evaluated only if the expectation fails, so a null object on a miss
        // is not dereferenced.
        EXPECT_FALSE(hit) << hit.object->Name();
        return;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.object->Name(), rc.hit);
    EXPECT_NEAR(hit.distance, rc.hitDistance, 1e-4f);
    // The fraction is relative to the ray's length: a hit at 4.5 on a ray of 10 gives 0.45. The
    // condition avoids dividing by zero.
    EXPECT_NEAR(hit.fraction, rc.distance > 0 ? rc.hitDistance / rc.distance : 0, 1e-4f);
    EXPECT_EQ(hit.collider, hit.object->GetComponent<Collider>());
    Vec2 d = rc.direction.Normalized();
    Vec2 expectedPoint = rc.origin + d * rc.hitDistance;
    EXPECT_NEAR(hit.point.x, expectedPoint.x, 1e-4f);
    EXPECT_NEAR(hit.point.y, expectedPoint.y, 1e-4f);
}

constexpr std::uint32_t All = PhysicsWorld::AllLayers;

// From x = 0 the wall's near face is 4.5 away and the zone's is 4. From x = -8 the zone is met
// after 2, well before the wall at 12.5. A ray starting inside a shape hits at distance 0, and a
// zero direction is a miss.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rays,
    ::testing::Values(RayCase{"down", {0, 3}, {0, -1}, 10, All, true, "ground", 3},
                      RayCase{"downTooShort", {0, 3}, {0, -1}, 2.9f, All, true, nullptr, 0},
                      RayCase{"downMaskedOut", {0, 3}, {0, -1}, 10, Bit(3), true, nullptr, 0},
                      RayCase{"rightUnnormalised", {0, 1}, {4, 0}, 10, All, true, "wall", 4.5f},
                      RayCase{"leftIntoTrigger", {0, 2}, {-1, 0}, 10, All, true, "zone", 4},
                      RayCase{"leftTriggersLeftOut", {0, 2}, {-1, 0}, 10, All, false, nullptr, 0},
                      RayCase{"closestOfTwo", {-8, 2}, {1, 0}, 20, All, true, "zone", 2},
                      RayCase{"startsInside", {5, 1}, {0, 1}, 0.05f, Bit(3), true, "wall", 0},
                      RayCase{"zeroDirection", {0, 3}, {0, 0}, 10, All, true, nullptr, 0}),
    [](const auto& tp) { return std::string(tp.param.name); });

// Rays on a mask remember which colliders carry its layers; what moves onto the ray, changes layer
// or is added since the last ray must still be found, and what leaves must be missed.
TEST(RaysOnAMask, FindWhatMovedChangedLayerOrArrivedSinceTheLastRay) {
    QueryScene kit;
    PhysicsWorld& w = kit.World();
    const Vec2 from{0, 6};
    EXPECT_FALSE(w.Raycast(from, {1, 0}, 10, Bit(3)));
    EXPECT_FALSE(w.Raycast(from, {1, 0}, 10, Bit(6)));
    kit.wall.GetTransform().SetPosition(Vec3{5, 6, 0});
    kit.Steps(1);
    EXPECT_TRUE(w.Raycast(from, {1, 0}, 10, Bit(3))) << "the wall moved onto the ray";
    kit.wall.SetLayer(6);
    EXPECT_FALSE(w.Raycast(from, {1, 0}, 10, Bit(3))) << "the wall left the layer";
    EXPECT_TRUE(w.Raycast(from, {1, 0}, 10, Bit(6))) << "the wall came onto the layer";
    GameObject& post = kit.Object("post", {-3, 6});
    post.SetLayer(3);
    kit.Box(post, {1, 1});
    RaycastHit hit = w.Raycast(from, {-1, 0}, 10, Bit(3));
    ASSERT_TRUE(hit) << "a collider added on the layer";
    EXPECT_EQ(hit.object, &post);
    GameObject& crate = kit.Object("crate", {2, 9});
    crate.SetLayer(3);
    kit.Body(crate);
    kit.Box(crate, {0.5f, 0.5f});
    EXPECT_FALSE(w.Raycast({2, 6.5f}, {0, 1}, 0.05f, Bit(3)));
    bool probed = false;
    for (int step = 0; step < 100 && !probed; ++step) {
        kit.Steps(1);
        probed = static_cast<bool>(w.Raycast({2, 6.5f}, {0, 1}, 0.05f, Bit(3)));
    }
    EXPECT_TRUE(probed) << "a falling body reaches the probe";
}

TEST(Overlaps, CircleAndPointTestsFollowShapesMasksAndTriggers) {
    QueryScene kit;
    PhysicsWorld& w = kit.World();
    EXPECT_EQ(w.OverlapCircle({0, 0.2f}, 0.3f), &kit.ground);
    // The circle's lowest point is 0.35 - 0.3 = 0.05, just above the ground.
    EXPECT_EQ(w.OverlapCircle({0, 0.35f}, 0.3f), nullptr);
    EXPECT_EQ(w.OverlapCircle({0, 0.2f}, 0.3f, Bit(3)), nullptr);
    EXPECT_EQ(w.OverlapCircle({-5, 2}, 0.1f, Bit(4)), &kit.zone);
    EXPECT_EQ(w.OverlapCircle({-5, 2}, 0.1f, Bit(4), false), nullptr);
    // The ground's box and the wall's box both reach this circle; the corner of the zone does not.
    auto all = w.OverlapCircleAll({4.4f, 0.1f}, 0.2f);
    ASSERT_EQ(all.size(), 2u);
    // The order of the results is left open; what matters is that one object is not listed twice.
    EXPECT_NE(all[0], all[1]);
    EXPECT_EQ(w.OverlapCircleAll({4.4f, 0.1f}, 0.2f, Bit(8)).size(), 1u);
    EXPECT_EQ(w.OverlapPoint({5, 3.9f}), &kit.wall);
    EXPECT_EQ(w.OverlapPoint({5.6f, 3.9f}), nullptr);
}

TEST(Overlaps, ACircleProbeNextToAChainFindsIt) {
    PhysicsTestKit kit;
    GameObject& ground = kit.Chain("ground", {{-5, 0}, {5, 0}}, false);
    EXPECT_EQ(kit.World().OverlapCircle({0, 0.1f}, 0.15f), &ground);
    // The circle ends 0.05 above the chain, which the previous probe crossed.
    EXPECT_EQ(kit.World().OverlapCircle({0, 0.2f}, 0.15f), nullptr);
}

TEST(Overlaps, QueriesSkipObjectsMarkedForRemoval) {
    QueryScene kit;
    kit.scene->Remove(kit.wall);
    // No frame or step runs after Remove, so the mark alone must hide the wall, which this point
    // and the ray below would otherwise hit.
    EXPECT_EQ(kit.World().OverlapPoint({5, 2}), nullptr);
    EXPECT_FALSE(kit.World().Raycast({0, 2}, {1, 0}, 10));
}

TEST(Touching, IsTouchingLayersUsesTheCurrentContacts) {
    QueryScene kit;
    GameObject& mushroom = kit.Object("mushroom", {0, 1.5f});
    kit.Body(mushroom).fixedRotation = true;
    CircleCollider& c = kit.Circle(mushroom, 0.5f);
    EXPECT_FALSE(kit.World().IsTouchingLayers(c, Bit(8)));
    // The ball's underside starts 1 unit up and needs about 0.45 s to fall; 40 steps of 0.02 s
    // leave time to land.
    kit.Steps(40);
    EXPECT_TRUE(kit.World().IsTouchingLayers(c, Bit(8)));
    EXPECT_TRUE(kit.World().IsTouchingLayers(c));
    EXPECT_FALSE(kit.World().IsTouchingLayers(c, Bit(3) | Bit(4)));

    mushroom.GetTransform().SetPosition(Vec2{-5, 2});
    // Without gravity the ball stays inside the zone, clear of the ground, while the steps refresh
    // its contacts.
    mushroom.GetComponent<Rigidbody>()->gravityScale = 0;
    kit.Steps(2);
    EXPECT_TRUE(kit.World().IsTouchingLayers(c, Bit(4)));
    EXPECT_FALSE(kit.World().IsTouchingLayers(c, Bit(4), false));
}

TEST(Queries, SeeAMovedStaticColliderOnlyAfterASync) {
    QueryScene kit;
    kit.Steps(1);
    kit.wall.GetTransform().SetPosition(Vec2{10, 2});
    // The query still answers from the wall's old place, because setting a transform does not move
    // the static shape by itself.
    EXPECT_EQ(kit.World().OverlapPoint({5, 2}), &kit.wall);
    kit.World().SyncTransforms();
    EXPECT_EQ(kit.World().OverlapPoint({5, 2}), nullptr);
    EXPECT_EQ(kit.World().OverlapPoint({10, 2}), &kit.wall);
}

} // namespace
