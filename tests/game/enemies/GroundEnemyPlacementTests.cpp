/*
 * Puts ground enemies into a scene, runs the engine's placement check over it and compares the
 * problems it reports with what the case expects. One suite covers how an enemy itself is set up,
 * the other whether a checkpoint stands where an enemy goes; a single test covers a scene with no
 * hero. Each parameterised case carries a function that fills a fresh kit, so cases share no
 * state. No frame is run here: the check judges the scene as it was placed.
 */
#include "GroundEnemyKit.hpp"

#include "engine/core/PlacementCheck.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// Returns the problems by value, so a caller can keep them after the checker is gone. The level
// name given here must match the one the tests look for in the messages.
std::vector<std::string> Check(const engine::Scene& scene) {
    std::vector<std::string> problems;
    engine::PlacementCheck("Level7.tmj", problems).Run(scene);
    return problems;
}

} // namespace

// The function takes the kit by reference and is called after the test has built it, so the case
// table itself holds no scene objects.
struct PlacementCase {
    const char* name;
    std::function<void(GroundEnemyKit&)> place;
    const char* expected; // part of the one problem reported; empty for none
};
void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class GroundEnemyPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(GroundEnemyPlacement, ReportsWhatMakesItUnusable) {
    const PlacementCase c = GetParam();
    // The scene is built anew for each case, since a leftover enemy would add its own problems to
    // the count.
    GroundEnemyKit kit(false);
    c.place(kit);
    const auto problems = Check(*kit.scene);
    if (std::string(c.expected).empty()) {
        // The streamed text is evaluated when the expectation fails, so front() is reached only
        // with at least one problem in the list.
        EXPECT_TRUE(problems.empty()) << problems.front();
        return;
    }
    // A faulty case must break exactly one rule: a second message fails it even if the expected
    // one is there. The fatal assert also guards the index below.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Level7.tmj: object '"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroundEnemyPlacement,
    ::testing::Values(
        PlacementCase{"eachKindWellPlaced",
                      [](GroundEnemyKit& k) {
                          // These enemies stand in one level together, so the case also shows that
                          // none of them draws a complaint about another.
                          k.AddBlueMushroom(0, -2, 2);
                          k.AddRoller(4);
                          k.AddMudWalker(8, 7, 9);
                          k.AddCrawler({3, 1}, 2, 5, 1, 3);    // bottom edge
                          // At (5, 3) both coordinates are at their maximum, so the start lies on
                          // two edges at once and must still be accepted.
                          k.AddCrawler({5, 3}, 2, 5, 1, 3);    // a corner
                          k.AddCrawler({2, 2.5f}, 2, 5, 1, 3); // left edge
                      },
                      ""},
        PlacementCase{
            "crawlerInsideItsRectangle",
            [](GroundEnemyKit& k) {
                // x = 3 lies strictly between 2 and 5, and y = 2 strictly between 1 and 3, so the
                // start touches none of the four edges.
                k.AddCrawler({3, 2}, 2, 5, 1, 3);
            },
            "field 'minX': the crawler starts at (3.000000, 2.000000), off the edge of its rectangle"},
        PlacementCase{"crawlerOnTheEdgeLineOutsideIt",
                      [](GroundEnemyKit& k) {
                          // y = 1 matches the bottom edge, but x = 6 is past its end at 5.
                          // Comparing one coordinate alone would wrongly accept it.
                          k.AddCrawler({6, 1}, 2, 5, 1, 3);
                      },
                      "off the edge"},
        PlacementCase{"crawlerWithAFlatRectangle",
                      [](GroundEnemyKit& k) {
                          // The start is on the line y = 1, so its position is no second problem;
                          // the flat height range is the one fault.
                          k.AddCrawler({3, 1}, 2, 5, 1, 1);
                      },
                      "field 'minY': the range"},
        PlacementCase{"walkerWithAnEmptyRange", [](GroundEnemyKit& k) { k.AddMudWalker(2, 2, 2); },
                      "field 'minX': the range"},
        PlacementCase{"blueMushroomWithCrossedBounds", [](GroundEnemyKit& k) { k.AddBlueMushroom(0, 1, -1); },
                      "never walks"},
        PlacementCase{"mudWithASolidCollider",
                      [](GroundEnemyKit& k) {
                          k.AddMudWalker(0, -1, 1).GetComponent<engine::BoxCollider>()->SetTrigger(false);
                      },
                      "must be a trigger"},
        PlacementCase{"rollerSittingOnTheFloor", [](GroundEnemyKit& k) { k.AddRoller(0, 0.45f); },
                      "starts touching the wall-tagged 'Terrain', so it turns at once"},
        PlacementCase{"rollerAgainstAStop",
                      [](GroundEnemyKit& k) {
                          k.AddRoller(0);
                          // The face at -0.45 is nearer than the half unit the roller's centre
                          // rides above the floor, so the two overlap slightly from the start.
                          k.AddStop(-0.45f, true);
                      },
                      "starts touching the wall-tagged 'StopPost(Clone)'"},
        PlacementCase{"rollerBlindToEveryLayer", [](GroundEnemyKit& k) { k.AddRoller(0).playerLayer = 0; },
                      "field 'playerLayer'"}),
    [](const auto& p) { return std::string(p.param.name); });

// Every kind finds the hero when it starts: a scene without one is reported for each enemy.
TEST(GroundEnemyPlacement, ASceneWithoutAHeroIsReportedForEachEnemy) {
    GroundEnemyKit kit(false);
    // The kit's own scene has a hero, so the enemies go into a second scene that shares the
    // engine's context.
    engine::Scene empty(kit.engine->Context(), "Level7");
    for (const char* kind : {"BlueMushroom", "Roller", "MudMonster", "MudCrawler"}) {
        std::vector<std::string> problems;
        ASSERT_NE(kit.engine->Loader().BuildTemplate(empty, kind, problems), nullptr) << kind;
    }
    int noHero = 0;
    for (const auto& p : Check(empty)) {
        // Counts just the messages about the hero; other complaints about these unadjusted
        // templates do not affect the result.
        noHero += p.find("the scene has no hero") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(noHero, 4);
}

struct ReachCase {
    const char* name;
    std::function<void(GroundEnemyKit&)> place;
    engine::Vec2 post; // a checkpoint's feet (its box is 1 wide, 2.5 high)
    bool refused;
};
void PrintTo(const ReachCase& c, std::ostream* os) {
    *os << c.name;
}

class GroundEnemyReach : public ::testing::TestWithParam<ReachCase> {};

// Each kind states where it goes, so the level check keeps respawn posts out of its way.
TEST_P(GroundEnemyReach, CheckpointsStandClearOfWhereItGoes) {
    const ReachCase c = GetParam();
    GroundEnemyKit kit(false);
    c.place(kit);
    // Copies are named after their template with "(Clone)" added, so the post is renamed to match
    // the name the message is searched for.
    kit.Place("Checkpoint", c.post).SetName("Checkpoint");
    const auto problems = Check(*kit.scene);
    if (!c.refused) {
        EXPECT_TRUE(problems.empty()) << problems.front();
        return;
    }
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("object 'Checkpoint': stands inside the reach of enemy"), std::string::npos)
        << problems[0];
}

namespace {
void BlueWalk(GroundEnemyKit& k) {
    // A post at 6.5 covers 6 to 7 and is refused; one at 7.9 begins at 7.4, just 0.05 clear.
    k.AddBlueMushroom(4, 2, 7); // body 0.7 wide: x 1.65 to 7.35
}
void MudWalk(GroundEnemyKit& k) {
    // The wider body makes the difference: the post at 7.9, beginning at 7.4, is now refused, and
    // 8.0, beginning at 7.5, is clear.
    k.AddMudWalker(4, 2, 7); // body 0.9 wide: x 1.55 to 7.45
}
void CrawlBlock(GroundEnemyKit& k) {
    // The reach is x 1.25 to 6.75 and y 2.25 to 5.75. A post at (4, 0) is 2.5 high and so pokes
    // into it from below, while one at 7.3 begins at 6.8 and is clear.
    k.AddCrawler({4, 3}, 2, 6, 3, 5); // round a block 2..6 x 3..5, its body reaching out 0.75
}
void RollLane(GroundEnemyKit& k) {
    // The roller has no bounds of its own; the stops' faces at 1 and 9 end its lane. A post at 8.4
    // is inside it, and one at 9.6, beginning at 9.1, is beyond.
    k.AddRoller(4);
    k.AddStop(1, true);
    k.AddStop(9, false);
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Kinds, GroundEnemyReach,
                         ::testing::Values(ReachCase{"blueMushroomMidWalk", BlueWalk, {6.5f, 0}, true},
                                           ReachCase{"blueMushroomPastItsBound", BlueWalk, {7.9f, 0}, false},
                                           ReachCase{"mudWalkerAtItsBound", MudWalk, {7.9f, 0}, true},
                                           ReachCase{"mudWalkerPastItsBound", MudWalk, {8.0f, 0}, false},
                                           ReachCase{"onTheCrawlersBlock", CrawlBlock, {5.5f, 5}, true},
                                           ReachCase{"underTheCrawlersBlock", CrawlBlock, {4, 0}, true},
                                           ReachCase{
                                               "beside the crawler's block", CrawlBlock, {7.3f, 3}, false},
                                           ReachCase{"inTheRollersLane", RollLane, {8.4f, 0}, true},
                                           ReachCase{"pastTheRollersStop", RollLane, {9.6f, 0}, false}),
                         [](const auto& p) {
                             std::string name = p.param.name;
                             // GoogleTest allows no spaces or apostrophes in a parameter name, so
                             // they are stripped: "beside the crawler's block" becomes
                             // "besidethecrawlersblock".
                             std::erase_if(name, [](char ch) { return ch == ' ' || ch == '\''; });
                             return name;
                         });
