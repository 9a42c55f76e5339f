#include "EnemyKit.hpp"

#include "game/enemies/EnemyOrientation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

constexpr float Step = 2.0f / 60.0f; // units a mushroom walks in one frame

engine::Quat RotationOf(const game::MushroomController& m) {
    return m.GetTransform().Rotation();
}

// Frames until the mushroom has made `turns` half turns since now, counting each change of rotation.
bool RunUntilTurns(EnemyKit& kit, const game::MushroomController& m, int turns) {
    engine::Quat last = RotationOf(m);
    int seen = 0;
    return kit.RunUntil(
        [&] {
            engine::Quat now = RotationOf(m);
            if (!(now == last)) {
                ++seen;
                last = now;
            }
            return seen >= turns;
        },
        10);
}

// Puts the hero still, just overlapping the mushroom's right side, level with it on the floor.
void TouchFromTheRight(EnemyKit& kit, const game::MushroomController& m) {
    kit.PlaceHero({m.GetTransform().Position().x + 0.3f + EnemyKit::HeroRadius, 0});
}

} // namespace

struct KnockBackCase {
    int halfTurns;
    int direction;
};

void PrintTo(const KnockBackCase& c, std::ostream* os) {
    *os << c.halfTurns << " half turns, pushed " << c.direction;
}

class MushroomKnockBack : public ::testing::TestWithParam<KnockBackCase> {};

// The push follows the orientation only: +1 after the 3rd, 7th ... half turn, -1 at all other times,
// wherever the hero stands.
TEST_P(MushroomKnockBack, PushFollowsTheHalfTurnCount) {
    const KnockBackCase c = GetParam();
    EnemyKit kit;
    auto& m = kit.AddMushroom(0, -1, 1);
    kit.Frames(1);
    ASSERT_TRUE(RunUntilTurns(kit, m, c.halfTurns));
    kit.Seconds(0.2); // off the bound, on its way
    ASSERT_FALSE(m.isDie);

    TouchFromTheRight(kit, m);
    ASSERT_TRUE(kit.RunUntil([&] { return kit.hero->IsBleed(); }, 0.2));
    EXPECT_EQ(kit.control->Blood(), 2);
    EXPECT_EQ(kit.hero->Object().Tag(), "Bleed");
    EXPECT_TRUE(m.myCollider->IsTrigger());
    EXPECT_EQ(game::EnemyOrientation::KnockBackDirection(m.GetTransform()), c.direction);
    // Bleed's force (±350, 50) on the next step: about ±7 units per second.
    ASSERT_TRUE(kit.RunUntil([&] { return std::fabs(kit.HeroVelocity().x) > 3; }, 0.1));
    EXPECT_EQ(kit.HeroVelocity().x > 0 ? 1 : -1, c.direction);
    EXPECT_FALSE(m.isDie);
    EXPECT_EQ(kit.Kills(), 0);
}

INSTANTIATE_TEST_SUITE_P(Turns, MushroomKnockBack,
                         ::testing::Values(KnockBackCase{0, -1}, KnockBackCase{1, -1}, KnockBackCase{2, -1},
                                           KnockBackCase{3, +1}, KnockBackCase{4, -1}, KnockBackCase{7, +1}),
                         [](const auto& p) { return "after" + std::to_string(p.param.halfTurns); });

// The rule is an exact comparison on the quaternion's y; the half turn must land on -1 exactly, also
// when it comes from Euler angles in single precision.
TEST(EnemyOrientation, HalfTurnsCycleThroughFourExactOrientations) {
    EnemyKit kit;
    engine::GameObject& o = kit.scene->CreateObject("Turner");
    engine::Transform& tf = o.GetTransform();
    const int expected[] = {-1, -1, -1, +1, -1, -1, -1, +1, -1};
    for (int turn = 0; turn < 9; ++turn) {
        EXPECT_EQ(game::EnemyOrientation::KnockBackDirection(tf), expected[turn]) << "after " << turn;
        // World left after an even number of half turns, world right after an odd number.
        EXPECT_NEAR(game::EnemyOrientation::OwnLeft(tf).x, turn % 2 == 0 ? -1.0f : 1.0f, 1e-6f) << turn;
        game::EnemyOrientation::HalfTurn(tf);
    }

    engine::Quat q;
    const engine::Quat euler = engine::Quat::Euler(0, 180, 0);
    int plusOnes = 0;
    for (int turn = 1; turn <= 8; ++turn) {
        q = q * euler;
        plusOnes += q.y == -1.0f ? 1 : 0;
        EXPECT_EQ(q.y == -1.0f, turn % 4 == 3) << "Euler half turn " << turn;
    }
    EXPECT_EQ(plusOnes, 2);
}

struct BandCase {
    const char* name;
    float dx;    // hero centre right of the mushroom's x
    float feetY; // hero's feet above the mushroom's feet
    bool stomps;
};

void PrintTo(const BandCase& c, std::ostream* os) {
    *os << c.name;
}

class MushroomStompBand : public ::testing::TestWithParam<BandCase> {};

// The hero hangs still (no gravity) where the case puts him; only the probe can notice him there.
TEST_P(MushroomStompBand, OnlyAHeroReachingTheBandStomps) {
    const BandCase c = GetParam();
    EnemyKit kit;
    auto& m = kit.AddMushroom(0, -5, 5);
    kit.Frames(2);
    kit.heroBody->gravityScale = 0;
    const float x = m.GetTransform().Position().x;
    kit.PlaceHero({x + c.dx, c.feetY});
    // The probe of the next frame step sees him there whether or not a physics step comes first.
    kit.scene->System<engine::PhysicsWorld>().SyncTransforms();
    kit.Frames(1);
    EXPECT_EQ(m.isRaycast, c.stomps);
    EXPECT_EQ(m.isDie, c.stomps);
    kit.Frames(3);

    EXPECT_EQ(kit.Kills(), c.stomps ? 1 : 0);
    EXPECT_FALSE(kit.hero->IsBleed());
    EXPECT_EQ(kit.control->Blood(), 3);
    if (c.stomps) {
        // KillBoss: velocity zero, then (0, 400) for one 0.02 s step on mass 1.
        EXPECT_NEAR(kit.HeroVelocity().y, 8.0f, 1e-3f);
        EXPECT_TRUE(m.myCollider->IsTrigger());
    } else {
        EXPECT_NEAR(kit.HeroVelocity().y, 0.0f, 1e-6f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Band, MushroomStompBand,
    ::testing::Values(
        BandCase{"feetInsideTop", 0, 1.04f, true}, BandCase{"feetAboveTop", 0, 1.06f, false},
        BandCase{"rimOverOuterRay", EnemyKit::HeroRadius + 0.49f, 1.02f - EnemyKit::HeroRadius, true},
        BandCase{"rimPastOuterRay", EnemyKit::HeroRadius + 0.51f, 1.02f - EnemyKit::HeroRadius, false},
        BandCase{"rimOverLeftRay", -EnemyKit::HeroRadius - 0.49f, 1.02f - EnemyKit::HeroRadius, true}),
    [](const auto& p) { return std::string(p.param.name); });

// Landing from a real fall: the probe sees the hero before his collider meets the mushroom's, so a
// jump onto it is a stomp and not a hurt.
TEST(Mushroom, HeroFallingOntoItStompsAndBounces) {
    EnemyKit kit;
    auto& m = kit.AddMushroom(0, -5, 5);
    kit.Frames(2);
    const float x = m.GetTransform().Position().x;
    kit.PlaceHero({x, 4}, {-2.0f, -11.0f}); // the speed of a hero coming down from a full jump
    ASSERT_TRUE(kit.RunUntil([&] { return m.isDie; }, 1));
    EXPECT_FALSE(kit.hero->IsBleed());
    EXPECT_EQ(kit.control->Blood(), 3);
    EXPECT_EQ(kit.Kills(), 1);
    EXPECT_EQ(kit.KillSounds(), 1u);
    kit.Frames(2);
    EXPECT_GT(kit.HeroVelocity().y, 6);
    EXPECT_TRUE(m.myAnimator->GetBool("isDie"));
}

// The hurt hero sits on layer 10, which the template's probe does not look at; a probe that does see
// him there must still leave a bleeding hero alone.
class MushroomBleedingHero : public ::testing::TestWithParam<bool> {};

TEST_P(MushroomBleedingHero, LandingOnItNeitherStompsNorIsHurt) {
    const bool probeSeesHurtLayer = GetParam();
    EnemyKit kit;
    auto& m = kit.AddMushroom(0, -5, 5);
    if (probeSeesHurtLayer) {
        m.playerLayer |= 1 << 10;
    }
    kit.Frames(2);
    kit.hero->Bleed(1); // far away: one heart gone, tagged "Bleed" for 1.1 s, bleeding for 0.4 s
    kit.Frames(2);      // the knock-back force is spent
    ASSERT_TRUE(kit.hero->IsBleed());
    const float x = m.GetTransform().Position().x;
    kit.PlaceHero({x, 1.3f}, {0, -3});
    bool probed = false;
    float touchedAtX = 0;
    bool touched = false;
    // Until the bleeding ends (0.4 s after the hit): he lands on its cap and stays there.
    while (kit.hero->IsBleed()) {
        kit.Frames(1);
        probed |= m.isRaycast;
        if (!touched && kit.HeroPosition().y < m.GetTransform().Position().y + 0.75f) {
            touched = true;
            touchedAtX = m.GetTransform().Position().x;
        }
        ASSERT_FALSE(m.isDie);
    }
    EXPECT_EQ(probed, probeSeesHurtLayer);
    ASSERT_TRUE(touched);
    EXPECT_FALSE(m.myCollider->IsTrigger());
    EXPECT_EQ(kit.control->Blood(), 2);
    EXPECT_EQ(kit.Kills(), 0);
    EXPECT_LT(m.GetTransform().Position().x, touchedAtX - 3 * Step); // it walked on under him
}

INSTANTIATE_TEST_SUITE_P(Probe, MushroomBleedingHero, ::testing::Bool(), [](const auto& p) {
    return p.param ? std::string("seesLayer10") : std::string("heroLayerOnly");
});

struct RangeCase {
    const char* name;
    float startX;
    float bound;
    float firstMove; // world x change of the first step off the bound
};

void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << c.name;
}

class MushroomRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(MushroomRange, PlacedOutsideIsPutOnTheNearerBoundAndTurns) {
    const RangeCase c = GetParam();
    EnemyKit kit;
    auto& m = kit.AddMushroom(c.startX, -2, 2);
    kit.Frames(1);
    EXPECT_NEAR(m.GetTransform().Position().x, c.bound + c.firstMove, 1e-4f);
    EXPECT_NEAR(RotationOf(m).y, 1.0f, 1e-6f);
    // Past the right bound the turned mushroom walks out again; the next step puts it back and turns.
    kit.Frames(1);
    float x = m.GetTransform().Position().x;
    EXPECT_GE(x, -2.0f);
    EXPECT_LE(x, 2.0f);
    kit.Frames(20);
    EXPECT_GT(m.GetTransform().Position().x, -2.0f);
    EXPECT_LT(m.GetTransform().Position().x, 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Sides, MushroomRange,
                         ::testing::Values(RangeCase{"leftOfRange", -5, -2, +Step},
                                           RangeCase{"rightOfRange", 5, 2, +Step}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Mushroom, NarrowedRangePutsItOnTheNewBoundNextStep) {
    EnemyKit kit;
    auto& m = kit.AddMushroom(1, -3, 3);
    kit.Frames(5);
    m.MaxX(-0.5f);
    kit.Frames(1);
    EXPECT_NEAR(m.GetTransform().Position().x, -0.5f + Step, 1e-4f);
    EXPECT_NEAR(RotationOf(m).y, 1.0f, 1e-6f);
}

TEST(Mushroom, OffTheGroundItFlipsOnTheSpotUntilItLands) {
    EnemyKit kit;
    auto& m = kit.AddMushroom(3, -10, 10, 5);
    kit.Frames(3);
    const float x0 = m.GetTransform().Position().x;
    int flips = 0;
    engine::Quat last = RotationOf(m);
    for (int i = 0; i < 30; ++i) {
        kit.Frames(1);
        EXPECT_NEAR(m.GetTransform().Position().x, x0, Step + 1e-4f) << i;
        flips += RotationOf(m) == last ? 0 : 1;
        last = RotationOf(m);
    }
    EXPECT_EQ(flips, 30);
    EXPECT_FALSE(m.isGround);
    EXPECT_NEAR(m.GetTransform().Position().y, 5.0f, 1e-4f); // no gravity while it lives

    m.GetTransform().SetPosition(engine::Vec3{x0, 0, 0});
    kit.Frames(2);
    EXPECT_TRUE(m.isGround);
    const float landedX = m.GetTransform().Position().x;
    kit.Frames(12);
    EXPECT_NEAR(std::fabs(m.GetTransform().Position().x - landedX), 12 * Step, 1e-3f);
}

TEST(Mushroom, WalksItsRangeAtTwoUnitsPerSecondAndStaysOnTheFloor) {
    EnemyKit kit;
    auto& m = kit.AddMushroom(0, -2, 2);
    kit.Frames(1);
    const float x0 = m.GetTransform().Position().x;
    kit.Frames(30);
    EXPECT_NEAR(m.GetTransform().Position().x, x0 - 30 * Step, 1e-3f);
    float lo = 10;
    float hi = -10;
    for (int i = 0; i < 600; ++i) {
        kit.Frames(1);
        lo = std::min(lo, m.GetTransform().Position().x);
        hi = std::max(hi, m.GetTransform().Position().x);
        ASSERT_TRUE(m.isGround) << i;
    }
    EXPECT_NEAR(lo, -2.0f, Step + 1e-3f);
    EXPECT_NEAR(hi, 2.0f, Step + 1e-3f);
    EXPECT_NEAR(m.GetTransform().Position().y, 0.0f, 0.02f);
}

TEST(Mushroom, TemplateWalksThenPlaysItsDyingAnimation) {
    EnemyKit kit;
    auto& m = kit.AddMushroom(0, -5, 5);
    kit.Frames(20);
    ASSERT_NE(m.myAnimator->Controller(), nullptr);
    EXPECT_EQ(m.myAnimator->CurrentState(), "walking");
    EXPECT_EQ(m.myAnimator->CurrentFrame().rfind("enemies/mushroom/walk/", 0), 0u)
        << m.myAnimator->CurrentFrame();
    m.Die();
    kit.Frames(2);
    EXPECT_EQ(m.myAnimator->CurrentState(), "dying");
    kit.Seconds(0.5);
    EXPECT_EQ(m.myAnimator->CurrentFrame(), "enemies/mushroom/fall/0");
    for (const auto& line : kit.engine->Context().log.Lines()) {
        EXPECT_EQ(line.find("mushroom"), std::string::npos) << line;
    }
}

// Contacts exist only after a physics step, and a level's first frame may have none: the mushroom
// must not take that for a missing floor and turn round before it has taken a step.
TEST(Mushroom, KeepsItsFacingOnTheLevelsFirstFrame) {
    EnemyKit kit(false);
    auto& m = kit.AddMushroom(0, -5, 5);
    kit.Frames(1);
    ASSERT_EQ(kit.engine->Frame(), 1);
    EXPECT_TRUE(RotationOf(m) == engine::Quat{});
    EXPECT_NEAR(m.GetTransform().Position().x, -Step, 1e-5f);
    kit.Frames(10);
    EXPECT_TRUE(RotationOf(m) == engine::Quat{});
    EXPECT_NEAR(m.GetTransform().Position().x, -11 * Step, 1e-4f);
}

// The hero's push on contact must not carry the mushroom: it moves only by its own walk.
TEST(Mushroom, HeroRunningIntoItIsHurtAndItKeepsItsPace) {
    EnemyKit kit;
    auto& m = kit.AddMushroom(0, -8, 8);
    kit.Frames(2);
    kit.PlaceHero({-3, 0});
    kit.Press(engine::Control::TouchRight);
    ASSERT_TRUE(kit.RunUntil([&] { return kit.hero->IsBleed(); }, 2));
    kit.Release(engine::Control::TouchRight);
    EXPECT_EQ(kit.control->Blood(), 2);
    const float x = m.GetTransform().Position().x;
    const std::int64_t hitFrame = kit.engine->Frame();
    ASSERT_TRUE(kit.RunUntil([&] { return std::fabs(kit.HeroVelocity().x) > 3; }, 0.1));
    EXPECT_LT(kit.HeroVelocity().x, 0); // pushed left, the way an unturned mushroom pushes
    kit.Frames(static_cast<int>(hitFrame + 24 - kit.engine->Frame()));
    EXPECT_NEAR(m.GetTransform().Position().x, x - 24 * Step, 1e-3f);
}

// The levels keep the hurt hero's layer (10) apart from the enemies' (12). A hero standing in a
// mushroom's path is hit once as it walks into him and not again when his protection ends with the
// mushroom still inside him; its next touch, after it has turned at the end of its range and walked
// back, is a new contact and costs the next heart.
TEST(Mushroom, HeroStandingInItsPathLosesOneHeartPerNewTouch) {
    EnemyKit kit;
    kit.scene->System<engine::PhysicsWorld>().SetLayersCollide(10, 12, false);
    auto& m = kit.AddMushroom(2, -3, 2);
    kit.PlaceHero({0, 0});
    ASSERT_TRUE(kit.RunUntil([&] { return kit.hero->IsBleed(); }, 2));
    ASSERT_EQ(kit.control->Blood(), 2);
    const double hitAt = kit.Now();

    ASSERT_TRUE(kit.RunUntil([&] { return kit.hero->Object().Layer() == 9; }, 1.5));
    const float gap = std::fabs(m.GetTransform().Position().x - kit.HeroPosition().x);
    ASSERT_LT(gap, 0.3f + EnemyKit::HeroRadius) << "the mushroom should still overlap the hero";
    kit.Frames(20);
    EXPECT_EQ(kit.control->Blood(), 2) << "hit again by the touch that began at " << hitAt;

    // It walks on to -3, turns and comes back through him: one new touch, one heart.
    ASSERT_TRUE(kit.RunUntil([&] { return kit.control->Blood() < 2; }, 6));
    EXPECT_EQ(kit.control->Blood(), 1);
    EXPECT_GT(m.GetTransform().Position().x, kit.HeroPosition().x - 0.3f - EnemyKit::HeroRadius - 0.1f);
}
