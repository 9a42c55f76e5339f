/*
 * Builds the level's rig from its template without running a level, then walks each of three menus
 * from its root and checks the font of every text below it. Each menu is its own test case.
 */
#include "game/HeadlessGame.hpp"

#include "engine/core/Scene.hpp"
#include "engine/scenes/SceneLoader.hpp"
#include "engine/ui/UiText.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class MenuFonts : public ::testing::TestWithParam<const char*> {};

// A menu's title, level name and message are set in one face, as the player reads them together.
TEST_P(MenuFonts, EveryTextOfTheMenuIsSetInTheTitleFace) {
    HeadlessGame game("menu-fonts", 1);
    engine::Scene& scene = game.engine->NewScene("level1");
    std::vector<std::string> problems;
    engine::GameObject* rig = game.engine->Loader().BuildTemplate(scene, "LevelRig", problems);
    // The comma-free streaming of front() is evaluated only on failure, when the list has an
    // entry.
    ASSERT_TRUE(problems.empty()) << problems.front();
    engine::GameObject* menu = rig->FindChild(std::string("Menus/") + GetParam());
    ASSERT_NE(menu, nullptr);

    int texts = 0;
    // A std::function, because the lambda has to call itself for the children.
    std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& o) {
        if (const auto* text = o.GetComponent<engine::UiText>()) {
            ++texts;
            EXPECT_EQ(text->font, "title") << o.Name() << " \"" << text->text << "\"";
        }
        for (engine::Transform* child : o.GetTransform().Children()) {
            walk(child->Object());
        }
    };
    walk(*menu);
    // Without this count, a menu in which the walk found no text would pass.
    EXPECT_GE(texts, 2) << "a title and the level's name at least";
}

INSTANTIATE_TEST_SUITE_P(LevelMenus, MenuFonts,
                         ::testing::Values("Pause Menu", "Game Over Menu", "Victory Menu"),
                         [](const auto& param) {
                             // Spaces are not allowed in test names, so "Game Over Menu" becomes
                             // "GameOverMenu".
                             std::string name = param.param;
                             std::erase(name, ' ');
                             return name;
                         });

} // namespace
