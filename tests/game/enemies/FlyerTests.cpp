#include "FlyerKit.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/enemies/EnemyOrientation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <vector>

namespace {

engine::Vec3 At(const engine::Component& c) {
    return c.GetTransform().Position();
}

bool Turned(const engine::Component& c) {
    return c.GetTransform().Rotation() == game::EnemyOrientation::HalfTurnRotation;
}

} // namespace

// ---- bat -------------------------------------------------------------------------------------------

// Left first; at the left bound it turns to face right, is clamped back on the next step (its one
// pause) and flies right until the right bound turns it back. Vertically it reverses at once.
TEST(Bat, TurnsAtEachXBoundAfterOnePauseAndReversesVerticallyAtOnce) {
    FlyerKit kit;
    kit.HoldHero({-20, 8});
    // Steps of an eighth keep every position exact.
    auto& bat = kit.AddBat({0, 4}, -1, 1, 3.5f, 4.5f, 0.125f, 0.125f);
    std::vector<float> xs, ys;
    std::vector<bool> turned;
    for (int i = 0; i < 40; ++i) {
        kit.Frames(1);
        xs.push_back(At(bat).x);
        ys.push_back(At(bat).y);
        turned.push_back(Turned(bat));
    }
    // Eight steps to the left bound, one more left, clamped back and on to the right.
    EXPECT_FALSE(turned[6]);
    EXPECT_FLOAT_EQ(xs[7], -1);
    EXPECT_TRUE(turned[7]);
    EXPECT_FLOAT_EQ(xs[8], -1.125f);
    EXPECT_FLOAT_EQ(xs[9], -0.875f);
    EXPECT_FLOAT_EQ(xs[24], 1);
    EXPECT_FALSE(turned[24]);
    EXPECT_FLOAT_EQ(xs[25], 1.125f);
    EXPECT_FLOAT_EQ(xs[26], 0.875f);
    // Up four steps to 4.5, then straight back down, and up again from 3.5.
    EXPECT_FLOAT_EQ(ys[3], 4.5f);
    EXPECT_FLOAT_EQ(ys[4], 4.375f);
    EXPECT_FLOAT_EQ(ys[11], 3.5f);
    EXPECT_FLOAT_EQ(ys[12], 3.625f);
    // Once it has met an x bound it pushes the hero left, whichever way it faces.
    EXPECT_EQ(game::EnemyOrientation::KnockBackDirection(bat.GetTransform()), -1);
}

TEST(Bat, WithoutAHorizontalStepItNeverTurns) {
    FlyerKit kit;
    kit.HoldHero({-20, 8});
    auto& bat = kit.AddBat({0, 4}, -1, 1, 3, 5, 0, 0.2f);
    for (int i = 0; i < 40; ++i) {
        kit.Frames(1);
        ASSERT_FALSE(Turned(bat)) << "frame " << i;
        ASSERT_FLOAT_EQ(At(bat).x, 0);
    }
}

struct BatTouchCase {
    const char* name;
    bool undying;
};
void PrintTo(const BatTouchCase& c, std::ostream* os) {
    *os << c.name;
}

class BatTouch : public ::testing::TestWithParam<BatTouchCase> {};

// Walking into it hurts the hero (pushed left); the undying hero kills it instead. Dead, it drops
// solid: it lands on the floor and stays there until removed 1.5 s after its death.
TEST_P(BatTouch, HurtsOrDiesAndFallsSolid) {
    const bool undying = GetParam().undying;
    FlyerKit kit;
    auto& bat = kit.AddBat({0, 0.2f}, -1, 1, 0, 1, 0, 0);
    const engine::GameObject* batBody = &bat.Object(); // compared once it is gone, never read
    kit.Frames(2);
    if (undying) {
        kit.hero->HasItem("ItemUnDying");
    }
    kit.PlaceHero({-1, 0}, {4, 0});
    ASSERT_TRUE(kit.RunUntil([&] { return bat.isDie || kit.hero->IsBleed(); }, 1));
    EXPECT_EQ(bat.isDie, undying);
    EXPECT_EQ(kit.Kills(), undying ? 1 : 0);
    if (!undying) {
        ASSERT_TRUE(kit.RunUntil([&] { return std::fabs(kit.HeroVelocity().x) > 3; }, 0.1));
        EXPECT_LT(kit.HeroVelocity().x, 0);
        return;
    }
    EXPECT_TRUE(bat.myAnimator->GetBool("isDie"));
    kit.Seconds(1);
    EXPECT_FALSE(bat.Object().GetComponent<engine::BoxCollider>()->IsTrigger());
    EXPECT_NEAR(At(bat).y, -0.125f, 0.05f); // its box rests on the floor
    kit.Seconds(0.6);
    EXPECT_TRUE(kit.Gone(batBody));
}

INSTANTIATE_TEST_SUITE_P(Hero, BatTouch,
                         ::testing::Values(BatTouchCase{"plain", false}, BatTouchCase{"undying", true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Bat, StompAndShotEachKillIt) {
    FlyerKit kit;
    auto& stomped = kit.AddBat({0, 1}, -1, 1, 0.5f, 1.5f, 0, 0);
    auto& shot = kit.AddBat({5, 1}, 4, 6, 0.5f, 1.5f, 0, 0);
    kit.Frames(2);
    kit.PlaceHero({0, 2.2f}, {0, -6});
    ASSERT_TRUE(kit.RunUntil([&] { return stomped.isDie; }, 1));
    EXPECT_FALSE(kit.hero->IsBleed());
    kit.Frames(2);
    EXPECT_GT(kit.HeroVelocity().y, 3); // the stomp bounce
    engine::GameObject& bullet = kit.AddBullet({5, 1.4f});
    ASSERT_TRUE(kit.RunUntil([&] { return shot.isDie; }, 0.2));
    EXPECT_FALSE(bullet.ActiveSelf());
    EXPECT_EQ(kit.Kills(), 2);
}

// ---- bee -------------------------------------------------------------------------------------------

// It covers 0.00003 of the way on its first frame step and n × 0.00003 on its n-th.
TEST(Bee, HomesInByAShareThatGrowsEveryFrame) {
    FlyerKit kit;
    kit.HoldHero({-20, 8});
    const engine::Vec3 hero = kit.HeroPosition();
    auto& bee = kit.AddBee({10, 8});
    kit.Frames(1);
    EXPECT_FLOAT_EQ(bee.incre, 0.00003f);
    EXPECT_NEAR(At(bee).x, 10 - 30 * 0.00003f, 1e-4f);
    EXPECT_FALSE(Turned(bee)); // the hero is on its left
    float last = At(bee).x;
    for (int n = 2; n <= 300; ++n) {
        kit.Frames(1);
        const float share = (last - At(bee).x) / (last - hero.x);
        if (n == 100 || n == 300) {
            EXPECT_NEAR(share, n * 0.00003f, n * 0.00003f * 0.01f) << "frame " << n;
        }
        last = At(bee).x;
    }
    // The hero moves past it: it turns to face him.
    kit.HoldHero({At(bee).x + 3, 8});
    kit.Frames(1);
    EXPECT_TRUE(Turned(bee));
}

struct BeeBandCase {
    const char* name;
    float heroFeet; // above the bee's origin
    bool stomped;
};
void PrintTo(const BeeBandCase& c, std::ostream* os) {
    *os << c.name;
}

class BeeStomp : public ::testing::TestWithParam<BeeBandCase> {};

// Its own band, 0.65 to 0.655 above its origin: the hero's feet there stomp it; higher, nothing.
TEST_P(BeeStomp, HasItsOwnThinBand) {
    const BeeBandCase c = GetParam();
    FlyerKit kit;
    auto& bee = kit.AddBee({0, 3});
    kit.HoldHero({0, 3 + c.heroFeet + EnemyKit::HeroRadius});
    bee.incre = -1; // held still: the share is clamped to 0
    kit.Frames(1);
    EXPECT_EQ(bee.isDie, c.stomped);
    EXPECT_EQ(kit.Kills(), c.stomped ? 1 : 0);
    EXPECT_FALSE(kit.hero->IsBleed());
}

INSTANTIATE_TEST_SUITE_P(Band, BeeStomp,
                         ::testing::Values(BeeBandCase{"inTheBand", 0.652f, true},
                                           BeeBandCase{"justAbove", 0.66f, false},
                                           BeeBandCase{"wellAbove", 1.0f, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// Touching it hurts even the undying hero, also when it comes out of a hive right onto him; a dying
// bee bounces nobody.
TEST(Bee, HurtsTheUndyingHeroAndADyingBeeBouncesNobody) {
    FlyerKit kit;
    kit.Frames(2);
    kit.hero->HasItem("ItemUnDying");
    kit.AddBee({-20, 0.3f});
    ASSERT_TRUE(kit.RunUntil([&] { return kit.hero->IsBleed(); }, 0.5));
    EXPECT_EQ(kit.Kills(), 0);

    FlyerKit quiet;
    auto& bee = quiet.AddBee({0, 3});
    bee.incre = -1;
    bee.Die();
    quiet.HoldHero({0, 3 + 0.652f + EnemyKit::HeroRadius});
    quiet.Frames(1);
    EXPECT_TRUE(bee.isRaycast);
    EXPECT_EQ(quiet.Kills(), 1); // its death only
    EXPECT_TRUE(bee.Object().GetComponent<engine::BoxCollider>()->IsTrigger());
}

// ---- beehive ---------------------------------------------------------------------------------------

struct HiveReachCase {
    const char* name;
    float heroOffset; // hero x minus hive x
    std::size_t bees;
};
void PrintTo(const HiveReachCase& c, std::ostream* os) {
    *os << c.name;
}

class HiveRelease : public ::testing::TestWithParam<HiveReachCase> {};

// Within 4 units (at any height) a bee at once and one more every 4 s and a frame; beyond, none.
TEST_P(HiveRelease, ReleasesEveryFourSecondsWithinFourUnits) {
    const HiveReachCase c = GetParam();
    FlyerKit kit;
    auto& hive = kit.AddHive({0, 6});
    kit.HoldHero({c.heroOffset, 1});
    // Bees that chase him would hurt him; keep them where they come out.
    std::vector<std::size_t> counts;
    for (double t : {0.1, 3.9, 4.2, 8.0, 8.2}) {
        kit.RunUntil(
            [&] {
                for (const auto& o : kit.scene->Objects()) {
                    if (auto* bee = o->GetComponent<game::BeeMonsterControl>()) {
                        bee->incre = -1;
                    }
                }
                return kit.Now() >= t;
            },
            10);
        counts.push_back(kit.Bees());
    }
    if (c.bees == 0) {
        EXPECT_EQ(counts, (std::vector<std::size_t>{0, 0, 0, 0, 0}));
    } else {
        EXPECT_EQ(counts, (std::vector<std::size_t>{1, 1, 2, 2, 3}));
    }
    EXPECT_FLOAT_EQ(hive.distance, std::fabs(c.heroOffset));
}

INSTANTIATE_TEST_SUITE_P(Distance, HiveRelease,
                         ::testing::Values(HiveReachCase{"atFour", 4.0f, 3}, HiveReachCase{"left", -2.0f, 3},
                                           HiveReachCase{"pastFour", 4.05f, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

// A shot destroys it: no bee follows even when it is ready again, and it is gone 1.5 s later. In
// boss mode a shot passes by and counts nothing.
TEST(Hive, AShotEndsItOutsideBossModeOnly) {
    FlyerKit kit;
    auto& hive = kit.AddHive({0, 6});
    const engine::GameObject* hiveBody = &hive.Object(); // compared once it is gone, never read
    auto& boss = kit.AddHive({10, 6});
    boss.isInBoss = true;
    kit.HoldHero({1, 1});
    kit.Frames(2);
    ASSERT_EQ(kit.Bees(), 1u);
    for (const auto& o : kit.scene->Objects()) {
        if (auto* bee = o->GetComponent<game::BeeMonsterControl>()) {
            bee->incre = -1;
            bee->GetTransform().SetPosition(engine::Vec3{-10, 6, 0});
        }
    }
    engine::GameObject& first = kit.AddBullet({0, 6});
    engine::GameObject& second = kit.AddBullet({10, 6});
    ASSERT_TRUE(kit.RunUntil([&] { return hive.isDie; }, 0.2));
    kit.Frames(2);
    EXPECT_FALSE(first.ActiveSelf());
    EXPECT_TRUE(second.ActiveSelf());
    EXPECT_FALSE(boss.isDie);
    EXPECT_EQ(kit.Kills(), 1);
    hive.isGen = true;
    kit.Seconds(1);
    EXPECT_EQ(kit.Bees(), 1u);
    kit.Seconds(0.6);
    EXPECT_TRUE(kit.Gone(hiveBody));
}

// In boss mode it never releases by nearness; dropped onto a wall it flashes red five times in
// 0.2 s, releases a bee, a second one 1 s later, and hides.
TEST(Hive, BossModeBurstsOnLanding) {
    FlyerKit kit;
    engine::GameObject& obj = kit.Place("BeeHomeBoss", {0, 3});
    auto& hive = *obj.GetComponent<game::BeeHomeControl>();
    obj.GetComponent<engine::Rigidbody>()->gravityScale = 0; // held up until the boss lets it fall
    kit.HoldHero({0.5f, 8});
    kit.Seconds(1);
    EXPECT_EQ(kit.Bees(), 0u);
    EXPECT_FALSE(hive.isGen);

    auto* sprite = obj.GetComponent<engine::SpriteRenderer>();
    obj.GetComponent<engine::Rigidbody>()->gravityScale = 1;
    int reds = 0;
    bool wasRed = false;
    double firstBee = -1;
    ASSERT_TRUE(kit.RunUntil(
        [&] {
            const bool red = sprite->color == engine::Color{1, 0, 0, 1};
            reds += red && !wasRed;
            wasRed = red;
            for (const auto& o : kit.scene->Objects()) {
                if (auto* bee = o->GetComponent<game::BeeMonsterControl>()) {
                    bee->incre = -1;
                }
            }
            if (firstBee < 0 && kit.Bees() == 1) {
                firstBee = kit.Now();
            }
            return !obj.ActiveSelf();
        },
        4));
    EXPECT_EQ(reds, 5);
    EXPECT_EQ(kit.Bees(), 2u);
    EXPECT_NEAR(kit.Now() - firstBee, 1.0, 0.05);
    EXPECT_TRUE((sprite->color == engine::Color{1, 1, 1, 1}));
}

// ---- ball ------------------------------------------------------------------------------------------

// Up first between its heights, and its size pulses between 0.7 and 1, shrinking first.
TEST(Ball, BouncesUpFirstAndPulsesWithinItsBounds) {
    FlyerKit kit;
    kit.HoldHero({-20, 8});
    auto& ball = kit.AddBall({0, 2}, 1, 3, 0.05f);
    kit.Frames(1);
    EXPECT_NEAR(At(ball).y, 2.05f, 1e-4f);
    EXPECT_NEAR(ball.GetTransform().LocalScale().x, 0.985f, 1e-5f);
    float low = 10, high = -10, small = 10, large = -10;
    for (int i = 0; i < 200; ++i) {
        kit.Frames(1);
        low = std::min(low, At(ball).y);
        high = std::max(high, At(ball).y);
        const engine::Vec3 s = ball.GetTransform().LocalScale();
        EXPECT_FLOAT_EQ(s.x, s.y);
        small = std::min(small, s.x);
        large = std::max(large, s.x);
    }
    EXPECT_NEAR(low, 1, 0.051f);
    EXPECT_NEAR(high, 3, 0.051f);
    EXPECT_GE(small, 0.7f - 0.015f - 1e-5f);
    EXPECT_LT(small, 0.7f + 1e-5f);
    EXPECT_LE(large, 1 + 0.015f + 1e-5f);
    EXPECT_GT(large, 1 - 1e-5f);
}

// Every shot that reaches it kills it again and counts; it falls, still pulsing, and hurts the
// undying hero it touches.
TEST(Ball, EveryShotKillsAgainAndItFallsPulsing) {
    FlyerKit kit;
    kit.Frames(2);
    auto& ball = kit.AddBall({0, 4}, 3.5f, 4.5f, 0.02f);
    kit.Frames(2);
    kit.AddBullet({0, 4});
    ASSERT_TRUE(kit.RunUntil([&] { return kit.Kills() == 1; }, 0.2));
    EXPECT_EQ(ball.minY, std::numeric_limits<float>::lowest());
    EXPECT_TRUE(ball.myCollider->IsTrigger());
    kit.AddBullet(At(ball).XY());
    ASSERT_TRUE(kit.RunUntil([&] { return kit.Kills() == 2; }, 0.2));
    EXPECT_EQ(kit.KillSounds(), 2u);
    const float scale = ball.GetTransform().LocalScale().x;
    kit.Seconds(0.4);
    EXPECT_LT(At(ball).y, 2.5f);
    EXPECT_NE(ball.GetTransform().LocalScale().x, scale);

    FlyerKit touch;
    touch.Frames(2);
    touch.hero->HasItem("ItemUnDying");
    touch.AddBall({-18, 0.5f}, 0.4f, 0.6f, 0.01f);
    touch.Press(engine::Control::KeyRight);
    ASSERT_TRUE(touch.RunUntil([&] { return touch.hero->IsBleed(); }, 2));
}

// ---- level check -----------------------------------------------------------------------------------

struct FlyerPlacementCase {
    const char* name;
    std::function<engine::GameObject&(FlyerKit&)> place;
    const char* problem; // a piece of the one problem reported, or "" for none
};
void PrintTo(const FlyerPlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class FlyerPlacement : public ::testing::TestWithParam<FlyerPlacementCase> {};

// What makes a flyer useless as placed is reported with its field; the templates as shipped pass.
TEST_P(FlyerPlacement, ReportsWhatMakesItUseless) {
    const FlyerPlacementCase c = GetParam();
    FlyerKit kit(false);
    engine::GameObject& placed = c.place(kit);
    std::vector<std::string> problems;
    engine::PlacementCheck check("Level16.tmj", problems);
    for (const auto& component : placed.Components()) {
        component->CheckPlacement(check);
    }
    if (std::string(c.problem).empty()) {
        EXPECT_TRUE(problems.empty()) << problems.front();
        return;
    }
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FlyerPlacement,
    ::testing::Values(FlyerPlacementCase{"batInItsBox",
                                         [](FlyerKit& k) -> engine::GameObject& {
                                             return k.AddBat({0, 3}, -1, 1, 2, 4, 0.05f, 0.05f).Object();
                                         },
                                         ""},
                      FlyerPlacementCase{"batWithAnEmptyXRange",
                                         [](FlyerKit& k) -> engine::GameObject& {
                                             return k.AddBat({0, 3}, 1, 1, 2, 4, 0.05f, 0).Object();
                                         },
                                         "field 'minX'"},
                      FlyerPlacementCase{"batStillAlongX",
                                         [](FlyerKit& k) -> engine::GameObject& {
                                             return k.AddBat({0, 3}, 1, 1, 2, 4, 0, 0.05f).Object();
                                         },
                                         ""},
                      FlyerPlacementCase{"bee",
                                         [](FlyerKit& k) -> engine::GameObject& {
                                             return k.AddBee({0, 3}).Object();
                                         },
                                         ""},
                      FlyerPlacementCase{"solidBee",
                                         [](FlyerKit& k) -> engine::GameObject& {
                                             auto& bee = k.AddBee({0, 3});
                                             bee.Object().GetComponent<engine::BoxCollider>()->SetTrigger(
                                                 false);
                                             return bee.Object();
                                         },
                                         "must be a trigger"},
                      FlyerPlacementCase{"hiveWithoutBees",
                                         [](FlyerKit& k) -> engine::GameObject& {
                                             auto& hive = k.AddHive({0, 3});
                                             hive.beeMonster = {};
                                             return hive.Object();
                                         },
                                         "field 'beeMonster'"},
                      FlyerPlacementCase{"ballWithCrossedHeights",
                                         [](FlyerKit& k) -> engine::GameObject& {
                                             return k.AddBall({0, 3}, 4, 2, 0.05f).Object();
                                         },
                                         "field 'minY'"}),
    [](const auto& p) { return std::string(p.param.name); });

struct FlyerReachCase {
    const char* name;
    std::function<void(FlyerKit&)> place;
    engine::Vec2 post; // a checkpoint's feet (its box is 1 wide, 2.5 high)
    bool refused;
};
void PrintTo(const FlyerReachCase& c, std::ostream* os) {
    *os << c.name;
}

class FlyerReach : public ::testing::TestWithParam<FlyerReachCase> {};

// A respawn post stays out of a bat's box, a ball's column and the hive's release zone, which
// reaches 4 units either side of it at any height.
TEST_P(FlyerReach, CheckpointsStandClearOfIt) {
    const FlyerReachCase c = GetParam();
    FlyerKit kit(false);
    c.place(kit);
    kit.Place("Checkpoint", c.post).SetName("Checkpoint");
    std::vector<std::string> problems;
    engine::PlacementCheck("Level16.tmj", problems).Run(*kit.scene);
    if (!c.refused) {
        EXPECT_TRUE(problems.empty()) << problems.front();
        return;
    }
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("object 'Checkpoint': stands inside the reach of enemy"), std::string::npos)
        << problems[0];
}

namespace {
void Hive(FlyerKit& k) {
    k.AddHive({10, 6}); // releases while the hero is at x 6 to 14
}
void BatBox(FlyerKit& k) {
    k.AddBat({8, 5}, 6, 10, 4, 6, 0.05f, 0.05f); // body 0.8 wide, 0.125 to 0.675 above its origin
}
void BallColumn(FlyerKit& k) {
    k.AddBall({20, 4}, 3, 6, 0.05f); // box 0.8 about its centre
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Kinds, FlyerReach,
                         ::testing::Values(FlyerReachCase{"nearTheHive", Hive, {13.6f, 0}, true},
                                           FlyerReachCase{"pastTheHivesReach", Hive, {14.6f, 0}, false},
                                           FlyerReachCase{"underTheBatsBox", BatBox, {10.8f, 2}, true},
                                           FlyerReachCase{"besideTheBatsBox", BatBox, {11, 0}, false},
                                           FlyerReachCase{"underTheBall", BallColumn, {20, 0}, false},
                                           FlyerReachCase{"besideTheBall", BallColumn, {20.8f, 1}, true}),
                         [](const auto& p) { return std::string(p.param.name); });
