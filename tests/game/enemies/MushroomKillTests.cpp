#include "EnemyKit.hpp"

#include <gtest/gtest.h>
#include <ostream>

namespace {

// The hero standing on the floor, just overlapping the mushroom's right side.
void TouchFromTheRight(EnemyKit& kit, const game::MushroomController& m) {
    kit.PlaceHero({m.GetTransform().Position().x + 0.3f + EnemyKit::HeroRadius, 0});
}

} // namespace

TEST(MushroomKill, BulletKillsItCountsTheKillAndPlaysTheImpactWhereItStood) {
    EnemyKit kit;
    auto& m = kit.AddMushroom(0, -5, 5);
    const engine::GameObject* body = &m.Object(); // compared once the mushroom is gone, never read
    kit.Frames(3);
    engine::GameObject& bullet = kit.AddBullet({m.GetTransform().Position().x, 0.35f});
    ASSERT_TRUE(kit.RunUntil([&] { return m.isDie; }, 0.2));
    const double diedAt = kit.Now();
    const engine::Vec3 diedWhere = m.GetTransform().Position();

    EXPECT_FALSE(bullet.ActiveSelf()); // back to the pool
    EXPECT_EQ(kit.Kills(), 1);
    EXPECT_EQ(kit.KillSounds(), 1u);
    EXPECT_TRUE(kit.impact->IsPlaying());
    EXPECT_NEAR(kit.impact->GetTransform().Position().x, diedWhere.x, 1e-4f);
    EXPECT_TRUE(m.myCollider->IsTrigger());
    EXPECT_TRUE(m.myAnimator->GetBool("isDie"));
    EXPECT_EQ(kit.hero->Object().Tag(), "Player");

    // The death fall: a small hop, then down through the floor at three times the gravity, and gone
    // 1.5 s after it began; it neither walks nor turns on the way.
    const engine::Quat facing = m.GetTransform().Rotation();
    kit.Seconds(0.6);
    EXPECT_LT(m.GetTransform().Position().y, -2.0f);
    EXPECT_NEAR(m.GetTransform().Position().x, diedWhere.x, 1e-3f);
    EXPECT_TRUE(m.GetTransform().Rotation() == facing);
    kit.RunUntil([&] { return kit.Now() >= diedAt + 1.5 - 0.02; });
    EXPECT_FALSE(kit.Gone(body));
    kit.Frames(3);
    EXPECT_TRUE(kit.Gone(body));
    EXPECT_EQ(kit.Kills(), 1);
}

struct HucCase {
    const char* name;
    bool trigger;
};

void PrintTo(const HucCase& c, std::ostream* os) {
    *os << c.name;
}

class MushroomHuc : public ::testing::TestWithParam<HucCase> {};

TEST_P(MushroomHuc, WalkingIntoAHucObjectKillsIt) {
    EnemyKit kit;
    auto& m = kit.AddMushroom(0, -5, 5);
    kit.AddBox("Spikes", "Huc", {-1.5f, 0.5f}, {0.5f, 1}, GetParam().trigger);
    ASSERT_TRUE(kit.RunUntil([&] { return m.isDie; }, 1.5));
    EXPECT_EQ(kit.Kills(), 1);
    EXPECT_EQ(kit.KillSounds(), 1u);
    EXPECT_FALSE(kit.impact->IsPlaying());
    EXPECT_LT(m.GetTransform().Position().x, -0.8f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MushroomHuc,
                         ::testing::Values(HucCase{"solid", false}, HucCase{"trigger", true}),
                         [](const auto& p) { return std::string(p.param.name); });

struct SecondFallCase {
    const char* name;
    bool bullet; // else a "Huc" object
};

void PrintTo(const SecondFallCase& c, std::ostream* os) {
    *os << c.name;
}

class MushroomSecondFall : public ::testing::TestWithParam<SecondFallCase> {};

// The dying flag does not guard the bullet and "Huc" kills: a dying mushroom dies again and counts
// again, and it still leaves 1.5 s after its first death.
TEST_P(MushroomSecondFall, CountsASecondKill) {
    EnemyKit kit;
    auto& m = kit.AddMushroom(0, -5, 5);
    const engine::GameObject* body = &m.Object(); // compared once the mushroom is gone, never read
    kit.Frames(3);
    kit.AddBullet({m.GetTransform().Position().x, 0.35f});
    ASSERT_TRUE(kit.RunUntil([&] { return m.isDie; }, 0.2));
    const double firstDeath = kit.Now();
    kit.Frames(6);
    ASSERT_EQ(kit.Kills(), 1);

    const engine::Vec3 at = m.GetTransform().Position();
    if (GetParam().bullet) {
        kit.AddBullet({at.x, at.y + 0.35f});
    } else {
        kit.AddBox("Spikes", "Huc", {at.x, at.y}, {2, 2}, true);
    }
    ASSERT_TRUE(kit.RunUntil([&] { return kit.Kills() == 2; }, 0.2));
    EXPECT_EQ(kit.KillSounds(), 2u);
    kit.RunUntil([&] { return kit.Now() >= firstDeath + 1.5 + 0.05; });
    EXPECT_TRUE(kit.Gone(body));
    EXPECT_EQ(kit.Kills(), 2);
}

INSTANTIATE_TEST_SUITE_P(Second, MushroomSecondFall,
                         ::testing::Values(SecondFallCase{"bullet", true}, SecondFallCase{"huc", false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(MushroomKill, UndyingHeroKillsItOnContactWithoutHurtOrBounce) {
    EnemyKit kit;
    auto& m = kit.AddMushroom(0, -5, 5);
    kit.hero->HasItem("ItemUnDying");
    ASSERT_TRUE(kit.hero->IsUnDying());
    kit.Frames(3);
    TouchFromTheRight(kit, m);
    ASSERT_TRUE(kit.RunUntil([&] { return m.isDie; }, 0.2));
    kit.Frames(3);
    EXPECT_EQ(kit.Kills(), 1);
    EXPECT_EQ(kit.control->Blood(), 3);
    EXPECT_FALSE(kit.hero->IsBleed());
    EXPECT_EQ(kit.hero->Object().Tag(), "Player");
    EXPECT_LT(kit.HeroVelocity().y, 1.0f);
}

TEST(MushroomKill, StompBouncesEvenAnUndyingHero) {
    EnemyKit kit;
    auto& m = kit.AddMushroom(0, -5, 5);
    kit.hero->HasItem("ItemUnDying");
    kit.Frames(3);
    kit.heroBody->gravityScale = 0;
    kit.PlaceHero({m.GetTransform().Position().x, 1.02f});
    ASSERT_TRUE(kit.RunUntil([&] { return m.isDie; }, 0.2));
    kit.Frames(3);
    EXPECT_NEAR(kit.HeroVelocity().y, 8.0f, 1e-3f);
    EXPECT_EQ(kit.Kills(), 1);
    EXPECT_EQ(kit.control->Blood(), 3);
}

// After its first hit the mushroom is a trigger: a hero still tagged "Bleed" walks through it
// unharmed, and one tagged "Player" again is hurt through the trigger contact.
TEST(MushroomKill, AfterAHitTouchesArriveAsTriggerContacts) {
    EnemyKit kit;
    auto& m = kit.AddMushroom(0, -5, 5);
    kit.Frames(3);
    TouchFromTheRight(kit, m);
    ASSERT_TRUE(kit.RunUntil([&] { return kit.hero->IsBleed(); }, 0.2));
    const double hitAt = kit.Now();
    ASSERT_EQ(kit.control->Blood(), 2);
    ASSERT_TRUE(m.myCollider->IsTrigger());

    kit.RunUntil([&] { return kit.Now() >= hitAt + 0.6; });
    ASSERT_FALSE(kit.hero->IsBleed());
    ASSERT_EQ(kit.hero->Object().Tag(), "Bleed");
    TouchFromTheRight(kit, m);
    kit.Frames(6);
    EXPECT_EQ(kit.control->Blood(), 2);
    EXPECT_FALSE(m.isDie);

    kit.PlaceHero({m.GetTransform().Position().x + 6, 0});
    kit.RunUntil([&] { return kit.hero->Object().Tag() == "Player"; });
    kit.Frames(3);
    TouchFromTheRight(kit, m);
    ASSERT_TRUE(kit.RunUntil([&] { return kit.control->Blood() == 1; }, 0.2));
    EXPECT_TRUE(kit.hero->IsBleed());
    EXPECT_FALSE(m.isDie);
}
