#pragma once

#include <string>
#include <string_view>

namespace game {

// Facts every part of the game agrees on, written once. Scenes, templates and stored progress hold
// these numbers and names, so their values never change.
struct GameFacts {
    // Physics layers: the hero's own, and the one he is on while hurt, which enemies pass by.
    static constexpr int HeroLayer = 9;
    static constexpr int HeroHurtLayer = 10;

    // Object tags.
    static constexpr std::string_view HeroTag = "Player";    // the hero while he can be hurt
    static constexpr std::string_view HurtHeroTag = "Bleed"; // the hero while hurt
    static constexpr std::string_view ShotTag = "Bullet";    // the hero's shots
    static constexpr std::string_view KillerTag = "Huc";     // scene objects that kill enemies

    // Sorting layers.
    static constexpr const char* HeroSortingLayer = "Player";     // the hero and what shows on him
    static constexpr const char* GroundSortingLayer = "Ground";   // terrain, ropes and chains
    static constexpr const char* ControlSortingLayer = "Control"; // threads, the victory's coins

    // Progress store keys.
    static constexpr std::string_view CoinKey = "Coin";                       // the coin total
    static constexpr std::string_view CoinAchievementKey = "CoinAchievement"; // coins ever taken
    static constexpr std::string_view BulletKey = "Bullet";                   // shots in hand
    static constexpr std::string_view CurrentLevelKey = "CurrentLevel";       // negative for a boss
    static constexpr std::string_view WorldKey = "World";                     // the map's world, 1 to 3
    static constexpr std::string_view InviteAdsKey =
        "InviteAds"; // 1: a rewarded video pays the map's free coins
    static constexpr std::string_view MuteKey = "Mute";
    static constexpr std::string_view StarsAchievementKey = "StarsAchievement";
    static constexpr std::string_view EnemyKilledKey = "EnemyKilled";
    static constexpr std::string_view TurnShowAdsKey = "TurnShowAds";
    // Keys numbered by level, world or boss; a level's may also be given as its button's caption.
    static std::string LevelKey(int level) { return LevelKey(std::to_string(level)); } // 1: open
    static std::string LevelKey(std::string_view level) { return "Level" + std::string(level); }
    static std::string StarLevelKey(int level) { return StarLevelKey(std::to_string(level)); }
    static std::string StarLevelKey(std::string_view level) { return "StarLevel" + std::string(level); }
    static std::string TotalStarsKey(int world) { return "TotalStars" + std::to_string(world); }
    static std::string LevelBossKey(int boss) { return "LevelBoss" + std::to_string(boss); }
    static std::string BossKey(int boss) { return "Boss" + std::to_string(boss); } // 1: beaten
};

} // namespace game
