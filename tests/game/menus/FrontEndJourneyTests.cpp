#include "../HeadlessGame.hpp"

#include "engine/core/Scene.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/store/ProgressStore.hpp"
#include "engine/ui/UiButton.hpp"
#include "game/menus/LevelButton.hpp"
#include "game/menus/LevelManager.hpp"
#include "game/rules/GameFacts.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

// A player's first session as one input file: Home, the map, level 1 from its button and played to
// its victory, and back to the map, every menu reached only by pressing its buttons.
TEST(FrontEndJourney, FromHomeThroughLevelOneBackToTheMapWithLevelTwoOpen) {
    auto script = std::make_shared<engine::InputScript>(engine::InputScript::Load(
        std::filesystem::path(FERNHOP_SOURCE_DIR) / "tests/game/menus/inputs/HomeToMapAfterLevelOne.input"));
    for (const auto& entry : script->Entries()) {
        if (entry.frame < 148) {
            EXPECT_FALSE(entry.button.empty())
                << "line " << entry.line << ": the menus are reached by presses only";
        }
    }
    HeadlessGame game("journey", script->seed());
    ASSERT_TRUE(game.engine->LoadScene("Home").empty());
    game.engine->ReplayInput(script);
    bool won = false;
    for (int i = 0; i < script->lastFrame() + 300; ++i) {
        game.Frames(1);
        won = won || game.engine->Store().GetInt("StarLevel1", 0) > 0;
        if (won && game.engine->ActiveScene()->Name() == "LevelManager") {
            break;
        }
    }
    ASSERT_TRUE(won) << "level 1 was not won";
    engine::Scene& map = *game.engine->ActiveScene();
    ASSERT_EQ(map.Name(), "LevelManager");
    game.Frames(2);
    EXPECT_EQ(game.engine->Store().GetInt(game::GameFacts::CurrentLevelKey, 0), 1);
    auto button = [&](int n) {
        return map.Find("Level Button " + std::to_string(n), true)->GetComponent<game::LevelButton>();
    };
    EXPECT_TRUE(button(2)->Object().GetComponent<engine::UiButton>()->interactable) << "level 2 is open";
    EXPECT_FALSE(button(2)->levelLock->ActiveSelf());
    EXPECT_TRUE(button(1)->star1->ActiveSelf() && button(1)->star2->ActiveSelf() &&
                button(1)->star3->ActiveSelf())
        << "level 1's three stars show on its button";
    EXPECT_FALSE(button(3)->Object().GetComponent<engine::UiButton>()->interactable);
}

} // namespace
