#include "game/HeadlessGame.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/scenes/SceneRegistry.hpp"
#include "engine/store/ProgressStore.hpp"
#include "game/bosses/Boss1.hpp"
#include "game/bosses/Boss3.hpp"
#include "game/bosses/BossLevelManager.hpp"
#include "game/player/PlayerController.hpp"
#include "game/rules/GameFacts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

// Both spellings of the first boss's scene reach the one arena, which holds the boss with its whole
// path and an ammunition supply with somewhere to put packs.
TEST(BossArena, BothSpellingsReachTheFirstArena) {
    HeadlessGame game("arena", 7);
    const auto upper = game.engine->SceneNames().Resolve("LevelBoss1");
    ASSERT_TRUE(upper.has_value());
    EXPECT_EQ(game.engine->SceneNames().Resolve("levelBoss1"), upper);
    ASSERT_TRUE(game.engine->LoadScene("levelBoss1").empty());
    engine::Scene* arena = game.engine->ActiveScene();
    ASSERT_NE(arena, nullptr);
    auto* boss = arena->FindObjectOfType<game::Boss1>(true);
    ASSERT_NE(boss, nullptr);
    EXPECT_GE(boss->listPoint.size(), 1u);
    EXPECT_EQ(boss->listPoint2.size(), 2u);
    auto* ammo = arena->FindObjectOfType<game::BossLevelManager>(true);
    ASSERT_NE(ammo, nullptr);
    EXPECT_FALSE(ammo->listPoint.empty());
}

struct StarSceneCase {
    const char* scene;
    bool refused;
};
void PrintTo(const StarSceneCase& c, std::ostream* os) {
    *os << c.scene;
}

class StarInScene : public ::testing::TestWithParam<StarSceneCase> {};

// A star placed in a boss level is refused by the level check, in either spelling.
TEST_P(StarInScene, IsRefusedInBossLevelsOnly) {
    const StarSceneCase c = GetParam();
    HeadlessGame game("star-scene", 7);
    engine::Scene& scene = game.engine->NewScene(c.scene);
    game.PlaceTemplate(scene, "Star", {3, 3});
    std::vector<std::string> problems;
    engine::PlacementCheck(std::string(c.scene) + ".tmj", problems).Run(scene);
    EXPECT_EQ(problems.size(), c.refused ? 1u : 0u);
    if (c.refused && !problems.empty()) {
        EXPECT_NE(problems[0].find("a boss level holds no stars"), std::string::npos) << problems[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, StarInScene,
                         ::testing::Values(StarSceneCase{"LevelBoss1", true},
                                           StarSceneCase{"levelBoss2", true},
                                           StarSceneCase{"Level15", false}),
                         [](const auto& p) { return std::string(p.param.scene); });

// Effects draw from their own stream: a burst on every frame leaves the boss's drops and the packs'
// points where a quiet run has them, so a recorded boss demo survives a change to an effect.
TEST(BossArena, EffectsDoNotMoveTheDropsOrThePacks) {
    auto run = [](bool bursts) {
        HeadlessGame game("arena-effects", 7);
        EXPECT_TRUE(game.engine->LoadScene("LevelBoss1").empty());
        engine::Scene& arena = *game.engine->ActiveScene();
        std::vector<std::string> seen;
        while (game.Now() < 21) {
            game.engine->RunFrame();
            if (bursts) {
                for (const auto& o : arena.Objects()) {
                    if (auto* effect = o->GetComponent<engine::ParticleSystem>();
                        effect && o->ActiveInHierarchy()) {
                        effect->Play();
                    }
                }
            }
            for (const auto& o : arena.Objects()) {
                if (!o->Removed() && o->Name().ends_with("(Clone)") &&
                    std::find(seen.begin(), seen.end(), o->Name() + std::to_string(o->Id())) == seen.end()) {
                    const engine::Vec3 p = o->GetTransform().Position();
                    seen.push_back(o->Name() + std::to_string(o->Id()));
                    seen.push_back(o->Name() + " at " + std::to_string(p.x));
                }
            }
        }
        std::vector<std::string> placed;
        for (const auto& s : seen) {
            if (s.find(" at ") != std::string::npos) {
                placed.push_back(s);
            }
        }
        return placed;
    };
    const auto quiet = run(false);
    EXPECT_GE(quiet.size(), 7u); // four packs and at least three drops
    EXPECT_EQ(run(true), quiet);
}

// The third arena, in either spelling, is a closed box whose floor, ceiling and sides (and the step
// and perch inside it) are wall-tagged objects of their own, so the yeti meets each afresh. Left to itself
// for half a minute (the hero spared), the yeti walks, attacks and hops but never leaves the box: not past
// its sides, not through its floor, not through its ceiling beyond the physics' give. The supply has
// somewhere to put packs.
TEST(BossArena, TheThirdArenaKeepsTheYetiInItsBox) {
    HeadlessGame game("arena3", 7);
    const auto upper = game.engine->SceneNames().Resolve("LevelBoss3");
    ASSERT_TRUE(upper.has_value());
    EXPECT_EQ(game.engine->SceneNames().Resolve("levelBoss3"), upper);
    game.engine->Store().SetInt(game::GameFacts::CurrentLevelKey, -3);
    ASSERT_TRUE(game.engine->LoadScene("levelBoss3").empty());
    engine::Scene& arena = *game.engine->ActiveScene();
    auto* boss = arena.FindObjectOfType<game::Boss3>(true);
    ASSERT_NE(boss, nullptr);
    auto* ammo = arena.FindObjectOfType<game::BossLevelManager>(true);
    ASSERT_NE(ammo, nullptr);
    EXPECT_FALSE(ammo->listPoint.empty());
    int walls = 0;
    for (const auto& o : arena.Objects()) {
        walls += o->CompareTag("wall") && o->GetComponent<engine::BoxCollider>() != nullptr ? 1 : 0;
    }
    EXPECT_EQ(walls, 6);

    auto* hero = arena.FindObjectOfType<game::PlayerController>(true);
    ASSERT_NE(hero, nullptr);
    hero->Spare();
    float left = 1e9f, right = -1e9f, low = 1e9f, high = -1e9f;
    bool attacked = false;
    while (game.Now() < 30) {
        game.engine->RunFrame();
        const engine::Vec3 p = boss->GetTransform().Position();
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        low = std::min(low, p.y);
        high = std::max(high, p.y);
        attacked = attacked || boss->isSpecial;
    }
    EXPECT_TRUE(attacked);
    EXPECT_GT(left, 4.5f);
    EXPECT_LT(right, 19.5f);
    EXPECT_GT(low, 1.9f);
    EXPECT_LT(high + boss->myCollider->size.y, 10.1f) << "the ceiling's underside is at y 10";
}
