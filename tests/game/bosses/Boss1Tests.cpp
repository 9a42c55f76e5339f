#include "BossKit.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/store/ProgressStore.hpp"
#include "game/blocks/CoinItemController.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <set>

namespace {

float Facing(const game::Boss1& boss) {
    return boss.GetTransform().LocalScale().x;
}
engine::Vec3 At(const game::Boss1& boss) {
    return boss.GetTransform().Position();
}

// The shuttle's ends, high above the floor and right of the hero.
const std::vector<engine::Vec2> Ends{{8, 5}, {2, 5}};

} // namespace

struct EntranceCase {
    const char* name;
    int points;
    float facing; // the horizontal scale once the shuttle runs
};
void PrintTo(const EntranceCase& c, std::ostream* os) {
    *os << c.name;
}

class Boss1Entrance : public ::testing::TestWithParam<EntranceCase> {};

// Mirrored at point 0, at point 2 and at the last point, each adding up; then the shuttle starts at
// its first end, wherever the entrance ended, after 1.5 s per entrance leg.
TEST_P(Boss1Entrance, MirrorsAtPointsZeroTwoAndTheLastThenShuttlesFromTheFirstEnd) {
    const EntranceCase c = GetParam();
    BossKit kit;
    std::vector<engine::Vec2> entrance;
    for (int i = 0; i < c.points; ++i) {
        entrance.push_back({12.0f - static_cast<float>(i), 7});
    }
    auto& boss = kit.AddBoss({14, 8}, entrance, Ends);
    ASSERT_TRUE(kit.RunUntil([&] { return !boss.isIntro; }, 10));
    // Its first physics step is on the first frame, the arrivals on the first steps after each leg.
    EXPECT_GE(kit.Now(), 1.5 * c.points);
    EXPECT_LE(kit.Now(), 1.5 * c.points + 2.5 / 60);
    EXPECT_FLOAT_EQ(Facing(boss), c.facing);
    EXPECT_TRUE(boss.isNormal);
    EXPECT_FLOAT_EQ(boss.duration, 5);
    kit.Frames(1);
    // The first shuttle leg: from end 0 toward end 1, 6 units in 5 s.
    EXPECT_NEAR(At(boss).x, 8 - 6.0f / 5 / 60, 0.03f);
    EXPECT_NEAR(At(boss).y, 5, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Points, Boss1Entrance,
                         ::testing::Values(EntranceCase{"one", 1, 1}, EntranceCase{"two", 2, 1},
                                           EntranceCase{"three", 3, -1}, EntranceCase{"four", 4, -1}),
                         [](const auto& p) { return std::string(p.param.name); });

// At each end it shows a carried enemy and drops a real one 0.02 s later, which falls onto the
// floor under its own weight; the arrival test rests 3 s while it flies back, mirrored.
TEST(Boss1, DropsAtEachEndAndFliesStraightBack) {
    BossKit kit;
    auto& boss = kit.AddBoss({9, 5}, {{8, 5}}, Ends);
    ASSERT_TRUE(kit.RunUntil([&] { return !boss.isIntro; }, 10));
    const float facing = Facing(boss);
    ASSERT_TRUE(kit.RunUntil([&] { return !boss.isNormal; }, 10));
    const double arrived = kit.Now();
    bool shown = false;
    for (auto* carried : boss.listEnemys) {
        shown = shown || carried->ActiveSelf();
    }
    EXPECT_TRUE(shown);
    kit.Frames(3);
    const auto drops =
        kit.Named("Boss1Mushroom(Clone)").size() + kit.Named("Boss1BlueMushroom(Clone)").size();
    EXPECT_EQ(drops, 1u);
    EXPECT_FALSE(boss.listEnemys[0]->ActiveSelf() || boss.listEnemys[1]->ActiveSelf());
    EXPECT_LT(At(boss).x, 2.1f); // it flies back at once
    EXPECT_GT(At(boss).x, 2.0f);
    ASSERT_TRUE(kit.RunUntil([&] { return boss.isNormal; }, 4));
    EXPECT_NEAR(kit.Now() - arrived, 3, 0.02);
    EXPECT_FLOAT_EQ(Facing(boss), -facing);
    // The dropped enemy has landed on the floor y = 0.
    for (const char* name : {"Boss1Mushroom(Clone)", "Boss1BlueMushroom(Clone)"}) {
        for (auto* drop : kit.Named(name)) {
            EXPECT_NEAR(drop->GetTransform().Position().y, 0, 0.05f) << name;
        }
    }
}

// At an end left of x = 0 the carried enemy stays shown until the boss crosses x = 0 on its way
// back, and drops there. Either kind falls, whether or not its template has a body of its own.
TEST(Boss1, ADropLeftOfXZeroWaitsUntilTheBossCrossesIt) {
    BossKit kit;
    auto& boss = kit.AddBoss({5, 5}, {{4, 5}}, {{4, 5}, {-4, 5}});
    boss.enemy1 = {"Star"}; // neither has a body of its own
    boss.enemy2 = {"Coin"};
    ASSERT_TRUE(kit.RunUntil([&] { return !boss.isIntro; }, 10));
    ASSERT_TRUE(kit.RunUntil([&] { return !boss.isNormal; }, 10));
    auto dropped = [&] { return !kit.Named("Star(Clone)").empty() || !kit.Named("Coin(Clone)").empty(); };
    kit.Seconds(2);
    EXPECT_FALSE(dropped());
    EXPECT_TRUE(boss.listEnemys[0]->ActiveSelf() || boss.listEnemys[1]->ActiveSelf());
    ASSERT_TRUE(kit.RunUntil(dropped, 2));
    EXPECT_NEAR(At(boss).x, 0, 0.1f);
    auto stars = kit.Named("Star(Clone)");
    engine::GameObject* drop = stars.empty() ? kit.Named("Coin(Clone)")[0] : stars[0];
    auto* body = drop->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->gravityScale, stars.empty() ? 3.0f : 2.0f);
}

struct GiveUpCase {
    const char* name;
    double movedAfter; // s after the arrival at which the boss is moved right of x = 0
    bool drops;
};
void PrintTo(const GiveUpCase& c, std::ostream* os) {
    *os << c.name;
}

class Boss1GiveUp : public ::testing::TestWithParam<GiveUpCase> {};

// A check every 0.02 s waits two 1/60 s frames, so the 1000 checks run out after about 33 s.
TEST_P(Boss1GiveUp, ADropGivesUpAfterAThousandChecks) {
    const GiveUpCase c = GetParam();
    BossKit kit;
    auto& boss = kit.AddBoss({-3, 5}, {{-4, 5}}, {{-4, 5}, {-10, 5}});
    ASSERT_TRUE(kit.RunUntil([&] { return !boss.isIntro; }, 10));
    ASSERT_TRUE(kit.RunUntil([&] { return !boss.isNormal; }, 10));
    boss.CancelInvoke("delay"); // this one drop only
    kit.Seconds(c.movedAfter);
    boss.startPoint = boss.endPoint = {5, 5, 0};
    kit.Seconds(0.2);
    const auto drops =
        kit.Named("Boss1Mushroom(Clone)").size() + kit.Named("Boss1BlueMushroom(Clone)").size();
    EXPECT_EQ(drops, c.drops ? 1u : 0u);
    EXPECT_EQ(boss.listEnemys[0]->ActiveSelf() || boss.listEnemys[1]->ActiveSelf(), !c.drops);
}

INSTANTIATE_TEST_SUITE_P(Checks, Boss1GiveUp,
                         ::testing::Values(GiveUpCase{"stillChecking", 32, true},
                                           GiveUpCase{"givenUp", 34.5, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// Nine hits leave it one; the tenth kills it once. Later shots start no second death or reward:
// 101 coins, 11 of them flying above the level to the HUD, "Boss1" written, and one victory.
TEST(Boss1, TheTenthHitKillsItOnceAndPaysOneHundredAndOneCoins) {
    BossKit kit;
    auto& boss = kit.AddBoss({4, 5}, {{4, 5}}, {{4, 5}, {6, 5}});
    const engine::GameObject* bossBody = &boss.Object(); // compared once it is gone, never read
    kit.Frames(2);
    for (int hit = 1; hit <= 9; ++hit) {
        kit.Shoot(boss);
        ASSERT_TRUE(kit.RunUntil([&] { return boss.blood == 10 - hit; }, 0.3)) << "hit " << hit;
    }
    EXPECT_FALSE(boss.isDie);
    EXPECT_TRUE(boss.Object().GetComponent<engine::Animator>()->GetBool("isBleed"));
    kit.Shoot(boss);
    ASSERT_TRUE(kit.RunUntil([&] { return boss.isDie; }, 0.3));
    EXPECT_TRUE(boss.Object().GetComponent<engine::Animator>()->GetBool("isDie"));
    EXPECT_EQ(kit.Kills(), 1);
    kit.Shoot(boss);
    kit.Shoot(boss);
    engine::GameObject* box = boss.coinBox;
    EXPECT_EQ(kit.FlyingCoinsUntilVictory(3), 11u) << "the victory menu and its flying coins";
    EXPECT_EQ(kit.data->Coin(), 101);
    EXPECT_EQ(kit.engine->Store().GetInt("Boss1", 0), 1);
    EXPECT_EQ(kit.Kills(), 1);
    EXPECT_FALSE(box->ActiveSelf());
    EXPECT_TRUE(kit.Gone(bossBody));
    kit.Seconds(2);
    EXPECT_EQ(kit.data->Coin(), 101);
}

// A hit flashes it red five times in 0.2 s, then "isBleed" goes back off.
TEST(Boss1, AHitFlashesRedFiveTimes) {
    BossKit kit;
    auto& boss = kit.AddBoss({4, 5}, {{4, 5}}, {{4, 5}, {6, 5}});
    kit.Frames(2);
    auto* sprite = boss.Object().GetComponent<engine::SpriteRenderer>();
    kit.Shoot(boss);
    int reds = 0;
    bool wasRed = false;
    const double start = kit.Now();
    kit.RunUntil(
        [&] {
            const bool red = sprite->color == engine::Color{1, 0, 0, 1};
            reds += red && !wasRed;
            wasRed = red;
            return kit.Now() - start > 0.5;
        },
        1);
    EXPECT_EQ(reds, 5);
    EXPECT_FALSE(boss.Object().GetComponent<engine::Animator>()->GetBool("isBleed"));
    EXPECT_TRUE((sprite->color == engine::Color{1, 1, 1, 1}));
}

// Alive it hurts the hero it touches, pushing him to -x; dead it hurts nobody, so the hero keeps his
// last heart through the victory.
TEST(Boss1, HurtsWhileAliveAndNobodyOnceDead) {
    BossKit kit;
    auto& boss = kit.AddBoss({-17, 0.8f}, {{-17, 0.8f}}, {{-17, 0.8f}, {-16.9f, 0.8f}});
    kit.Frames(2);
    kit.Press(engine::Control::KeyRight);
    ASSERT_TRUE(kit.RunUntil([&] { return kit.hero->IsBleed(); }, 3));
    kit.Release(engine::Control::KeyRight);
    ASSERT_TRUE(kit.RunUntil([&] { return std::fabs(kit.HeroVelocity().x) > 3; }, 0.1));
    EXPECT_LT(kit.HeroVelocity().x, 0);
    EXPECT_EQ(kit.control->Blood(), 2);

    BossKit last;
    auto& dead = last.AddBoss({-17, 0.8f}, {{-17, 0.8f}}, {{-17, 0.8f}, {-16.9f, 0.8f}});
    last.Frames(2);
    dead.blood = 1;
    last.Shoot(dead);
    ASSERT_TRUE(last.RunUntil([&] { return dead.isDie; }, 0.3));
    dead.Object().GetComponent<engine::Rigidbody>()->gravityScale = 0; // hang on where the hero runs
    last.Press(engine::Control::KeyRight);
    last.RunUntil([&] { return last.control->winGameMenu->ActiveSelf(); }, 3);
    EXPECT_FALSE(last.hero->IsBleed());
    EXPECT_EQ(last.control->Blood(), 3);
    (void)boss;
}

struct PlacementCase {
    const char* name;
    int entrance;
    int ends;
    const char* field; // the problem's field, or "" for none
};
void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class Boss1Placement : public ::testing::TestWithParam<PlacementCase> {};

// An empty entrance or a shuttle with fewer than two ends is refused by the level check, and at run
// time the boss stays put instead of reading outside its lists.
TEST_P(Boss1Placement, ShortListsAreRefusedAndHarmless) {
    const PlacementCase c = GetParam();
    BossKit kit;
    std::vector<engine::Vec2> entrance, ends;
    for (int i = 0; i < c.entrance; ++i) {
        entrance.push_back({6, 6});
    }
    for (int i = 0; i < c.ends; ++i) {
        ends.push_back({4.0f + 2.0f * static_cast<float>(i), 5});
    }
    auto& boss = kit.AddBoss({7, 7}, entrance, ends);
    std::vector<std::string> problems;
    engine::PlacementCheck check("LevelBoss1.tmj", problems);
    boss.CheckPlacement(check);
    if (std::string(c.field).empty()) {
        EXPECT_TRUE(problems.empty()) << problems.front();
        return;
    }
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(std::string("field '") + c.field + "'"), std::string::npos) << problems[0];
    kit.Seconds(8);
    EXPECT_FALSE(boss.isNormal);
    const engine::Vec3 stays = c.entrance == 0 ? engine::Vec3{7, 7, 0} : engine::Vec3{6, 6, 0};
    EXPECT_NEAR(At(boss).x, stays.x, 1e-4f);
    EXPECT_NEAR(At(boss).y, stays.y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Lists, Boss1Placement,
                         ::testing::Values(PlacementCase{"whole", 1, 2, ""},
                                           PlacementCase{"noEntrance", 0, 2, "listPoint"},
                                           PlacementCase{"oneEnd", 1, 1, "listPoint2"},
                                           PlacementCase{"noEnds", 1, 0, "listPoint2"}),
                         [](const auto& p) { return std::string(p.param.name); });
