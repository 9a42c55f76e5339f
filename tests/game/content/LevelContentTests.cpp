/*
 * Loads levels 1 to 45 one at a time in a headless engine and checks what each has placed in it:
 * collectibles, bricks, enemies and question blocks. The fixture loads the level named by the test
 * parameter and keeps its scene for the test body, which only searches that scene and runs no
 * frames. The levels are listed in three groups, one per world, that share the same test body.
 */
#include "TempFolder.hpp"
#include "engine/app/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "game/GameComponents.hpp"
#include "game/blocks/BrickController.hpp"
#include "game/blocks/CoinItemController.hpp"
#include "game/blocks/QuestionController.hpp"
#include "game/blocks/StarItemController.hpp"
#include "game/enemies/MushroomController.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// A question block releases the boot, the magnet or a heart only under these exact object names; the
// importer renames a second object of the same name, and that block would quietly give coins.
constexpr const char* SpecialBlocks[] = {"DestroyQuestion_Boot", "DestroyQuestion_Magnet",
                                         "DestroyQuestion_Heart"};

// The parameter is the scene name. Each level gets its own fixture, and with it its own engine and
// data folder, so one level's result cannot affect another's.
class ShippedLevel : public ::testing::TestWithParam<std::string> {
protected:
    // The fatal assertions matter here: if loading reports problems or leaves no active scene, the
    // test body is skipped and does not use a null scene.
    void SetUp() override {
        engine::EngineOptions options;
        options.headless = true;
        options.dataDir = dataDir;
        options.registerComponents = game::RegisterGameComponents;
        engine = std::make_unique<engine::Engine>(options);
        auto problems = engine->LoadScene(GetParam());
        ASSERT_TRUE(problems.empty()) << problems.front();
        scene = engine->ActiveScene();
        ASSERT_NE(scene, nullptr);
    }
    // The engine goes first, while the folder it was given still exists. The scene pointer is not
    // owning and must not be used after this.
    void TearDown() override { engine.reset(); }

    // Members are initialised in the order they are declared, so the folder has to stay above
    // dataDir, which takes its path. The level name in the folder's name keeps the levels apart.
    TempFolder folder{"content-" + GetParam()};
    std::filesystem::path dataDir = folder.Path();
    std::unique_ptr<engine::Engine> engine;
    engine::Scene* scene = nullptr;
};

// Stars must number exactly three, while coins, bricks and mushrooms need at least one. Question
// blocks are checked in both directions: no renamed copy of a special block, and each special name
// present.
TEST_P(ShippedLevel, HoldsEveryKindOfCollectibleBlockAndEnemy) {
    EXPECT_EQ(scene->FindObjectsOfType<game::StarItemController>(true).size(), 3u) << "three stars";
    EXPECT_FALSE(scene->FindObjectsOfType<game::CoinItemController>(true).empty()) << "coins";
    EXPECT_FALSE(scene->FindObjectsOfType<game::BrickController>(true).empty()) << "bricks";
    EXPECT_FALSE(scene->FindObjectsOfType<game::MushroomController>(true).empty()) << "a mushroom";

    bool plainBlock = false;
    for (const game::QuestionController* block : scene->FindObjectsOfType<game::QuestionController>(true)) {
        const std::string& name = block->Object().Name();
        bool special = false;
        for (const char* wanted : SpecialBlocks) {
            special = special || name == wanted;
            // Searching backwards from position 0 can only match at the start, so this is a prefix
            // test. "DestroyQuestion_Boot #2" gives 0 and fails, while the exact name gives npos
            // and passes. Such a copy is not equal to the special name either, so the loop counts
            // it as a plain block and only this check reports it.
            EXPECT_NE(name.rfind(std::string(wanted) + " #", 0), 0u)
                << GetParam() << ": a second " << wanted << " block, renamed '" << name << "'";
        }
        plainBlock = plainBlock || !special;
    }
    EXPECT_TRUE(plainBlock) << GetParam() << ": a question block with a coin or a bullet pack";
    for (const char* wanted : SpecialBlocks) {
        const engine::GameObject* block = scene->Find(wanted, true);
        // The name alone is not enough: an object that has it but carries no question component
        // fails too.
        EXPECT_TRUE(block && block->GetComponent<game::QuestionController>())
            << GetParam() << " has no question block named " << wanted;
    }
}

INSTANTIATE_TEST_SUITE_P(FirstLevels, ShippedLevel,
                         ::testing::Values("Level1", "Level2", "Level3", "Level4", "Level5", "Level6",
                                           "Level7", "Level8", "Level9", "Level10", "Level11", "Level12",
                                           "Level13", "Level14", "Level15"),
                         [](const auto& param) { return param.param; });

// World 2, the desert world.
INSTANTIATE_TEST_SUITE_P(DesertLevels, ShippedLevel,
                         ::testing::Values("Level16", "Level17", "Level18", "Level19", "Level20", "Level21",
                                           "Level22", "Level23", "Level24", "Level25", "Level26", "Level27",
                                           "Level28", "Level29", "Level30"),
                         [](const auto& param) { return param.param; });

// World 3, the snow world.
INSTANTIATE_TEST_SUITE_P(SnowLevels, ShippedLevel,
                         ::testing::Values("Level31", "Level32", "Level33", "Level34", "Level35", "Level36",
                                           "Level37", "Level38", "Level39", "Level40", "Level41", "Level42",
                                           "Level43", "Level44", "Level45"),
                         [](const auto& param) { return param.param; });

} // namespace
