#include "BossKit.hpp"

#include "engine/core/PlacementCheck.hpp"

#include <gtest/gtest.h>

#include <algorithm>

// The first pack 5 s after the start, one more every 5 s, each gone 4 s after it appeared, so at
// most one stands at a time; with one point every pack stands there.
TEST(BossLevelManager, PutsAPackEveryFiveSecondsForFourSeconds) {
    BossKit kit(true);
    kit.AddAmmo({{3, 1}});
    kit.Seconds(4.9);
    EXPECT_TRUE(kit.Named("StillBulletPack(Clone)").empty());
    std::vector<double> appeared;
    std::size_t most = 0;
    bool none = true;
    kit.RunUntil(
        [&] {
            auto packs = kit.Named("StillBulletPack(Clone)");
            most = std::max(most, packs.size());
            const bool was = none;
            none = packs.empty();
            if (was && !none) {
                appeared.push_back(kit.Now());
                EXPECT_NEAR(packs[0]->GetTransform().Position().x, 3, 0.01f);
            }
            return false;
        },
        11);
    ASSERT_EQ(appeared.size(), 3u);
    EXPECT_NEAR(appeared[0], 5, 0.05);
    EXPECT_NEAR(appeared[1] - appeared[0], 5, 0.05);
    EXPECT_EQ(most, 1u);
}

// A pack that appears on the hero is his at once.
TEST(BossLevelManager, APackOnTheHeroIsCollected) {
    BossKit kit(true);
    kit.AddAmmo({{-20, 0.4f}});
    kit.Seconds(5.3);
    EXPECT_EQ(kit.data->Bullet(), 1);
}

// A supply placed with no points, or with a point left unset, does nothing instead of reading
// outside its list, and the level check names both.
TEST(BossLevelManager, WithoutPointsItDoesNothingAndTheCheckSaysSo) {
    BossKit kit(true);
    auto& none = kit.AddAmmo({});
    auto& unset = kit.AddAmmo({});
    unset.listPoint = {nullptr};
    kit.Seconds(11);
    EXPECT_TRUE(kit.Named("StillBulletPack(Clone)").empty());

    std::vector<std::string> problems;
    engine::PlacementCheck check("arena.tmj", problems);
    none.CheckPlacement(check);
    unset.CheckPlacement(check);
    auto said = [&](const std::string& text) {
        return std::count_if(problems.begin(), problems.end(),
                             [&](const std::string& p) { return p.find(text) != std::string::npos; });
    };
    EXPECT_EQ(said("field 'listPoint': holds no point"), 1);
    EXPECT_EQ(said("point 0 is not set"), 1);
}
