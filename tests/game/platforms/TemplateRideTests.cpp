/*
 * Checks that the game's platform templates carry the hero. A table gives the template's name, the
 * height of its top face and an optional set-up; one parameterised test puts the hero on top,
 * waits until he is the platform's child, then compares how far the two have moved. A separate
 * test walks him over the rope bridge between two ledges. The tests build their own kit, so they
 * share no state.
 */
#include "PlatformKit.hpp"

#include "game/platforms/RopeChainController.hpp"
#include "game/platforms/SpringJointController.hpp"
#include "game/platforms/Translate.hpp"
#include "game/platforms/TranslateControl.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// A carrying platform from the game's templates, set up as a level would place it.
struct RideCase {
    const char* name; // the template
    float top;        // its top face above its origin
    // Null when the template can be ridden as it stands; the test checks for that first, because
    // calling an empty std::function throws.
    std::function<void(PlatformKit&, engine::GameObject&)> setUp;
};
void PrintTo(const RideCase& c, std::ostream* os) {
    *os << c.name;
}

void Waypoints(PlatformKit& kit, std::vector<engine::GameObject*>& list) {
    list = {&kit.AddObject("Waypoint A", {4, 4}), &kit.AddObject("Waypoint B", {4, 7})};
}

const std::vector<RideCase> Rides = {
    {"SwingPlatform", 0.1875f, nullptr},
    {"SinkPlatformSnow", 0.3125f, nullptr},
    {"Lift", 0.3125f,
     [](PlatformKit&, engine::GameObject& o) {
         auto* lift = o.GetComponent<game::Translate>();
         // The ride test places the template at y = 4, so the lift begins at its lower limit with
         // 3 units of travel above it.
         lift->minY = 4;
         lift->maxY = 7;
     }},
    {"ShuttleDesert", 0.3125f,
     [](PlatformKit&, engine::GameObject& o) {
         auto* shuttle = o.GetComponent<game::TranslateControl>();
         shuttle->minX = -5;
         shuttle->maxX = 5;
     }},
    {"PathPlatform", 0.375f,
     [](PlatformKit& k, engine::GameObject& o) {
         Waypoints(k, o.GetComponent<game::RopeChainController>()->listPoint);
     }},
    {"HangingPlatform", 0.1875f,
     [](PlatformKit& k, engine::GameObject& o) {
         auto* hang = o.GetComponent<game::SpringJointController>();
         hang->posLine = &k.AddObject("Anchor", {2, 12});
         Waypoints(k, hang->listPoint);
     }},
    {"DriftPlatform", 0.3f, nullptr},
};

class TemplateRide : public ::testing::TestWithParam<RideCase> {};

// The hero put down on the platform becomes its passenger and moves exactly as it does.
TEST_P(TemplateRide, HeroMovesWithThePlatform) {
    const RideCase& c = GetParam();
    PlatformKit kit;
    engine::GameObject& platform = kit.FromTemplate(c.name, {0, 4});
    if (c.setUp) {
        c.setUp(kit, platform);
    }
    // For the Lift the centre goes to 4 + 0.3125 + 0.42 + 0.02 = 4.7525. His feet are then 0.02
    // above the top face, so he settles onto it instead of starting inside it.
    kit.PlaceHero({0, 4 + c.top + PlatformKit::HeroRadius + 0.02f});
    kit.Seconds(0.2);
    ASSERT_EQ(kit.hero->Object().Parent(), &platform) << "the hero is not riding " << c.name;
    const engine::Vec3 hero0 = kit.HeroPosition();
    const engine::Vec3 platform0 = platform.GetTransform().Position();
    kit.Seconds(0.6);
    const engine::Vec3 moved = platform.GetTransform().Position() - platform0;
    const engine::Vec3 carried = kit.HeroPosition() - hero0;
    // Without this a platform that stood still would pass, since both shifts would match at zero.
    EXPECT_GT(moved.Magnitude(), 0.1f) << "the platform should move in 0.6 s";
    EXPECT_NEAR(carried.x, moved.x, 0.05f);
    EXPECT_NEAR(carried.y, moved.y, 0.05f);
    EXPECT_TRUE(kit.hero->isGround1) << "he stands on it";
}

INSTANTIATE_TEST_SUITE_P(Templates, TemplateRide, ::testing::ValuesIn(Rides),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace

namespace {

// The hero walks from one ledge over the rope bridge onto the other without dropping, and the rope
// is passable again behind him.
TEST(RopeBridgeTemplate, HeroWalksAcrossFromLedgeToLedge) {
    PlatformKit kit;
    kit.AddBox("Left Ledge", "wall", {-5, 2.5f}, {4, 1}, false);
    kit.AddBox("Right Ledge", "wall", {5, 2.5f}, {4, 1}, false);
    engine::GameObject& bridge = kit.FromTemplate("RopeBridgeDesert", {0, 2.85f});
    auto* rope = bridge.FindChild("Rope")->GetComponent<engine::BoxCollider>();
    kit.PlaceHero({-5, 3.1f});
    kit.Seconds(0.3);
    ASSERT_TRUE(rope->IsTrigger());
    kit.Press(engine::Control::KeyRight);
    float lowest = 10;
    ASSERT_TRUE(kit.RunUntil(
        [&] {
            lowest = std::min(lowest, kit.HeroPosition().y);
            return kit.HeroPosition().x > 4;
        },
        3));
    // The ledge tops are at 2.5 + 0.5 = 3, where his centre stands at 3.42, so a dip of about half
    // a unit is allowed.
    EXPECT_GT(lowest, 2.9f) << "he sank into the gap";
    kit.Release(engine::Control::KeyRight);
    kit.Seconds(0.3);
    EXPECT_TRUE(rope->IsTrigger());
}

} // namespace
