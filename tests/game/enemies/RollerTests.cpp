#include "GroundEnemyKit.hpp"

#include "game/enemies/EnemyOrientation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace {

float X(const game::RollEnemyControl& r) {
    return r.GetTransform().Position().x;
}

// The hero in the roller's sight on its left, `gap` units from its centre to his near side.
void HeroInSightLeft(GroundEnemyKit& kit, const game::RollEnemyControl& r, float gap) {
    kit.HoldHero({X(r) - gap - EnemyKit::HeroRadius, GroundEnemyKit::RollerCentre});
}

// Starts a charge and stops the roller in its wind-up at (0, `y`), the hero moved out of sight.
void WindUpAt(GroundEnemyKit& kit, game::RollEnemyControl& r, float y) {
    kit.HoldHero({X(r) - 2, y});
    kit.Frames(1);
    ASSERT_TRUE(r.isStartSpecial);
    r.GetTransform().SetPosition(engine::Vec2{0, y});
    kit.HoldHero({-20, 8});
}

} // namespace

struct SightCase {
    const char* name;
    float heroX; // hero centre; the roller stands at x = 0 facing left
    bool seen;
};
void PrintTo(const SightCase& c, std::ostream* os) {
    *os << c.name;
}

class RollerSight : public ::testing::TestWithParam<SightCase> {};

// The ray reaches exactly 5 units the way the roller rolls. Both hang in the air, clear of the floor
// that would nudge the hero off the ray's line.
TEST_P(RollerSight, SeesTheHeroUpToFiveUnitsAhead) {
    const SightCase c = GetParam();
    constexpr float y = 4;
    GroundEnemyKit kit;
    auto& r = kit.AddRoller(10, y);
    kit.Frames(1);
    WindUpAt(kit, r, y);
    kit.HoldHero({c.heroX, y});
    kit.Frames(1);
    EXPECT_EQ(r.isRaycast, c.seen);
}

INSTANTIATE_TEST_SUITE_P(Distance, RollerSight,
                         ::testing::Values(SightCase{"atFive", -5.0f - EnemyKit::HeroRadius, true},
                                           SightCase{"atFivePointZeroOne", -5.01f - EnemyKit::HeroRadius,
                                                     false},
                                           SightCase{"close", -1.5f, true}, SightCase{"behind", 2.0f, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// With the hero kept in sight the roller charges back to back: 0.3 s standing, 3 s at 7 units per
// second, a moment standing, and again; between charges it never rolls at its normal pace.
TEST(Roller, ChargesBackToBackWhileTheHeroStaysInSight) {
    GroundEnemyKit kit;
    auto& r = kit.AddRoller(25);
    kit.Frames(1);
    HeroInSightLeft(kit, r, 3);
    kit.Frames(1);
    ASSERT_TRUE(r.isStartSpecial);
    ASSERT_TRUE(r.myAnimator->GetBool("isStartSpecial"));
    ASSERT_FALSE(r.myAnimator->GetBool("isNormal"));
    const double start = kit.Now();
    const float x0 = X(r);

    int charges = 0;
    double chargeBegan = 0;
    float chargeX = 0;
    bool wasCharging = false;
    int normalFrames = 0;
    while (kit.Now() < start + 6.8) {
        HeroInSightLeft(kit, r, 3);
        kit.Frames(1);
        const double t = kit.Now() - start;
        if (r.isSpecial && !wasCharging) {
            ++charges;
            chargeBegan = t;
            chargeX = X(r);
            EXPECT_NEAR(t, charges == 1 ? 0.3 : 3.31 + 0.3, 2.5 / 60) << "charge " << charges;
            EXPECT_TRUE(r.myAnimator->GetBool("isInSpecial"));
        }
        if (!r.isSpecial && wasCharging) {
            EXPECT_NEAR(t - chargeBegan, 3.0, 1.5 / 60);
            EXPECT_NEAR(chargeX - X(r), 7.0f * static_cast<float>(t - chargeBegan), 2 * 7.0f / 60);
        }
        if (t < 0.3 - 1.5 / 60) {
            EXPECT_EQ(X(r), x0) << "it stands still while it winds up, t = " << t;
        }
        normalFrames += r.isNormal ? 1 : 0;
        wasCharging = r.isSpecial;
    }
    EXPECT_EQ(charges, 2);
    // The one frame step between two charges where it is back to normal: the next begins there.
    EXPECT_EQ(normalFrames, 2);
}

// Once the hero is out of sight, the charge runs out and the roller rolls on at its own pace.
TEST(Roller, RollsOnAtThreeAfterACharge) {
    GroundEnemyKit kit;
    auto& r = kit.AddRoller(25);
    kit.Frames(1);
    HeroInSightLeft(kit, r, 3);
    kit.Frames(1);
    kit.HoldHero({-20, 8});
    ASSERT_TRUE(kit.RunUntil([&] { return r.isNormal; }, 3.5));
    EXPECT_TRUE(r.myAnimator->GetBool("isNormal"));
    EXPECT_FALSE(r.myAnimator->GetBool("isInSpecial"));
    const float x = X(r);
    kit.Seconds(1);
    EXPECT_NEAR(x - X(r), 3.0f, 0.06f);
}

// It turns at a stop only: floating a hair above the floor it never meets the terrain, and each stop
// turns it once; the sight ray turns with it.
TEST(Roller, TurnsAtStopsAndLooksTheWayItRolls) {
    GroundEnemyKit kit;
    auto& r = kit.AddRoller(0);
    kit.AddStop(-3, true);
    kit.AddStop(3, false);
    kit.HoldHero({-20, 8});
    float lowest = 0, highest = 0;
    int turns = 0;
    engine::Quat last = r.GetTransform().Rotation();
    kit.RunUntil(
        [&] {
            lowest = std::min(lowest, X(r));
            highest = std::max(highest, X(r));
            if (!(r.GetTransform().Rotation() == last)) {
                ++turns;
                last = r.GetTransform().Rotation();
            }
            return false;
        },
        3.5); // left to the first stop (0.84 s), right to the other (1.68 s) and back past the middle
    EXPECT_EQ(turns, 2);
    EXPECT_NEAR(lowest, -3 + 0.48f, 0.1f);
    EXPECT_NEAR(highest, 3 - 0.48f, 0.1f);
    EXPECT_EQ(r.direction, 1);
    EXPECT_FALSE(r.isStartSpecial);

    // Rolling left again: the hero behind it on the right is not seen; after the next turn he is.
    ASSERT_LT(X(r), 0.5f);
    kit.HoldHero({2.8f, GroundEnemyKit::RollerCentre + 3});
    ASSERT_TRUE(kit.RunUntil([&] { return r.direction == -1; }, 1));
    EXPECT_FALSE(r.isStartSpecial);
    kit.HoldHero({X(r) + 3, GroundEnemyKit::RollerCentre});
    kit.Frames(1);
    EXPECT_TRUE(r.isRaycast);
    EXPECT_TRUE(r.isStartSpecial);
}

// Placed turned it rolls right and looks right, and after its first stop rolls and looks left: the
// sight always points the way it rolls, so it never charges away from a hero behind it.
TEST(Roller, PlacedTurnedLooksTheWayItRolls) {
    GroundEnemyKit kit;
    auto& r = kit.AddRoller(0);
    game::EnemyOrientation::HalfTurn(r.GetTransform());
    kit.AddStop(3, false);
    kit.HoldHero({-20, 8});
    kit.Seconds(0.5);
    EXPECT_NEAR(X(r), 1.5f, 0.06f);
    EXPECT_EQ(r.direction, -1);
    kit.HoldHero({X(r) - 3, GroundEnemyKit::RollerCentre}); // behind it
    kit.Frames(1);
    EXPECT_FALSE(r.isRaycast);
    kit.HoldHero({X(r) + 3.5f, GroundEnemyKit::RollerCentre + 3}); // above the stop, out of the way
    ASSERT_TRUE(kit.RunUntil([&] { return r.direction == 1; }, 1));
    EXPECT_FALSE(r.isStartSpecial);
    kit.HoldHero({X(r) - 3, GroundEnemyKit::RollerCentre}); // ahead of it now
    kit.Frames(1);
    EXPECT_TRUE(r.isStartSpecial);
    kit.HoldHero({-20, 8});
    const float x = X(r);
    kit.Seconds(1.3); // wind-up, then charging left at him
    EXPECT_NEAR(x - X(r), 7.0f * 1.0f, 0.2f);
}

enum class RollerPhase { rolling, windingUp, charging };

struct LandingCase {
    const char* name;
    RollerPhase phase;
    bool undying;
    bool rollerDies;
    bool heroHurt;
};
void PrintTo(const LandingCase& c, std::ostream* os) {
    *os << c.name;
}

class RollerLanding : public ::testing::TestWithParam<LandingCase> {};

// The stomp probe is cast only while it rolls at its normal pace; landing on it at other times is a
// touch that hurts, unless the hero is undying.
TEST_P(RollerLanding, StompOnlyWhileRolling) {
    const LandingCase c = GetParam();
    GroundEnemyKit kit;
    auto& r = kit.AddRoller(5);
    kit.Frames(1);
    if (c.phase != RollerPhase::rolling) {
        HeroInSightLeft(kit, r, 2);
        kit.Frames(1);
        ASSERT_TRUE(r.isStartSpecial);
        if (c.phase == RollerPhase::charging) {
            kit.Seconds(0.35);
            ASSERT_TRUE(r.isSpecial);
        }
    }
    if (c.undying) {
        kit.hero->HasItem("ItemUnDying");
    }
    // Coming down onto its top, moving with it.
    const float vx = c.phase == RollerPhase::charging  ? -7.0f
                     : c.phase == RollerPhase::rolling ? -3.0f
                                                       : 0.0f;
    kit.heroBody->gravityScale = 1;
    kit.PlaceHero({X(r), GroundEnemyKit::RollerCentre + 1.02f}, {vx, -4}); // feet in the band
    kit.scene->System<engine::PhysicsWorld>().SyncTransforms();
    kit.RunUntil([&] { return r.isDie || kit.hero->IsBleed(); }, 1);
    EXPECT_EQ(r.isDie, c.rollerDies);
    EXPECT_EQ(kit.hero->IsBleed(), c.heroHurt);
    EXPECT_EQ(kit.control->Blood(), c.heroHurt ? 2 : 3);
    EXPECT_EQ(kit.Kills(), c.rollerDies ? 1 : 0);
    if (c.heroHurt) {
        EXPECT_FALSE(r.myCollider->IsTrigger()); // it stays solid
    }
}

INSTANTIATE_TEST_SUITE_P(
    Phases, RollerLanding,
    ::testing::Values(LandingCase{"rollingStomped", RollerPhase::rolling, false, true, false},
                      LandingCase{"windingUpHurts", RollerPhase::windingUp, false, false, true},
                      LandingCase{"chargingHurts", RollerPhase::charging, false, false, true},
                      LandingCase{"chargingUndyingKills", RollerPhase::charging, true, true, false}),
    [](const auto& p) { return std::string(p.param.name); });

// Only the hero's shots kill it: a "Huc" object does not. Shot, it falls while rolling on at its
// normal pace and still charges at a hero it sees.
TEST(Roller, ShotRollerFallsRollingAndStillCharges) {
    GroundEnemyKit kit;
    auto& r = kit.AddRoller(5);
    const engine::GameObject* body = &r.Object(); // compared once the roller is gone, never read
    kit.HoldHero({-20, 8});
    kit.AddBox("Spikes", "Huc", {2.0f, 0.5f}, {0.5f, 1}, true);
    kit.Seconds(1.2);
    EXPECT_FALSE(r.isDie);
    EXPECT_LT(X(r), 2.0f); // through the trigger and on

    engine::GameObject& bullet = kit.AddBullet({X(r) - 0.3f, GroundEnemyKit::RollerCentre});
    ASSERT_TRUE(kit.RunUntil([&] { return r.isDie; }, 0.2));
    EXPECT_FALSE(bullet.ActiveSelf());
    EXPECT_EQ(kit.Kills(), 1);
    EXPECT_TRUE(kit.impact->IsPlaying());
    EXPECT_TRUE(r.myCollider->IsTrigger());
    EXPECT_TRUE(r.myAnimator->GetBool("isDie"));

    const engine::Vec3 died = r.GetTransform().Position();
    kit.Seconds(0.2);
    EXPECT_NEAR(died.x - X(r), 0.6f, 0.06f);
    EXPECT_LT(r.GetTransform().Position().y, died.y);
    kit.HoldHero({X(r) - 2, r.GetTransform().Position().y});
    kit.Frames(1);
    EXPECT_TRUE(r.isStartSpecial);
    EXPECT_EQ(kit.Kills(), 1);
    kit.Seconds(1.5);
    EXPECT_TRUE(kit.Gone(body));
}
