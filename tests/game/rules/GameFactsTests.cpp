#include "game/rules/GameFacts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using game::GameFacts;

// Saved progress, scenes and templates hold these names and numbers as written here; the game and its
// tests use them through GameFacts, so this is the one place that sees a rename.
TEST(GameFacts, StoredNamesAndNumbersNeverChange) {
    EXPECT_EQ(GameFacts::HeroLayer, 9);
    EXPECT_EQ(GameFacts::HeroHurtLayer, 10);
    EXPECT_EQ(GameFacts::HeroTag, "Player");
    EXPECT_EQ(GameFacts::HurtHeroTag, "Bleed");
    EXPECT_EQ(GameFacts::ShotTag, "Bullet");
    EXPECT_EQ(GameFacts::KillerTag, "Huc");
    EXPECT_EQ(std::string_view(GameFacts::HeroSortingLayer), "Player");
    EXPECT_EQ(std::string_view(GameFacts::GroundSortingLayer), "Ground");
    EXPECT_EQ(std::string_view(GameFacts::ControlSortingLayer), "Control");

    EXPECT_EQ(GameFacts::CoinKey, "Coin");
    EXPECT_EQ(GameFacts::CoinAchievementKey, "CoinAchievement");
    EXPECT_EQ(GameFacts::BulletKey, "Bullet");
    EXPECT_EQ(GameFacts::CurrentLevelKey, "CurrentLevel");
    EXPECT_EQ(GameFacts::WorldKey, "World");
    EXPECT_EQ(GameFacts::InviteAdsKey, "InviteAds");
    EXPECT_EQ(GameFacts::MuteKey, "Mute");
    EXPECT_EQ(GameFacts::StarsAchievementKey, "StarsAchievement");
    EXPECT_EQ(GameFacts::EnemyKilledKey, "EnemyKilled");
    EXPECT_EQ(GameFacts::TurnShowAdsKey, "TurnShowAds");
    EXPECT_EQ(GameFacts::LevelKey(7), "Level7");
    EXPECT_EQ(GameFacts::LevelKey(std::string_view("45")), "Level45");
    EXPECT_EQ(GameFacts::StarLevelKey(12), "StarLevel12");
    EXPECT_EQ(GameFacts::TotalStarsKey(3), "TotalStars3");
    EXPECT_EQ(GameFacts::LevelBossKey(2), "LevelBoss2");
    EXPECT_EQ(GameFacts::BossKey(1), "Boss1");
}

} // namespace
