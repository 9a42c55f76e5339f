#include "../HeadlessGame.hpp"

#include "engine/core/Scene.hpp"
#include "engine/input/Input.hpp"
#include "engine/store/ProgressStore.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/rules/GameFacts.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Command = engine::UiFocus::Command;

std::string NameOf(const engine::UiButton* b) {
    return b ? b->Object().Name() + "@" +
                   std::to_string(static_cast<int>(b->Object().GetTransform().Position().x))
             : "";
}

// Every button the arrows can reach from `start` on the screen as it is.
std::set<const engine::UiButton*> Reachable(const std::vector<engine::UiFocus::Target>& targets,
                                            const engine::UiButton* start) {
    std::set<const engine::UiButton*> seen{start};
    std::vector<const engine::UiButton*> todo{start};
    while (!todo.empty()) {
        const engine::UiButton* at = todo.back();
        todo.pop_back();
        for (const auto& t : targets) {
            if (t.button != at) {
                continue;
            }
            for (Command c : {Command::Left, Command::Right, Command::Up, Command::Down}) {
                const engine::UiButton* next = engine::UiFocus::Neighbour(t, c, targets);
                if (next && seen.insert(next).second) {
                    todo.push_back(next);
                }
            }
        }
    }
    return seen;
}

struct MapCase {
    const char* name;
    int world;
    int levelsOpen; // levels 1 … this unlocked
};
class MapFocus : public ::testing::TestWithParam<MapCase> {};

TEST_P(MapFocus, EveryButtonReachesEveryOtherWithTheArrows) {
    HeadlessGame game("mapfocus", 1);
    game.engine->Store().SetInt(game::GameFacts::WorldKey, GetParam().world);
    for (int level = 2; level <= GetParam().levelsOpen; ++level) {
        game.engine->Store().SetInt("Level" + std::to_string(level), 1);
    }
    ASSERT_TRUE(game.engine->LoadScene("LevelManager").empty());
    game.Frames(3);
    std::vector<engine::UiFocus::Target> targets = game.engine->Ui()->FocusTargets();
    ASSERT_GE(targets.size(), 7u);
    for (const auto& from : targets) {
        std::set<const engine::UiButton*> reached = Reachable(targets, from.button);
        for (const auto& to : targets) {
            EXPECT_TRUE(reached.contains(to.button))
                << NameOf(from.button) << " cannot reach " << NameOf(to.button);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Progress, MapFocus,
                         ::testing::Values(MapCase{"FreshStart", 1, 1}, MapCase{"MidWorldOne", 1, 7},
                                           MapCase{"WorldTwoStart", 2, 16}, MapCase{"WorldTwo", 2, 20},
                                           MapCase{"WorldThreeStart", 3, 31},
                                           MapCase{"WorldThreeAllOpen", 3, 47}),
                         [](const auto& p) { return std::string(p.param.name); });

// Enter on the world arrow in World 2 shows World 3, where that arrow hides: the focus must not
// fall to Home (where the next Enter would leave the map) but stay near where it was.
TEST(MapFocusMoves, TheHiddenWorldArrowHandsTheFocusToItsNeighbour) {
    HeadlessGame game("mapfocus-arrow", 1);
    game.engine->Store().SetInt(game::GameFacts::WorldKey, 2);
    for (int level = 2; level <= 31; ++level) {
        game.engine->Store().SetInt("Level" + std::to_string(level), 1);
    }
    ASSERT_TRUE(game.engine->LoadScene("LevelManager").empty());
    game.Frames(3);
    engine::Input& input = game.engine->GetInput();
    auto key = [&](engine::Control c) {
        input.SetControl(c, true);
        game.Frames(1);
        input.SetControl(c, false);
        game.Frames(1);
    };
    auto focused = [&] {
        const engine::UiButton* b = game.engine->Ui()->Focus().Focused();
        return b ? b->Object().Name() : std::string();
    };
    key(engine::Control::KeyRight); // shows the focus
    for (int i = 0; i < 12 && focused() != "Next World"; ++i) {
        key(engine::Control::KeyRight);
    }
    ASSERT_EQ(focused(), "Next World");
    key(engine::Control::KeyEnter);
    game.Frames(2);
    EXPECT_EQ(game.engine->Store().GetInt(game::GameFacts::WorldKey, 0), 3);
    EXPECT_NE(focused(), "Home Button");
    EXPECT_NE(focused(), "");
    const engine::UiButton* b = game.engine->Ui()->Focus().Focused();
    for (const auto& t : game.engine->Ui()->FocusTargets()) {
        if (t.button == b) {
            EXPECT_GT(t.rect.Center().x, 900) << focused() << " is not near the arrow";
        }
    }
    key(engine::Control::KeyEnter);
    game.Frames(30);
    EXPECT_NE(game.engine->ActiveScene()->Name(), "Home") << "a second Enter does not leave for Home";
}

} // namespace
