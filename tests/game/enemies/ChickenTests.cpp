#include "LeaperKit.hpp"

#include "game/enemies/ChickenBulletController.hpp"
#include "game/enemies/EnemyOrientation.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace {

constexpr float Sky = 4; // height where the chicken and its targets hang, clear of the floor
constexpr float StandInHalf = 0.42f;

float X(const game::ChickenMonsterController& c) {
    return c.GetTransform().Position().x;
}

} // namespace

struct ChickenSightCase {
    const char* name;
    float nearSide; // x of the target's side nearest the chicken, which stands at x = 0 facing left
    bool seen;
};
void PrintTo(const ChickenSightCase& c, std::ostream* os) {
    *os << c.name;
}

class ChickenSight : public ::testing::TestWithParam<ChickenSightCase> {};

TEST_P(ChickenSight, SeesTenUnitsAheadAndNothingBehind) {
    const ChickenSightCase c = GetParam();
    LeaperKit kit;
    auto& chicken = kit.AddChicken({0, Sky}, -20, 20);
    const float centre = c.nearSide < 0 ? c.nearSide - StandInHalf : c.nearSide + StandInHalf;
    kit.AddHeroStandIn({centre, Sky});
    kit.Frames(1);
    chicken.GetTransform().SetPosition(engine::Vec2{0, Sky}); // undo its first step's walk
    kit.Frames(1);
    EXPECT_EQ(chicken.isRaycast, c.seen);
}

INSTANTIATE_TEST_SUITE_P(Distance, ChickenSight,
                         ::testing::Values(ChickenSightCase{"atNineNineNine", -9.99f, true},
                                           ChickenSightCase{"atTenPointZeroTwo", -10.02f, false},
                                           ChickenSightCase{"behindItAtTwo", 2, false}),
                         [](const ::testing::TestParamInfo<ChickenSightCase>& i) {
                             return std::string(i.param.name);
                         });

// From the first sighting: it stops after 0.3 s, lays an egg after 0.8 s, walks on after 1.3 s, and
// with the hero still in sight lays the next egg 1.3 s after the first.
TEST(Chicken, FireCycleWithTheHeroInSight) {
    LeaperKit kit;
    auto& chicken = kit.AddChicken({0, Sky}, -20, 20);
    kit.AddHeroStandIn({-6, Sky});
    kit.Frames(1);
    ASSERT_TRUE(chicken.isRaycast);
    const double seen = kit.Now();
    const float x0 = X(chicken);

    ASSERT_TRUE(kit.RunUntil([&] { return !chicken.isMove; }, 1));
    EXPECT_NEAR(kit.Now() - seen, 0.3, 0.03);
    EXPECT_NEAR(X(chicken), x0 - 0.8f * 0.3f, 0.03f) << "0.8 units per second along its own left";
    EXPECT_TRUE(chicken.myAnimator->GetBool("isFire"));
    const float stoppedAt = X(chicken);

    ASSERT_TRUE(kit.RunUntil([&] { return kit.Count("ChickenEgg(Clone)") == 1; }, 1));
    EXPECT_NEAR(kit.Now() - seen, 0.8, 0.03);
    EXPECT_FLOAT_EQ(X(chicken), stoppedAt) << "it stands while it lays";
    const double firstEgg = kit.Now();

    ASSERT_TRUE(kit.RunUntil([&] { return chicken.isMove; }, 1));
    EXPECT_NEAR(kit.Now() - seen, 1.3, 0.03);
    EXPECT_FALSE(chicken.myAnimator->GetBool("isFire"));

    ASSERT_TRUE(kit.RunUntil([&] { return kit.Count("ChickenEgg(Clone)") == 2; }, 2));
    EXPECT_NEAR(kit.Now() - firstEgg, 1.3, 0.04);
}

TEST(Chicken, TurnsAtItsBoundsAndItsSightTurnsWithIt) {
    LeaperKit kit;
    auto& chicken = kit.AddChicken({0, Sky}, -1, 5);
    kit.AddHeroStandIn({4, Sky}); // behind it until it turns
    kit.Frames(1);
    EXPECT_FALSE(chicken.isRaycast);
    ASSERT_TRUE(kit.RunUntil([&] { return chicken.direction == 1; }, 2));
    EXPECT_NEAR(X(chicken), -1, 0.02f);
    kit.Frames(1);
    EXPECT_TRUE(chicken.isRaycast);
    EXPECT_GT(game::EnemyOrientation::OwnLeft(chicken.GetTransform()).x, 0) << "it walks right now";
}

// The egg flies along the chicken's own left, 0.1 units per frame step, through walls, and is gone 5 s
// after it was laid; it stands still under the pause menu.
TEST(ChickenEgg, FliesTheWayTheChickenFacedForFiveSeconds) {
    LeaperKit kit;
    engine::GameObject& egg = kit.Place("ChickenEgg", {0, Sky});
    egg.GetTransform().SetRotation(game::EnemyOrientation::HalfTurnRotation); // a chicken that turned
    kit.AddBox("Wall", "wall", {1, Sky}, {0.5f, 4}, false);
    kit.Frames(1);
    const double laid = kit.Now();
    const float x0 = egg.GetTransform().Position().x;
    kit.Frames(30);
    EXPECT_NEAR(egg.GetTransform().Position().x - x0, 3, 1e-3f) << "right, through the wall";

    kit.engine->Context().time.timeScale = 0;
    kit.Frames(30);
    EXPECT_NEAR(egg.GetTransform().Position().x - x0, 3, 1e-3f);
    kit.engine->Context().time.timeScale = 1;

    ASSERT_TRUE(kit.RunUntil([&] { return kit.Gone(&egg); }, 6));
    EXPECT_NEAR(kit.Now() - laid, 5, 0.03);
}

TEST(ChickenEgg, HurtsTheHeroAndIsGone) {
    LeaperKit kit;
    auto& chicken = kit.AddChicken({-14, LeaperKit::MiddleHeight}, -20, 20);
    kit.Frames(1);
    ASSERT_TRUE(kit.RunUntil([&] { return kit.hero->IsBleed(); }, 4));
    EXPECT_EQ(kit.control->Blood(), 2);
    kit.Frames(1);
    EXPECT_EQ(kit.Count("ChickenEgg(Clone)"), 0);
    EXPECT_FALSE(chicken.isDie);
}

// Touching the chicken hurts the hero by the knock-back rule and leaves its collider solid; the
// undying hero kills it instead.
TEST(Chicken, TouchHurtsTheHeroOrDiesUnderTheUndyingHero) {
    for (bool undying : {false, true}) {
        SCOPED_TRACE(undying ? "undying" : "normal");
        LeaperKit kit;
        auto& chicken = kit.AddChicken({-18, LeaperKit::MiddleHeight}, -25, 0);
        kit.hero->isUnDying = undying;
        kit.Frames(1);
        kit.PlaceHero({-18.7f - EnemyKit::HeroRadius, 0}, {5, 0});
        ASSERT_TRUE(kit.RunUntil([&] { return kit.hero->IsBleed() || chicken.isDie; }, 1));
        EXPECT_EQ(chicken.isDie, undying);
        EXPECT_EQ(kit.hero->IsBleed(), !undying);
        if (!undying) {
            EXPECT_FALSE(chicken.GetComponent<engine::BoxCollider>()->IsTrigger());
            EXPECT_TRUE(kit.RunUntil([&] { return kit.HeroVelocity().x < -3; }, 0.1)) << "pushed left";
        }
    }
}
