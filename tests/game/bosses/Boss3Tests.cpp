#include "BossKit.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/blocks/CoinItemController.hpp"
#include "game/bosses/Boss3.hpp"
#include "game/enemies/EnemyOrientation.hpp"
#include "game/rules/GameFacts.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// The enemy kit's level as boss level 3: the yeti from its template standing at (x, 0). The kit's
// floor is wall-tagged, so the yeti's first touch of it turns it once, to walk right.
struct Boss3Kit : BossKit {
    game::Boss3* boss = nullptr;

    explicit Boss3Kit(float bossX = 5) : BossKit(false, false) {
        engine->Store().SetInt(game::GameFacts::CurrentLevelKey, -3);
        boss = PlaceTemplate(*scene, "Boss3", {bossX, 0}).GetComponent<game::Boss3>();
        boss->coinBox = &PlaceTemplate(*scene, "CoinBox", {0, 2});
        boss->coinBox->SetActive(false);
        engine->RunFrame();
    }

    engine::Animator& BossAnimator() const { return *boss->Object().GetComponent<engine::Animator>(); }
    engine::Vec3 BossAt() const { return boss->GetTransform().Position(); }
    // +1 walking right, -1 walking left.
    float Heading() const {
        return game::EnemyOrientation::OwnLeft(boss->GetTransform()).x > 0 ? 1.0f : -1.0f;
    }
    engine::GameObject& Shoot() { return AddBullet(BossAt().XY() + engine::Vec2{0, 0.85f}); }
    std::vector<engine::GameObject*> Minions() const { return Named("Boss3Minion(Clone)"); }
    engine::GameObject& AddWall(float x) {
        engine::GameObject& wall = PlaceTemplate(*scene, "Boss3Wall", {x, 2});
        wall.GetComponent<engine::BoxCollider>()->size = {1, 4};
        return wall;
    }
};

} // namespace

// Five seconds of walking, then the wind-up (a minion copied at the boss's feet), 0.3 s later the
// special attack, which lasts a whole number of seconds from 7 to 14 and hops rather than flies;
// while it runs the walking timer is drawn again on every frame, from 7 to 10 s, and the walk that
// follows lasts the last draw. Each attack copies one minion, not one per frame.
TEST(Boss3, SpecialAttackFollowsItsRandomTimers) {
    Boss3Kit kit;
    // Walls keep its long walks on the floor, as the arena's do.
    kit.AddWall(-15);
    kit.AddWall(25);
    const double start = kit.Now();
    ASSERT_TRUE(kit.RunUntil([&] { return kit.boss->isStartSpecial; }, 6));
    EXPECT_NEAR(kit.Now() - start, 5, 0.05);
    EXPECT_FALSE(kit.boss->isNormal);
    auto minions = kit.Minions();
    ASSERT_EQ(minions.size(), 1u);
    EXPECT_NEAR(minions[0]->GetTransform().Position().x, kit.BossAt().x, 0.1f);
    EXPECT_NEAR(minions[0]->GetTransform().Position().y, kit.BossAt().y, 0.1f);
    kit.Frames(1);
    EXPECT_EQ(kit.BossAnimator().CurrentState(), "windup");

    const double windUp = kit.Now();
    ASSERT_TRUE(kit.RunUntil([&] { return kit.boss->isSpecial; }, 1));
    EXPECT_NEAR(kit.Now() - windUp, 0.3, 0.03);
    kit.Frames(1);
    EXPECT_EQ(kit.BossAnimator().CurrentState(), "special");

    const double special = kit.Now();
    std::set<float> draws;
    float highest = 0;
    ASSERT_TRUE(kit.RunUntil(
        [&] {
            draws.insert(kit.boss->timeChageState);
            highest = std::max(highest, kit.BossAt().y);
            return !kit.boss->isSpecial;
        },
        15));
    const double length = kit.Now() - special;
    EXPECT_GE(length, 6.95);
    EXPECT_LE(length, 14.05);
    EXPECT_NEAR(length, std::round(length), 0.05);
    EXPECT_EQ(draws, (std::set<float>{7, 8, 9, 10}));
    EXPECT_GT(highest, 2) << "it hops";
    EXPECT_LT(highest, 4.5f) << "its weight brings it down: the climb alone would be 14 units a second";
    EXPECT_EQ(kit.Minions().size(), 1u);

    ASSERT_TRUE(kit.RunUntil([&] { return kit.boss->isNormal && !kit.boss->isStartSpecial; }, 0.1));
    const float walk = kit.boss->timeChageState;
    const double walking = kit.Now();
    ASSERT_TRUE(kit.RunUntil([&] { return kit.boss->isStartSpecial; }, 11));
    EXPECT_NEAR(kit.Now() - walking, walk, 0.05);
    EXPECT_EQ(kit.Minions().size(), 2u);
}

struct PhaseCase {
    const char* name;
    std::function<bool(const game::Boss3&)> reached;
    bool hurts;
};
void PrintTo(const PhaseCase& c, std::ostream* os) {
    *os << c.name;
}

class Boss3Phase : public ::testing::TestWithParam<PhaseCase> {};

// A shot is used up and shows its impact in every phase, but costs blood and flashes the boss red
// only while it walks.
TEST_P(Boss3Phase, HitsCountOnlyWhileItWalks) {
    const PhaseCase& c = GetParam();
    Boss3Kit kit;
    ASSERT_TRUE(kit.RunUntil([&] { return c.reached(*kit.boss); }, 6));
    engine::GameObject& shot = kit.Shoot();
    ASSERT_TRUE(kit.RunUntil([&] { return !shot.ActiveSelf(); }, 0.2));
    EXPECT_TRUE(kit.impact->IsPlaying());
    EXPECT_EQ(kit.boss->blood, c.hurts ? 9 : 10);
    bool red = false;
    const auto* sprite = kit.boss->Object().GetComponent<engine::SpriteRenderer>();
    kit.RunUntil(
        [&] {
            red = red || sprite->color.g < 0.5f;
            return false;
        },
        0.15);
    EXPECT_EQ(red, c.hurts);
}

INSTANTIATE_TEST_SUITE_P(
    Phases, Boss3Phase,
    ::testing::Values(PhaseCase{"walking", [](const game::Boss3& b) { return b.isNormal; }, true},
                      PhaseCase{"windUp", [](const game::Boss3& b) { return b.isStartSpecial; }, false},
                      PhaseCase{"special", [](const game::Boss3& b) { return b.isSpecial; }, false}),
    [](const ::testing::TestParamInfo<PhaseCase>& i) { return std::string(i.param.name); });

// Every wall-tagged object it walks into turns it about; between two walls it paces to and fro.
TEST(Boss3, TurnsAtEachWallItMeets) {
    Boss3Kit kit;
    kit.AddWall(1);
    kit.AddWall(9);
    kit.Frames(2);
    float heading = kit.Heading();
    int turns = 0;
    float left = 1e9f, right = -1e9f;
    kit.RunUntil(
        [&] {
            if (kit.Heading() != heading) {
                heading = kit.Heading();
                ++turns;
            }
            left = std::min(left, kit.BossAt().x);
            right = std::max(right, kit.BossAt().x);
            return kit.boss->isStartSpecial;
        },
        6);
    EXPECT_GE(turns, 3);
    EXPECT_GT(left, 1.5f + 0.7f);
    EXPECT_LT(right, 8.5f - 0.7f);
    EXPECT_LT(left, 2.5f);
    EXPECT_GT(right, 7.2f);
}

// The tenth hit taken while walking kills it once: the collider turns to a trigger and the boss drops
// through the floor; later shots start no second death or reward. 303 coins in 101 passes, every
// tenth pass a coin flying to the HUD, "Boss3" written, the level won once; the fallen boss stays in
// the scene and starts no further attack.
TEST(Boss3, TheTenthHitKillsItOnceAndPaysThreeHundredAndThreeCoins) {
    Boss3Kit kit;
    for (int hit = 1; hit <= 9; ++hit) {
        kit.Shoot();
        ASSERT_TRUE(kit.RunUntil([&] { return kit.boss->blood == 10 - hit; }, 0.3)) << "hit " << hit;
    }
    EXPECT_FALSE(kit.boss->isDie);
    kit.Shoot();
    ASSERT_TRUE(kit.RunUntil([&] { return kit.boss->isDie; }, 0.3));
    EXPECT_TRUE(kit.BossAnimator().GetBool("isDie"));
    EXPECT_TRUE(kit.boss->myCollider->IsTrigger());
    EXPECT_EQ(kit.hero->Object().Layer(), 10);
    EXPECT_EQ(kit.Kills(), 1);
    kit.Shoot();
    EXPECT_EQ(kit.FlyingCoinsUntilVictory(8), 11u) << "the victory menu and its flying coins";
    EXPECT_EQ(kit.data->Coin(), 303);
    EXPECT_EQ(kit.engine->Store().GetInt("Boss3", 0), 1);
    EXPECT_EQ(kit.Kills(), 1);
    EXPECT_FALSE(kit.boss->coinBox->ActiveSelf());
    EXPECT_FALSE(kit.Gone(&kit.boss->Object()));
    EXPECT_LT(kit.BossAt().y, -2) << "fallen through the floor";

    kit.Seconds(6);
    EXPECT_EQ(kit.data->Coin(), 303);
    EXPECT_FALSE(kit.boss->isStartSpecial || kit.boss->isSpecial);
    EXPECT_TRUE(kit.Minions().empty());
}

// Alive it hurts the hero it walks into. Dead, it hurts nobody: not the hero it falls through (its
// collider is a trigger by then), nor its minions through the victory, so a won fight cannot end in
// game over.
TEST(Boss3, HurtsWhileAliveAndOnceDeadNothingHurtsTheHero) {
    Boss3Kit kit(-16);
    kit.Press(engine::Control::KeyRight);
    ASSERT_TRUE(kit.RunUntil([&] { return kit.hero->IsBleed(); }, 3));
    kit.Release(engine::Control::KeyRight);
    EXPECT_EQ(kit.control->Blood(), 2);

    Boss3Kit last(-15);
    last.control->blood = 1;
    last.boss->blood = 1;
    last.Shoot();
    ASSERT_TRUE(last.RunUntil([&] { return last.boss->isDie; }, 0.3));
    last.PlaceHero(last.BossAt().XY() + engine::Vec2{0, 0.5f}); // the falling boss passes through him
    last.Frames(3);
    last.PlaceTemplate(*last.scene, "Boss3Minion", last.HeroPosition().XY());
    EXPECT_TRUE(last.RunUntil([&] { return last.control->winGameMenu->ActiveSelf(); }, 8));
    EXPECT_EQ(last.control->Blood(), 1);
    EXPECT_FALSE(last.control->isGameOver);
}

struct SetUpCase {
    const char* name;
    std::function<void(game::Boss3&)> spoil;
    const char* field; // the problem's field, or "" for none
};
void PrintTo(const SetUpCase& c, std::ostream* os) {
    *os << c.name;
}

class Boss3SetUp : public ::testing::TestWithParam<SetUpCase> {};

// Without weight its special attack would carry it 98 to 196 units up and out of the arena for good,
// and without a minion template the attack has nothing to release: the level check says so.
TEST_P(Boss3SetUp, TheLevelCheckRefusesABossThatCannotBeFought) {
    const SetUpCase& c = GetParam();
    Boss3Kit kit;
    c.spoil(*kit.boss);
    std::vector<std::string> problems;
    engine::PlacementCheck check("LevelBoss3.tmj", problems);
    kit.boss->CheckPlacement(check);
    if (*c.field == '\0') {
        EXPECT_TRUE(problems.empty()) << problems.front();
    } else {
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(std::string("'") + c.field + "'"), std::string::npos) << problems[0];
    }
}

INSTANTIATE_TEST_SUITE_P(
    SetUps, Boss3SetUp,
    ::testing::Values(
        SetUpCase{"asShipped", [](game::Boss3&) {}, ""},
        SetUpCase{"weightless",
                  [](game::Boss3& b) { b.GetComponent<engine::Rigidbody>()->SetGravityScale(0); },
                  "Rigidbody"},
        SetUpCase{"kinematic",
                  [](game::Boss3& b) { b.GetComponent<engine::Rigidbody>()->SetKinematic(true); },
                  "Rigidbody"},
        SetUpCase{"noMinion", [](game::Boss3& b) { b.enemy = {}; }, "enemy"}),
    [](const ::testing::TestParamInfo<SetUpCase>& i) { return std::string(i.param.name); });
