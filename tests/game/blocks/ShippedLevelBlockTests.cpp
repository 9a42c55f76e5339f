/*
 * Loads each level found in the source assets into a headless engine of its own and checks the
 * fragments its blocks have put out. The names come from the directory itself, so a newly added
 * level is covered without editing the test. Block positions are gathered first, then the holder's
 * children are compared with them by number, place and gravity. A failed ASSERT ends the whole
 * test, so later levels do not run.
 */
#include "TempFolder.hpp"
#include "engine/app/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/GameComponents.hpp"
#include "game/blocks/BrickController.hpp"
#include "game/blocks/QuestionController.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ShippedLevels() {
    std::vector<std::string> names;
    const auto dir = engine::EngineOptions::SourceAssets() / "levels";
    // A missing directory gives an empty list instead of an exception, and the test then fails on
    // its first assertion.
    if (std::filesystem::is_directory(dir)) {
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.path().extension() == ".tmj") {
                // LoadScene takes the name without its extension: "LevelBoss1.tmj" becomes
                // "LevelBoss1".
                names.push_back(entry.path().stem().string());
            }
        }
    }
    // Directory order is unspecified; sorting keeps the run order repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// A level's blocks copy their fragments under the scene object "ChildQuestions" when it starts, so
// every shipped level must hold one; the fragments wait there, still, at their block's place.
TEST(ShippedLevelBlocks, FragmentsWaitUnderChildQuestionsAtTheirBlocks) {
    const auto levels = ShippedLevels();
    ASSERT_FALSE(levels.empty());
    for (const std::string& level : levels) {
        SCOPED_TRACE(level);
        // Declared before the engine, so the data folder outlives it.
        TempFolder folder("blocks-" + level);
        const auto& dataDir = folder.Path();
        {
            engine::EngineOptions options;
            options.headless = true;
            options.dataDir = dataDir;
            options.registerComponents = game::RegisterGameComponents;
            engine::Engine engine(options);
            engine.Context().log.SetEchoLevel(engine::Log::Level::Error);
            auto problems = engine.LoadScene(level);
            ASSERT_TRUE(problems.empty()) << problems.front();
            engine.RunFrames(2);
            engine::Scene* scene = engine.ActiveScene();
            ASSERT_NE(scene, nullptr);

            std::vector<engine::Vec3> blocks;
            for (auto* brick : scene->FindObjectsOfType<game::BrickController>()) {
                blocks.push_back(brick->GetTransform().Position());
            }
            for (auto* question : scene->FindObjectsOfType<game::QuestionController>()) {
                blocks.push_back(question->GetTransform().Position());
            }
            // A level without blocks needs no holder; the next one starts with a new engine.
            if (blocks.empty()) {
                continue;
            }
            engine::GameObject* holder = scene->Find("ChildQuestions", true);
            ASSERT_NE(holder, nullptr) << "no object named ChildQuestions";
            const auto& pieces = holder->GetTransform().Children();
            // Four fragments per block: three bricks and two question blocks need 20.
            EXPECT_EQ(pieces.size(), 4 * blocks.size());
            for (engine::Transform* piece : pieces) {
                const engine::Vec3 at = piece->Position();
                EXPECT_TRUE(std::find(blocks.begin(), blocks.end(), at) != blocks.end())
                    << piece->Object().Name() << " waits away from every block";
                auto* body = piece->Object().GetComponent<engine::Rigidbody>();
                ASSERT_NE(body, nullptr) << piece->Object().Name();
                // At zero scale gravity adds no speed, however long the block stays unbroken.
                EXPECT_FLOAT_EQ(body->gravityScale, 0) << piece->Object().Name();
            }
        }
    }
}
