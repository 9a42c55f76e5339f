/*
 * Builds an enemy and a post from their shipped templates in a new scene and checks whether
 * PlacementCheck reports the post for standing where the enemy can reach. The parameter moves and
 * names the post while the enemy and its walk stay the same, so the verdict depends on those two
 * values alone. Template building and the check write to one list of problems, which therefore has
 * to be empty before the check runs.
 */
#include "game/HeadlessGame.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "engine/scenes/SceneLoader.hpp"
#include "game/enemies/MushroomController.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// A post of the shipped "Checkpoint" template placed beside a shipped "Mushroom" standing at
// (24, 3) that walks x 21.5 to 28.5 (its body is 0.7 wide and high).
struct PostCase {
    const char* name;
    // Part of what decides the verdict: at the same spot inside the walk, "Checkpoint" is refused
    // and "Target" is accepted.
    const char* postName;
    engine::Vec2 at;
    bool refused;
};

// GoogleTest finds this overload through the type's namespace and uses it to print the parameter
// in its messages.
void PrintTo(const PostCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckpointPlacement : public ::testing::TestWithParam<PostCase> {};

TEST_P(CheckpointPlacement, ARespawnPostMustStandClearOfEveryEnemysReach) {
    const PostCase& c = GetParam();
    HeadlessGame game("checkpoint-placement", 3);
    engine::Scene& scene = game.engine->NewScene("level9");
    std::vector<std::string> problems;
    engine::GameObject* enemy = game.engine->Loader().BuildTemplate(scene, "Mushroom", problems);
    engine::GameObject* post = game.engine->Loader().BuildTemplate(scene, "Checkpoint", problems);
    // The streamed part is evaluated only when the assertion fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(problems.empty()) << problems.front();
    enemy->SetName("Mushroom");
    enemy->GetTransform().SetPosition(engine::Vec2{24, 3});
    auto* walker = enemy->GetComponent<game::MushroomController>();
    walker->minX = 21.5f;
    walker->maxX = 28.5f;
    post->SetName(c.postName);
    post->GetTransform().SetPosition(c.at);

    engine::PlacementCheck("Level9.tmj", problems).Run(scene);
    if (c.refused) {
        ASSERT_EQ(problems.size(), 1u);
        // rfind from position 0 that returns 0 is a test for a prefix, so the message may go on
        // after these numbers. The reach is the walk widened by half the body: 21.5 - 0.35 = 21.15
        // and 28.5 + 0.35 = 28.85.
        EXPECT_EQ(problems[0].rfind(std::string("Level9.tmj: object '") + c.postName +
                                        "': stands inside the reach of enemy 'Mushroom' (x 21.15 to 28.85",
                                    0),
                  0u)
            << problems[0];
    } else {
        EXPECT_TRUE(problems.empty()) << problems.front();
    }
}

INSTANTIATE_TEST_SUITE_P(Posts, CheckpointPlacement,
                         ::testing::Values(PostCase{"InTheMiddleOfTheWalk", "Checkpoint", {24.5f, 3}, true},
                                           PostCase{
                                               "TouchingTheFarEndByItsWidth", "Checkpoint", {29.2f, 3}, true},
                                           PostCase{"ClearOfTheNearEnd", "Checkpoint", {20.5f, 3}, false},
                                           PostCase{"OnALedgeAboveTheWalk", "Checkpoint", {24.5f, 4}, false},
                                           PostCase{"LevelEndInsideTheWalk", "Target", {24.5f, 3}, false}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
