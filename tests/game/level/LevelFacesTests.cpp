#include "game/HeadlessGame.hpp"
#include "game/level/LevelAdverts.hpp"
#include "game/level/LevelHero.hpp"
#include "game/level/LevelScores.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Level flow knows the hero, the advert manager and the leaderboard only by their faces: each face
// must be the very object the level holds, and none may outlive it.
TEST(LevelFaces, AreTheLevelsOwnHeroAdvertsAndLeaderboard) {
    auto game = std::make_unique<HeadlessGame>("level-faces", 3);
    engine::Scene& scene = game->engine->NewScene("level1");
    ShippedRig rig = game->PlaceLevelRig(scene);
    game::PlayerController& hero = game->AddHero(scene, {0, 1});
    game->Frames(2);

    EXPECT_EQ(game::LevelAdverts::Instance(), static_cast<game::LevelAdverts*>(rig.ads));
    EXPECT_EQ(game::LevelScores::Instance(), static_cast<game::LevelScores*>(rig.board));
    EXPECT_EQ(rig.control->player, static_cast<game::LevelHero*>(&hero));

    game.reset();
    EXPECT_EQ(game::LevelAdverts::Instance(), nullptr);
    EXPECT_EQ(game::LevelScores::Instance(), nullptr);
}

TEST(LevelFaces, ALaterAdvertManagerLeavesTheFirstInPlace) {
    HeadlessGame game("level-faces-copy", 3);
    engine::Scene& scene = game.engine->NewScene("level1");
    ShippedRig rig = game.PlaceLevelRig(scene);
    game.Frames(1);
    game.PlaceTemplate(scene, "AdsManager", {0, 0}, "Ads again");
    game.Frames(2);
    EXPECT_EQ(game::LevelAdverts::Instance(), static_cast<game::LevelAdverts*>(rig.ads));
    EXPECT_EQ(game::AdsManager::Instance(), rig.ads);
}

} // namespace
