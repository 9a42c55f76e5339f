#include "LevelFlowKit.hpp"

#include "game/level/CoinPurse.hpp"
#include "game/rules/GameFacts.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int Most = 2147483647;

struct PurseCase {
    const char* name;
    int stored;
    long long add;
    int total;
};

class CoinPurseAdd : public ::testing::TestWithParam<PurseCase> {};

TEST_P(CoinPurseAdd, StaysWithinZeroAndTheLargestThirtyTwoBitValue) {
    const PurseCase& c = GetParam();
    LevelRig rig([&](engine::ProgressStore& s) { s.SetInt(game::GameFacts::CoinKey, c.stored); },
                 LevelRigOptions().WithoutHero());
    EXPECT_EQ(game::CoinPurse::Add(rig.Store(), c.add), c.total);
    EXPECT_EQ(rig.Store().GetInt(game::GameFacts::CoinKey, -1), c.total);
    EXPECT_EQ(game::CoinPurse::Coins(rig.Store()), c.total);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, CoinPurseAdd,
    ::testing::Values(PurseCase{"Plain", 10, 5, 15}, PurseCase{"ToTheTop", Most - 1, 1, Most},
                      PurseCase{"PastTheTop", Most - 10, 30, Most}, PurseCase{"AtTheTop", Most, 1, Most},
                      PurseCase{"BelowZero", 3, -5, 0}, PurseCase{"StoredNegative", -40, 10, 10},
                      PurseCase{"HugeGain", 5, 1LL << 40, Most}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CoinPurse, SpendingTakesThePriceOnlyWhenTheTotalHoldsIt) {
    LevelRig rig([](engine::ProgressStore& s) { s.SetInt(game::GameFacts::CoinKey, -7); },
                 LevelRigOptions().WithoutHero());
    EXPECT_EQ(game::CoinPurse::Coins(rig.Store()), 0) << "a total stored below zero reads as none";
    EXPECT_FALSE(game::CoinPurse::Spend(rig.Store(), 1));
    EXPECT_EQ(rig.Store().GetInt(game::GameFacts::CoinKey, 0), -7) << "a refused spend writes nothing";
    game::CoinPurse::Add(rig.Store(), 100);
    EXPECT_FALSE(game::CoinPurse::Spend(rig.Store(), 101));
    EXPECT_TRUE(game::CoinPurse::Spend(rig.Store(), 100));
    EXPECT_EQ(rig.Store().GetInt(game::GameFacts::CoinKey, -1), 0);
    EXPECT_FALSE(game::CoinPurse::Spend(rig.Store(), -5)) << "a negative price pays nobody";
}

// Pickups and a boss's reward coins both reach the total through the counters' AddCoin.
TEST(CoinPurse, LevelCoinsStopAtTheTopAndTheHudShowsTheStoredTotal) {
    LevelRig rig(
        [](engine::ProgressStore& s) {
            s.SetInt(game::GameFacts::CoinKey, Most - 2);
            s.SetInt(game::GameFacts::CoinAchievementKey, Most - 1);
        },
        LevelRigOptions().WithoutHero());
    for (int i = 0; i < 5; ++i) {
        rig.data->AddCoin(1);
    }
    rig.data->AddCoin(3);
    EXPECT_EQ(rig.Store().GetInt(game::GameFacts::CoinKey, 0), Most);
    EXPECT_EQ(rig.data->Coin(), Most);
    EXPECT_EQ(rig.txtCoin->text, std::to_string(Most));
    EXPECT_EQ(rig.Store().GetInt(game::GameFacts::CoinAchievementKey, 0), Most);
    rig.data->AddBullet(1); // rewrites the coins too
    EXPECT_EQ(rig.Store().GetInt(game::GameFacts::CoinKey, 0), Most);
}

TEST(CoinPurse, TheContinueNeverLeavesLessThanNothing) {
    LevelRig rig([](engine::ProgressStore& s) { s.SetInt(game::GameFacts::CoinKey, 100); });
    rig.AddPost("Checkpoint", {3, 1});
    rig.PlaceHero({3, 0.45f});
    rig.Frames(3);
    for (int i = 0; i < 3; ++i) {
        rig.hero->Bleed(1);
    }
    ASSERT_GE(rig.RunUntil([&] { return rig.control->continueMenu->ActiveSelf(); }), 0);
    rig.data->SubCoin(40); // coins spent while the offer stands: 60 left, short of the price
    rig.control->UseCoin();
    rig.Frames(2);
    EXPECT_EQ(rig.Store().GetInt(game::GameFacts::CoinKey, 0), 60);
    EXPECT_TRUE(rig.hero->IsDead());
    rig.data->SubCoin(100);
    EXPECT_EQ(rig.Store().GetInt(game::GameFacts::CoinKey, -1), 0);
    EXPECT_EQ(rig.txtCoin->text, "0");
}

} // namespace
