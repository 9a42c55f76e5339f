#include "GroundEnemyKit.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace {

float X(const game::BuleMushroomMonster& m) {
    return m.GetTransform().Position().x;
}

} // namespace

struct BlueLandingCase {
    const char* name;
    bool undying;
};
void PrintTo(const BlueLandingCase& c, std::ostream* os) {
    *os << c.name;
}

class BlueMushroomLanding : public ::testing::TestWithParam<BlueLandingCase> {};

// It has no stomp probe: landing on it is a touch. The hero is hurt and stands on its still solid
// cap; undying, he kills it without a bounce.
TEST_P(BlueMushroomLanding, LandingOnItIsATouch) {
    const bool undying = GetParam().undying;
    GroundEnemyKit kit;
    auto& m = kit.AddBlueMushroom(0, -5, 5);
    kit.Frames(2);
    if (undying) {
        kit.hero->HasItem("ItemUnDying");
    }
    kit.PlaceHero({X(m), 4}, {-2.0f, -11.0f}); // coming down from a full jump
    ASSERT_TRUE(kit.RunUntil([&] { return m.isDie || kit.hero->IsBleed(); }, 1));
    EXPECT_EQ(m.isDie, undying);
    EXPECT_EQ(kit.Kills(), undying ? 1 : 0);
    EXPECT_EQ(kit.control->Blood(), undying ? 3 : 2);
    EXPECT_EQ(m.myCollider->IsTrigger(), undying);
    kit.Frames(2);
    EXPECT_LT(kit.HeroVelocity().y, 4.0f); // no stomp bounce (8 units per second) either way
}

INSTANTIATE_TEST_SUITE_P(Hero, BlueMushroomLanding,
                         ::testing::Values(BlueLandingCase{"plain", false}, BlueLandingCase{"undying", true}),
                         [](const auto& p) { return std::string(p.param.name); });

// No ground test: in the air it walks on and turns only at its bounds.
TEST(BlueMushroom, WalksBetweenItsBoundsWithoutGround) {
    GroundEnemyKit kit;
    auto& m = kit.AddBlueMushroom(0, -1, 1, 5);
    kit.Seconds(0.25);
    EXPECT_NEAR(X(m), -0.5f, 0.04f);
    EXPECT_TRUE(m.GetTransform().Rotation() == engine::Quat{});
    float lowest = 0, highest = 0;
    kit.RunUntil(
        [&] {
            lowest = std::min(lowest, X(m));
            highest = std::max(highest, X(m));
            return false;
        },
        2.5);
    EXPECT_NEAR(lowest, -1, 0.04f);
    EXPECT_NEAR(highest, 1, 0.04f);
    EXPECT_NEAR(m.GetTransform().Position().y, 5, 1e-4f);
}

// Dying, it does nothing in its frame step: not even the clamp into its range. Each kill counts,
// also a second one on the way down.
TEST(BlueMushroom, DyingItOnlyFallsAndEveryKillCounts) {
    GroundEnemyKit kit;
    auto& m = kit.AddBlueMushroom(0, -5, 5);
    kit.Frames(3);
    engine::GameObject& bullet = kit.AddBullet({X(m), 0.35f});
    ASSERT_TRUE(kit.RunUntil([&] { return m.isDie; }, 0.2));
    EXPECT_FALSE(bullet.ActiveSelf());
    EXPECT_TRUE(kit.impact->IsPlaying());
    EXPECT_TRUE(m.myAnimator->GetBool("isDie"));
    m.maxX = -10; // narrowed past it: a living one would be moved onto the bound
    const float x = X(m);
    kit.AddBox("Spikes", "Huc", {x, -1.0f}, {2, 0.5f}, true);
    kit.Seconds(0.5);
    EXPECT_NEAR(X(m), x, 1e-3f);
    EXPECT_LT(m.GetTransform().Position().y, -1.5f);
    EXPECT_EQ(kit.Kills(), 2);
    EXPECT_EQ(kit.KillSounds(), 2u);
}
