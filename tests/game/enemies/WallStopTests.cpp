#include "GroundEnemyKit.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/physics/ChainCollider.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// The level check and the invisible stop: on a wall's face it is accepted, in open air (where the
// hero would meet a wall he cannot see) it is refused and the visible post is named instead.

namespace {

// A block of terrain 2 high from x = 5 to 8 on the kit's floor, outlined as a level's tiles are.
void AddBlock(GroundEnemyKit& k) {
    engine::GameObject& block = k.scene->CreateObject("Terrain block");
    block.SetTag("wall");
    block.SetLayer(GroundEnemyKit::GroundLayer);
    auto* chain = block.AddComponent<engine::ChainCollider>();
    chain->points = {{5, 0}, {8, 0}, {8, 2}, {5, 2}};
    chain->loop = true;
}

} // namespace

struct StopCase {
    const char* name;
    std::function<void(GroundEnemyKit&)> place;
    bool refused;
};
void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class WallStopPlacement : public ::testing::TestWithParam<StopCase> {};

TEST_P(WallStopPlacement, AcceptsOnlyAStopOnAWallsFace) {
    const StopCase c = GetParam();
    GroundEnemyKit kit(false);
    c.place(kit);
    std::vector<std::string> problems;
    engine::PlacementCheck("Level7.tmj", problems).Run(*kit.scene);
    if (!c.refused) {
        EXPECT_TRUE(problems.empty()) << problems.front();
        return;
    }
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Level7.tmj: object 'EnemyStop(Clone)': field 'x': "), std::string::npos)
        << problems[0];
    EXPECT_NE(problems[0].find("open air"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("\"StopPost\""), std::string::npos) << problems[0];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WallStopPlacement,
    ::testing::Values(
        StopCase{"halfInsideTheLeftFace",
                 [](GroundEnemyKit& k) {
                     AddBlock(k);
                     k.Place("EnemyStop", {5, 0.5f});
                 },
                 false},
        StopCase{"halfInsideTheRightFace",
                 [](GroundEnemyKit& k) {
                     AddBlock(k);
                     k.Place("EnemyStop", {8, 0.5f});
                 },
                 false},
        StopCase{"flushAgainstTheFace",
                 [](GroundEnemyKit& k) {
                     AddBlock(k);
                     k.AddStop(5, true, "EnemyStop");
                 },
                 false},
        StopCase{"againstAnotherWallTaggedBox",
                 [](GroundEnemyKit& k) {
                     k.AddBox("Gate", "wall", {0, 1}, {1, 2}, false);
                     k.AddStop(0.5f, false, "EnemyStop");
                 },
                 false},
        StopCase{"onTheOpenFloor", [](GroundEnemyKit& k) { k.AddStop(0, true, "EnemyStop"); }, true},
        // The floor meets the stop's bottom only, the block's top only the bottom of a stop set on it.
        StopCase{"onTopOfTheBlock",
                 [](GroundEnemyKit& k) {
                     AddBlock(k);
                     k.Place("EnemyStop", {6.5f, 2.5f});
                 },
                 true},
        StopCase{"nearButClearOfTheFace",
                 [](GroundEnemyKit& k) {
                     AddBlock(k);
                     k.AddStop(4.9f, true, "EnemyStop");
                 },
                 true},
        StopCase{"besideATriggerTaggedWall",
                 [](GroundEnemyKit& k) {
                     k.AddBox("Zone", "wall", {0, 1}, {1, 2}, true);
                     k.AddStop(0.5f, false, "EnemyStop");
                 },
                 true},
        StopCase{"visiblePostOnTheOpenFloor", [](GroundEnemyKit& k) { k.AddStop(0, true); }, false}),
    [](const auto& p) { return std::string(p.param.name); });
