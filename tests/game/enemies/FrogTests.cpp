#include "LeaperKit.hpp"

#include <gtest/gtest.h>

namespace {

float X(const game::FrogMonsterController& f) {
    return f.GetTransform().Position().x;
}

} // namespace

// Rests 2.7 s, crouches 0.9 s, leaps, and begins the next cycle 1.5 s later, one frame step on.
TEST(Frog, LeapCycleTimes) {
    LeaperKit kit;
    auto& f = kit.AddFrog(0, -10, 10);
    kit.Frames(1);
    const double start = kit.Now();
    auto* body = f.myRigidbody;
    ASSERT_NE(body, nullptr);

    ASSERT_TRUE(kit.RunUntil([&] { return f.myAnimator->GetBool("isJump"); }));
    EXPECT_NEAR(kit.Now() - start, 2.7, 0.03);
    EXPECT_NEAR(X(f), 0, 1e-3f) << "it sits still until the leap";
    ASSERT_TRUE(kit.RunUntil([&] { return body->Velocity().y > 0.1f; }));
    EXPECT_NEAR(kit.Now() - start, 3.6, 0.04);
    EXPECT_LT(body->Velocity().x, 0) << "the first leap goes left";

    ASSERT_TRUE(kit.RunUntil([&] { return f.isMove; }));
    EXPECT_NEAR(kit.Now() - start, 5.1, 0.03);
    EXPECT_FALSE(f.myAnimator->GetBool("isJump"));
    // The template's mass and gravity scale make a hop of a few units that has landed by now.
    EXPECT_LT(X(f), -2.5f);
    EXPECT_GT(X(f), -4.5f);
    EXPECT_NEAR(f.GetTransform().Position().y, 0, 0.05f);
    EXPECT_EQ(f.GetTransform().LocalScale().x, 1);

    kit.Frames(1);
    EXPECT_FALSE(f.isMove) << "the next cycle begins on the next frame step";
}

// At a bound the frog turns by mirroring, only when a cycle begins; in between, its x is held on
// the bound even in flight.
TEST(Frog, TurnsAtTheBoundsByMirroringAndIsHeldThereInFlight) {
    LeaperKit kit;
    auto& f = kit.AddFrog(-9, -10, 10);
    kit.Frames(1);
    EXPECT_EQ(f.direction, -1);
    ASSERT_TRUE(kit.RunUntil([&] { return f.GetTransform().Position().y > 0.5f; }, 4));
    kit.Frames(30);
    EXPECT_FLOAT_EQ(X(f), -10) << "clamped on the bound in flight";
    EXPECT_EQ(f.direction, -1) << "no turn before the cycle ends";

    ASSERT_TRUE(kit.RunUntil([&] { return f.isMove; }, 3));
    kit.Frames(1);
    EXPECT_EQ(f.direction, 1);
    EXPECT_EQ(f.GetTransform().LocalScale(), (engine::Vec3{-1, 1, 1}));
    EXPECT_TRUE(f.GetTransform().Rotation() == engine::Quat::Identity()) << "it never turns its orientation";
    ASSERT_TRUE(kit.RunUntil([&] { return f.myRigidbody->Velocity().y > 0.1f; }, 4));
    EXPECT_GT(f.myRigidbody->Velocity().x, 0) << "the next leap goes right";
}

// The hurt hero sits on layer 10, which the template's probe does not look at; a probe that sees
// him there stomps a bleeding hero's frog all the same.
TEST(Frog, StompedEvenWhileTheHeroBleeds) {
    LeaperKit kit;
    auto& f = kit.AddFrog(0, -10, 10);
    f.playerLayer |= 1 << 10;
    kit.Frames(1);
    kit.hero->Bleed(-1);
    kit.Frames(2);
    ASSERT_TRUE(kit.hero->IsBleed());
    kit.HoldHero({0, 1.0f + EnemyKit::HeroRadius - 0.02f}); // his circle dips into the probe band
    kit.Frames(1);
    EXPECT_TRUE(f.isDie);
    EXPECT_EQ(kit.Kills(), 1);
    EXPECT_TRUE(kit.RunUntil([&] { return kit.HeroVelocity().y > 3; }, 0.1)) << "the stomp bounce";
}

// The solid touch pushes the hero right and spares the undying hero; the trigger path hurts even the
// undying hero and leaves the frog alive.
struct FrogTouchCase {
    const char* name;
    bool frogIsTrigger;
    bool undying;
    bool heroHurt;
    bool frogDies;
};
void PrintTo(const FrogTouchCase& c, std::ostream* os) {
    *os << c.name;
}

class FrogTouch : public ::testing::TestWithParam<FrogTouchCase> {};

TEST_P(FrogTouch, FollowsItsPath) {
    const FrogTouchCase c = GetParam();
    LeaperKit kit;
    auto& f = kit.AddFrog(0, -10, 10);
    kit.Frames(1);
    f.myCollider->SetTrigger(c.frogIsTrigger);
    kit.hero->isUnDying = c.undying;
    kit.PlaceHero({-1.2f, 0}, {6, 0}); // walks into its left side
    ASSERT_TRUE(kit.RunUntil([&] { return kit.hero->IsBleed() || f.isDie; }, 1));
    kit.Frames(1);
    EXPECT_EQ(kit.hero->IsBleed(), c.heroHurt);
    EXPECT_EQ(f.isDie, c.frogDies);
    if (c.heroHurt && !c.frogIsTrigger) {
        EXPECT_TRUE(kit.RunUntil([&] { return kit.HeroVelocity().x > 3; }, 0.1)) << "pushed right";
        EXPECT_FALSE(f.myCollider->IsTrigger());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FrogTouch,
    ::testing::Values(FrogTouchCase{"SolidHurtsAndPushesRight", false, false, true, false},
                      FrogTouchCase{"SolidUndyingKillsIt", false, true, false, true},
                      FrogTouchCase{"TriggerHurtsTheUndyingHero", true, true, true, false}),
    [](const ::testing::TestParamInfo<FrogTouchCase>& i) { return std::string(i.param.name); });

TEST(Frog, DyingInItsCrouchStillLeaps) {
    LeaperKit kit;
    auto& f = kit.AddFrog(0, -10, 10);
    kit.Frames(1);
    ASSERT_TRUE(kit.RunUntil([&] { return f.myAnimator->GetBool("isJump"); }));
    kit.AddBullet({0, 0.4f});
    ASSERT_TRUE(kit.RunUntil([&] { return f.isDie; }, 0.2));
    EXPECT_EQ(kit.Kills(), 1);
    ASSERT_TRUE(kit.RunUntil([&] { return f.myRigidbody->Velocity().x < -0.5f; }, 1.2));
    EXPECT_FALSE(kit.Gone(&f.Object()));
}
