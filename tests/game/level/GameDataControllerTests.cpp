#include "LevelFlowKit.hpp"
#include "game/rules/GameFacts.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

TEST(Counters, CoinsAndAmmunitionReachTheHudAndTheStoreOnEveryChange) {
    LevelRig rig(
        [](engine::ProgressStore& s) {
            s.SetInt(game::GameFacts::CoinKey, 10);
            s.SetInt(game::GameFacts::BulletKey, 3);
            s.SetInt(game::GameFacts::CoinAchievementKey, 40);
        },
        LevelRigOptions().WithoutHero());
    EXPECT_EQ(rig.txtCoin->text, "10");
    EXPECT_EQ(rig.txtBullet->text, "3");

    rig.data->AddCoin(1);
    EXPECT_EQ(rig.txtCoin->text, "11");
    EXPECT_EQ(rig.Store().GetInt(game::GameFacts::CoinKey, 0), 11);
    EXPECT_EQ(rig.Store().GetInt(game::GameFacts::CoinAchievementKey, 0), 41);

    rig.data->SubCoin(5);
    EXPECT_EQ(rig.txtCoin->text, "6");
    EXPECT_EQ(rig.Store().GetInt(game::GameFacts::CoinKey, 0), 6);
    EXPECT_EQ(rig.Store().GetInt(game::GameFacts::CoinAchievementKey, 0), 41);

    rig.data->AddBullet(2);
    rig.data->SubBullet(1);
    EXPECT_EQ(rig.txtBullet->text, "4");
    EXPECT_EQ(rig.Store().GetInt(game::GameFacts::BulletKey, 0), 4);
    EXPECT_EQ(rig.data->Bullet(), 4);
    EXPECT_EQ(rig.data->Coin(), 6);
}

TEST(Counters, AChangeBeforeTheCountersStartKeepsTheStoredCoins) {
    LevelRig rig([](engine::ProgressStore& s) { s.SetInt(game::GameFacts::CoinKey, 120); },
                 LevelRigOptions().WithoutHero().NotStarted());
    game::GameDataController::Instance(rig.Scene())->AddCoin(1);
    EXPECT_EQ(rig.Store().GetInt(game::GameFacts::CoinKey, 0), 121);
    rig.Frames(1);
    EXPECT_EQ(game::GameDataController::instance, rig.data);
    EXPECT_EQ(rig.txtCoin->text, "121");
}

TEST(Counters, AKillCountsOneFromTheStoredTotalEvenWhenTheCopyIsOlder) {
    LevelRig rig([](engine::ProgressStore& s) { s.SetInt(game::GameFacts::EnemyKilledKey, 7); },
                 LevelRigOptions().WithoutHero());
    rig.Store().SetInt(game::GameFacts::EnemyKilledKey, 20);
    rig.data->AddEnemyKill();
    EXPECT_EQ(rig.Store().GetInt(game::GameFacts::EnemyKilledKey, 0), 21);
    EXPECT_EQ(rig.data->enemyKilled, 21);
}

TEST(Counters, StarsOfALevelAreNotStoredUntilItIsWon) {
    LevelRig rig({}, LevelRigOptions().WithoutHero());
    rig.data->AddStarInLevel(1);
    rig.data->AddStarInLevel(1);
    EXPECT_EQ(rig.data->StarInLevel(), 2);
    // HasKey is asked because GetInt with a default of 0 could not tell an absent key from a
    // stored zero.
    EXPECT_FALSE(rig.Store().HasKey("StarLevel1"));
    EXPECT_FALSE(rig.Store().HasKey("TotalStars1"));
}

// One row: what the store holds, the stars earned now, and what it must hold afterwards. Only the
// gain over the old best is credited: in OneToThree 3 - 1 = 2, so the total goes from 4 to 6 and
// the lifetime from 9 to 11.
struct StarCase {
    const char* name;
    int level;
    int world;
    int storedBest; // -1: absent
    int storedTotal;
    int storedLifetime;
    int starsNow;
    int best; // -1: still absent
    int total;
    int lifetime;
};

// GoogleTest finds this by argument lookup and prints the row's name instead of its raw bytes.
void PrintTo(const StarCase& c, std::ostream* os) {
    *os << c.name;
}

class SaveStarTest : public ::testing::TestWithParam<StarCase> {};

TEST_P(SaveStarTest, SavesOnlyAnImprovementCreditedToTheStoredWorldAndAlwaysReports) {
    const StarCase c = GetParam();
    const std::string bestKey = "StarLevel" + std::to_string(c.level);
    const std::string totalKey = "TotalStars" + std::to_string(c.world);
    LevelRig rig(
        [&](engine::ProgressStore& s) {
            s.SetInt(game::GameFacts::WorldKey, c.world);
            if (c.storedBest >= 0) {
                s.SetInt(bestKey, c.storedBest);
            }
            s.SetInt(totalKey, c.storedTotal);
            s.SetInt(game::GameFacts::StarsAchievementKey, c.storedLifetime);
        },
        LevelRigOptions().WithoutHero());
    rig.data->AddStarInLevel(c.starsNow);
    rig.data->SaveStar(c.level);

    if (c.best < 0) {
        EXPECT_FALSE(rig.Store().HasKey(bestKey));
    } else {
        EXPECT_EQ(rig.Store().GetInt(bestKey, -1), c.best);
    }
    EXPECT_EQ(rig.Store().GetInt(totalKey, 0), c.total);
    EXPECT_EQ(rig.Store().GetInt(game::GameFacts::StarsAchievementKey, 0), c.lifetime);
    for (int w = 1; w <= 3; ++w) {
        if (w != c.world) {
            EXPECT_FALSE(rig.Store().HasKey("TotalStars" + std::to_string(w))) << w;
        }
    }
    rig.Frames(1);
    ASSERT_FALSE(rig.Boards().Reports().empty());
    EXPECT_EQ(rig.Boards().Reports().back().boardId, std::string("fernhop.stars"));
    EXPECT_EQ(rig.Boards().Reports().back().value, c.lifetime);
}

// Negative level numbers go into the key as they are, giving "StarLevel-1". With no stars earned,
// that key must not be created at all.
INSTANTIATE_TEST_SUITE_P(Stars, SaveStarTest,
                         ::testing::Values(StarCase{"FirstWin", 5, 1, -1, 4, 9, 2, 2, 6, 11},
                                           StarCase{"OneToThree", 5, 1, 1, 4, 9, 3, 3, 6, 11},
                                           StarCase{"FewerThanStored", 5, 1, 3, 4, 9, 1, 3, 4, 9},
                                           StarCase{"Equal", 5, 1, 2, 4, 9, 2, 2, 4, 9},
                                           // Level 20 lies in world 2, but the map last showed world 1.
                                           StarCase{"CreditedToTheStoredWorld", 20, 1, -1, 0, 0, 1, 1, 1, 1},
                                           StarCase{"BossWithoutStars", -1, 1, -1, 0, 5, 0, -1, 0, 5},
                                           StarCase{"BossWithAStar", -2, 2, -1, 0, 5, 1, 1, 1, 6}),
                         [](const ::testing::TestParamInfo<StarCase>& param) {
                             // The name becomes part of the test's name, so it must be unique and
                             // hold only letters, digits or underscores.
                             return std::string(param.param.name);
                         });

TEST(Instance, AMissingCountersComponentIsCreatedOnAnObjectNamedGameData) {
    LevelRig rig({}, LevelRigOptions().WithoutHero());
    engine::Scene& other = rig.engine->NewScene("Other");
    // With the static pointer empty, the lookup below cannot simply hand back the rig's component.
    ASSERT_EQ(game::GameDataController::instance, nullptr);
    game::GameDataController* made = game::GameDataController::Instance(other);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Object().Name(), "Game Data");
    // A second lookup returns the same component rather than creating another.
    EXPECT_EQ(game::GameDataController::Instance(other), made);
}

} // namespace
