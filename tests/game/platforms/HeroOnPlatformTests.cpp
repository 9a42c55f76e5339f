#include "PlatformKit.hpp"

#include "engine/render/LineRenderer.hpp"
#include "game/platforms/BrigdeController.hpp"
#include "game/platforms/LineRendererControl.hpp"
#include "game/platforms/RedBridgeController.hpp"
#include "game/platforms/RopeController.hpp"
#include "game/platforms/SpringController.hpp"
#include "game/platforms/SpringJointController.hpp"
#include "game/platforms/TranslateControl.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// A platform 4 wide and 0.4 thick with its top at `top`, its "Bridge" trigger on the top face.
engine::GameObject& AddPlatform(PlatformKit& kit, const std::string& name, engine::Vec2 at,
                                bool bridge = true) {
    engine::GameObject& o = kit.AddBox(name, bridge ? "Bridge" : "Untagged", at, {4, 0.4f}, false);
    o.AddComponent<engine::SpriteRenderer>();
    if (bridge) {
        auto* top = o.AddComponent<engine::BoxCollider>();
        top->size = {3.8f, 0.3f};
        top->offset = {0, 0.3f};
        top->SetTrigger(true);
    }
    return o;
}

// Drops the hero from just above the platform's top at `x` and lets him settle.
void LandHero(PlatformKit& kit, float x, float top) {
    kit.PlaceHero({x, top + PlatformKit::HeroRadius + 0.3f});
    kit.Seconds(0.5);
}

// --- Fading platform.

// 0.8 of opacity per second: 1.5 s from 1 down to -0.2, then 1.75 s for every later half-cycle.
TEST(FadingPlatform, HalfCyclesTakeOnePointFiveThenOnePointSevenFiveSeconds) {
    PlatformKit kit;
    auto& o = AddPlatform(kit, "Fader", {0, 3}, false);
    auto* fade = o.AddComponent<game::RedBridgeController>();
    std::vector<double> turns;
    int last = fade->Direction();
    kit.RunUntil(
        [&] {
            if (fade->Direction() != last) {
                last = fade->Direction();
                turns.push_back(kit.Now());
            }
            return turns.size() >= 3;
        },
        8);
    ASSERT_EQ(turns.size(), 3u);
    EXPECT_NEAR(turns[0], 1.5, 1.5 / 60);
    EXPECT_NEAR(turns[1] - turns[0], 1.75, 1.5 / 60);
    EXPECT_NEAR(turns[2] - turns[1], 1.75, 1.5 / 60);
    EXPECT_NEAR(o.GetComponent<engine::SpriteRenderer>()->color.a, fade->Alpha(), 1e-6f);
}

// The hero standing on it falls through once the opacity reaches 0.3, about 0.875 s into the fade,
// and cannot jump from inside it as it passes.
TEST(FadingPlatform, HeroFallsThroughAtOpacityZeroPointThree) {
    PlatformKit kit;
    auto& o = AddPlatform(kit, "Fader", {0, 3}, false);
    auto* box = o.GetComponent<engine::BoxCollider>();
    LandHero(kit, 0, 3.2f);
    ASSERT_TRUE(kit.hero->isGround1);
    auto* fade = o.AddComponent<game::RedBridgeController>();
    const double start = kit.Now();
    ASSERT_TRUE(kit.RunUntil([&] { return box->IsTrigger(); }, 2));
    EXPECT_NEAR(kit.Now() - start, 0.875, 1.0 / 60);
    EXPECT_LE(fade->Alpha(), 0.3f);
    EXPECT_GT(fade->Alpha(), 0.3f - 0.8f / 60);
    ASSERT_TRUE(kit.RunUntil([&] { return kit.HeroPosition().y < 3.2f; }, 1)) << "he falls through";
    EXPECT_FALSE(kit.hero->isGround) << "a faded platform is no ground";
}

// During the delay the collider stays as the scene set it, and the opacity does not change.
TEST(FadingPlatform, DelayLeavesColliderAndOpacityAlone) {
    PlatformKit kit;
    auto& o = AddPlatform(kit, "Fader", {0, 3}, false);
    o.GetComponent<engine::BoxCollider>()->SetTrigger(true);
    auto* fade = o.AddComponent<game::RedBridgeController>();
    fade->timeDelay = 1;
    kit.Seconds(0.9);
    EXPECT_EQ(fade->Alpha(), 1);
    EXPECT_TRUE(o.GetComponent<engine::BoxCollider>()->IsTrigger());
    kit.Seconds(0.2);
    EXPECT_LT(fade->Alpha(), 1);
    EXPECT_FALSE(o.GetComponent<engine::BoxCollider>()->IsTrigger()) << "mostly visible: solid";
}

// --- Ground probes: only solid colliders on the ground layers are ground.

struct ProbeCase {
    const char* name;
    bool trigger;
    bool grounded;
};
void PrintTo(const ProbeCase& c, std::ostream* os) {
    *os << c.name;
}

class GroundProbe : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(GroundProbe, SeesSolidCollidersOnly) {
    const ProbeCase c = GetParam();
    PlatformKit kit;
    kit.AddBox("Ledge", "Untagged", {0, 3}, {4, 1}, c.trigger);
    kit.Frames(1);
    kit.hero->isDoubleJump = false; // the air jump is spent: only ground lets him jump
    kit.heroBody->gravityScale = 0;
    kit.PlaceHero({0, 3.6f}); // his feet inside the ledge's top
    kit.scene->System<engine::PhysicsWorld>().SyncTransforms();
    kit.Frames(1);
    EXPECT_EQ(kit.hero->isGround1, c.grounded);
    kit.hero->Jump();
    kit.Frames(1);
    EXPECT_NEAR(kit.HeroVelocity().y, c.grounded ? 13.0f : 0.0f, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Ledges, GroundProbe,
                         ::testing::Values(ProbeCase{"Solid", false, true},
                                           ProbeCase{"Passable", true, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// --- Sinking platform.

struct SinkCase {
    const char* name;
    const char* leavingTag;
    bool keepsSinking;
};
void PrintTo(const SinkCase& c, std::ostream* os) {
    *os << c.name;
}

class SinkingPlatform : public ::testing::TestWithParam<SinkCase> {};

TEST_P(SinkingPlatform, SinksUnderTheHeroAndOnlyHisLeavingUnhurtStopsIt) {
    const SinkCase c = GetParam();
    PlatformKit kit;
    auto& o = AddPlatform(kit, "Sinker", {0, 5});
    auto* sink = o.AddComponent<game::BrigdeController>();
    LandHero(kit, 0, 5.2f);
    ASSERT_TRUE(sink->IsMove());
    float y0 = o.GetTransform().Position().y;
    kit.Seconds(0.5);
    EXPECT_NEAR(o.GetTransform().Position().y - y0, -1, 0.05f) << "2 units per second";
    EXPECT_EQ(kit.hero->Object().Parent(), &o) << "the hero rides it down";

    kit.hero->Object().SetTag(c.leavingTag);
    kit.PlaceHero({-10, 0.5f});
    kit.Seconds(0.1);
    float y1 = o.GetTransform().Position().y;
    kit.Seconds(0.5);
    EXPECT_EQ(o.GetTransform().Position().y < y1 - 0.5f, c.keepsSinking);
    EXPECT_EQ(kit.hero->Object().Parent(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Leaving, SinkingPlatform,
                         ::testing::Values(SinkCase{"Unhurt", "Player", false},
                                           SinkCase{"Hurt", "Bleed", true}),
                         [](const auto& p) { return std::string(p.param.name); });

// --- Carrying: the hero inside a "Bridge" trigger moves with its platform.

TEST(Carrying, HeroRidesAShuttleAndIsLetGoWhenHeJumpsOff) {
    PlatformKit kit;
    auto& o = AddPlatform(kit, "Shuttle", {0, 3});
    auto* shuttle = o.AddComponent<game::TranslateControl>();
    shuttle->minX = -5;
    shuttle->maxX = 5;
    LandHero(kit, 0, 3.2f);
    ASSERT_EQ(kit.hero->Object().Parent(), &o);
    float heroX = kit.HeroPosition().x;
    float platformX = o.GetTransform().Position().x;
    kit.Seconds(1);
    EXPECT_NEAR(o.GetTransform().Position().x - platformX, 2, 0.05f);
    EXPECT_NEAR(kit.HeroPosition().x - heroX, 2, 0.1f) << "carried along";
    EXPECT_TRUE(kit.hero->isGround1);

    kit.hero->Jump();
    ASSERT_TRUE(kit.RunUntil([&] { return kit.hero->Object().Parent() == nullptr; }, 1));
    EXPECT_GT(kit.HeroVelocity().y, 5);
}

// --- Rope bridge: a rope over the floor at height 2, its zone the space just above it.

struct Bridge {
    PlatformKit kit;
    game::RopeController* control = nullptr;
    engine::BoxCollider* rope = nullptr;

    Bridge() {
        auto& zone = kit.AddObject("Rope Bridge", {0, 2.9f});
        auto* zoneBox = zone.AddComponent<engine::BoxCollider>();
        zoneBox->size = {6, 1.6f};
        zoneBox->SetTrigger(true);
        control = zone.AddComponent<game::RopeController>();
        auto& ropeObj = kit.AddBox("Rope", "Untagged", {0, 2}, {6, 0.2f}, true);
        ropeObj.SetParent(&zone);
        control->rope = &ropeObj;
        rope = ropeObj.GetComponent<engine::BoxCollider>();
        kit.Frames(1);
    }
};

struct RopeCase {
    const char* name;
    const char* tag;
};
void PrintTo(const RopeCase& c, std::ostream* os) {
    *os << c.name;
}

class RopeBridgeHero : public ::testing::TestWithParam<RopeCase> {};

TEST_P(RopeBridgeHero, HoldsTheHeroAndTurnsPassableWhenHeLeaves) {
    Bridge b;
    EXPECT_TRUE(b.rope->IsTrigger());
    b.kit.hero->Object().SetTag(GetParam().tag);
    b.kit.PlaceHero({0, 4});
    b.kit.Seconds(1);
    EXPECT_FALSE(b.rope->IsTrigger());
    EXPECT_NEAR(b.kit.HeroPosition().y, 2.1f + PlatformKit::HeroRadius, 0.05f) << "standing on the rope";
    EXPECT_TRUE(b.kit.hero->isGround1);

    b.kit.PlaceHero({-15, 0.5f});
    b.kit.Seconds(0.1);
    EXPECT_TRUE(b.rope->IsTrigger());
}

INSTANTIATE_TEST_SUITE_P(Tags, RopeBridgeHero,
                         ::testing::Values(RopeCase{"Unhurt", "Player"}, RopeCase{"Hurt", "Bleed"}),
                         [](const auto& p) { return std::string(p.param.name); });

// An item that falls into the zone turns solid, comes to rest on the rope, and keeps the rope solid
// after the hero has come and gone.
TEST(RopeBridge, AnItemRestsOnItAndKeepsItSolid) {
    Bridge b;
    auto& item = b.kit.AddObject("Coin Pack", {1, 4});
    item.SetTag("Item");
    item.AddComponent<engine::Rigidbody>()->fixedRotation = true;
    auto* itemBox = item.AddComponent<engine::BoxCollider>();
    itemBox->size = {0.5f, 0.5f};
    itemBox->SetTrigger(true);
    b.kit.Seconds(1.5);
    EXPECT_TRUE(b.control->IsItemOn());
    EXPECT_FALSE(itemBox->IsTrigger());
    EXPECT_NEAR(item.GetTransform().Position().y, 2.1f + 0.25f, 0.05f) << "resting on the rope";

    b.kit.PlaceHero({-1, 4});
    b.kit.Seconds(1);
    b.kit.PlaceHero({-15, 0.5f});
    b.kit.Seconds(0.5);
    EXPECT_FALSE(b.rope->IsTrigger());
    EXPECT_NEAR(item.GetTransform().Position().y, 2.35f, 0.05f);
}

// --- Spring pad: 1 wide, 0.5 high, standing on the floor at x = 0.

engine::GameObject& AddPad(PlatformKit& kit, bool followScale) {
    auto& pad = kit.AddObject("Spring", {0, 0});
    auto* box = pad.AddComponent<engine::BoxCollider>();
    box->size = {1, 0.5f};
    box->offset = {0, 0.25f};
    box->followScale = followScale;
    pad.AddComponent<game::SpringController>();
    return pad;
}

// Three squashes on three frames, the third snapping back and throwing the hero with 800 (16 units
// per second for his mass of 1). The picture squashes, the collider does not.
TEST(SpringPad, ThirdSquashThrowsTheHeroOncePerLanding) {
    PlatformKit kit;
    auto& pad = AddPad(kit, false);
    auto* spring = pad.GetComponent<game::SpringController>();
    kit.Frames(1);
    kit.PlaceHero({0, 0.5f + PlatformKit::HeroRadius + 0.2f});
    // The landing is seen after a physics step; that frame's step squashes the pad once already.
    ASSERT_TRUE(kit.RunUntil([&] { return spring->IsSpring(); }, 1));
    const float heroY = kit.HeroPosition().y;
    std::vector<float> scales{pad.GetTransform().LocalScale().y};
    for (int i = 0; i < 2; ++i) {
        kit.Frames(1);
        scales.push_back(pad.GetTransform().LocalScale().y);
        EXPECT_NEAR(kit.HeroPosition().y, heroY, 0.01f) << "the pad's top stays under him";
    }
    EXPECT_NEAR(scales[0], 0.9f, 1e-5f);
    EXPECT_NEAR(scales[1], 0.8f, 1e-5f);
    EXPECT_EQ(scales[2], 1) << "snapped back on the third";
    EXPECT_FALSE(spring->IsSpring());
    ASSERT_TRUE(kit.RunUntil([&] { return kit.HeroVelocity().y > 10; }, 0.1));
    // Seen after the physics step that follows the throw: one 0.02 s step of his own gravity less.
    const float oneStepOfFall = kit.heroBody->gravityScale * 9.81f * 0.02f;
    EXPECT_NEAR(kit.HeroVelocity().y, 16 - oneStepOfFall, 0.05f);

    // He comes down again onto the pad: a new landing, a new throw.
    ASSERT_TRUE(kit.RunUntil([&] { return spring->IsSpring(); }, 5));
    ASSERT_TRUE(kit.RunUntil([&] { return kit.HeroVelocity().y > 10; }, 0.2));
}

// Leaving before the third squash leaves the pad squashed; half a second later it is whole again.
TEST(SpringPad, LeftEarlyItRestoresItsScaleHalfASecondLater) {
    PlatformKit kit;
    auto& pad = AddPad(kit, false);
    auto* spring = pad.GetComponent<game::SpringController>();
    kit.Frames(1);
    kit.PlaceHero({0, 0.5f + PlatformKit::HeroRadius + 0.2f});
    ASSERT_TRUE(kit.RunUntil([&] { return spring->IsSpring(); }, 1));
    kit.Frames(1);
    kit.PlaceHero({-10, 0.5f});
    ASSERT_TRUE(kit.RunUntil([&] { return !spring->IsSpring(); }, 0.2));
    const double left = kit.Now();
    const float squashed = pad.GetTransform().LocalScale().y;
    EXPECT_LT(squashed, 1);
    kit.Seconds(0.45);
    EXPECT_EQ(pad.GetTransform().LocalScale().y, squashed);
    kit.RunUntil([&] { return pad.GetTransform().LocalScale().y == 1; }, 0.2);
    EXPECT_NEAR(kit.Now() - left, 0.5, 1.5 / 60);
    EXPECT_EQ(pad.GetTransform().LocalScale(), (engine::Vec3{1, 1, 1}));
    EXPECT_LT(kit.HeroVelocity().y, 1) << "no throw";
}

// --- Rope lines.

// A still hanging object draws its rope from the anchor to 0.2 above itself, on the "Ground" layer,
// and builds it again when it has gone; every rope line in the scene is put on that layer.
TEST(RopeLine, HangingObjectDrawsItsRopeAndRebuildsItWhenGone) {
    PlatformKit kit;
    auto& other = kit.AddObject("Line", {0, 0});
    other.SetTag("Line");
    auto* otherLine = other.AddComponent<engine::LineRenderer>();
    otherLine->sortingLayer = "Front";
    otherLine->orderInLayer = 4;

    auto& anchor = kit.AddObject("Anchor", {2, 9});
    auto& lamp = kit.AddObject("Lamp", {2, 5});
    auto* hang = lamp.AddComponent<game::SpringJointController>();
    hang->isNormal = true;
    hang->posLine = &anchor;
    kit.Seconds(0.5);
    EXPECT_EQ(lamp.GetTransform().Position(), (engine::Vec3{2, 5})) << "a still one never moves";

    engine::LineRenderer* line = hang->LineRenderer();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Object().Name(), "Line");
    EXPECT_EQ(line->Object().Tag(), "Line");
    EXPECT_EQ(line->Object().Parent(), &lamp);
    EXPECT_EQ(line->sortingLayer, "Ground");
    EXPECT_EQ(line->PositionCount(), 2);
    EXPECT_FLOAT_EQ(line->width, 0.05f);
    EXPECT_TRUE(line->useWorldSpace);
    EXPECT_EQ(line->GetPosition(0), (engine::Vec3{2, 9}));
    EXPECT_EQ(line->GetPosition(1), (engine::Vec3{2, 5.2f}));
    EXPECT_EQ(otherLine->sortingLayer, "Ground");
    EXPECT_EQ(otherLine->orderInLayer, 0);

    kit.scene->Remove(line->Object());
    kit.Seconds(0.1);
    engine::LineRenderer* rebuilt = hang->LineRenderer();
    ASSERT_NE(rebuilt, nullptr) << "rebuilt on the next step";
    EXPECT_EQ(rebuilt->GetPosition(0), (engine::Vec3{2, 9}));
    int lines = 0;
    for (engine::Transform* child : lamp.GetTransform().Children()) {
        lines += child->Object().Removed() ? 0 : 1;
    }
    EXPECT_EQ(lines, 1);
}

// A rope line alone follows its object wherever it is moved, and a hanging path platform's rope
// follows it along its path.
TEST(RopeLine, FollowsItsOwner) {
    PlatformKit kit;
    auto& anchor = kit.AddObject("Anchor", {0, 9});
    auto& weight = kit.AddObject("Weight", {0, 5});
    auto* rope = weight.AddComponent<game::LineRendererControl>();
    rope->posLine = &anchor;
    auto& a = kit.AddObject("Point A", {4, 5});
    auto& b = kit.AddObject("Point B", {8, 5});
    auto& swing = kit.AddObject("Hanging", {4, 5});
    auto* hang = swing.AddComponent<game::SpringJointController>();
    hang->posLine = &anchor;
    hang->listPoint = {&a, &b};
    kit.Frames(2);
    weight.GetTransform().SetPosition(engine::Vec3{3, 4});
    kit.Seconds(1.0);
    ASSERT_NE(rope->LineRenderer(), nullptr);
    EXPECT_EQ(rope->LineRenderer()->GetPosition(1), (engine::Vec3{3, 4.2f}));
    const float x = swing.GetTransform().Position().x;
    EXPECT_GT(x, 4.5f) << "on its way to the last waypoint";
    EXPECT_NEAR(hang->LineRenderer()->GetPosition(1).x, x, 0.15f);
}

} // namespace
