#include "Forgiveness.hpp"
#include "DemoJitter.hpp"
#include "DemoPolish.hpp"
#include "ForgivenessFloors.hpp"
#include "Playthrough.hpp"
#include "ToolArgs.hpp"
#include "WorkerPool.hpp"

#include "engine/input/InputScriptError.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

const std::string Head = "fernhop-input 1\nseed 1\n";

// The frames of a shifted demo's entries, in file order, as "frame control down|up" lines.
std::string Body(const std::string& text) {
    return text.substr(text.find('\n', Head.size() - 1) + 1);
}

TEST(DemoJitter, ATapIsOneInputAndALongHoldTwo) {
    route::DemoJitter demo(Head + "0 key.right down\n30 key.up down\n34 key.up up\n200 key.right up\n",
                           "demo");
    ASSERT_EQ(demo.Units().size(), 3u);
    EXPECT_EQ(demo.Units()[0].what, "key.right down");
    EXPECT_EQ(demo.Units()[1].what, "key.up tap (4 frames)");
    EXPECT_EQ(demo.Units()[1].entries.size(), 2u);
    EXPECT_EQ(demo.Units()[2].what, "key.right up");
    // The tap moves as one: still 4 frames long.
    EXPECT_EQ(Body(demo.ShiftedOne(1, -2)),
              "0 key.right down\n28 key.up down\n32 key.up up\n200 key.right up\n");
}

struct ShiftCase {
    const char* name;
    std::string entries;
    std::vector<std::int64_t> offsets;
    std::string expected;
};

void PrintTo(const ShiftCase& c, std::ostream* os) {
    *os << c.name;
}

class DemoJitterShifts : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(DemoJitterShifts, KeepFramesValid) {
    const ShiftCase& c = GetParam();
    // The header stays word for word.
    const std::string header = Head + "level " + std::string(64, 'a') + "   # the level\n";
    route::DemoJitter demo(header + c.entries, "demo");
    const std::string shifted = demo.Shifted(c.offsets);
    EXPECT_EQ(shifted, header + c.expected);
    // Whatever the shift, the result is a valid input file.
    EXPECT_NO_THROW(engine::InputScript::Parse(shifted, "shifted"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DemoJitterShifts,
    ::testing::Values(
        ShiftCase{"NoFrameBeforeZero",
                  "0 key.right down\n2 key.up down\n5 key.up up\n",
                  {-3, -3},
                  "0 key.right down\n0 key.up down\n3 key.up up\n"},
        // A press moved onto the release before it waits a frame after it, and keeps its length.
        ShiftCase{"PressesOfOneKeyKeepTheirOrder",
                  "10 key.up down\n14 key.up up\n16 key.up down\n20 key.up up\n",
                  {2, -3},
                  "12 key.up down\n16 key.up up\n17 key.up down\n21 key.up up\n"},
        // Other keys do not hold each other back: a run and a jump may swap.
        ShiftCase{"DifferentKeysMoveFreely",
                  "10 key.right down\n11 key.up down\n15 key.up up\n",
                  {3, -2},
                  "9 key.up down\n13 key.right down\n13 key.up up\n"},
        ShiftCase{"AHoldsEndsMoveApart",
                  "10 key.right down\n100 key.right up\n",
                  {-3, 3},
                  "7 key.right down\n103 key.right up\n"},
        // A window's frame durations stay as they were.
        ShiftCase{"FrameTimesStay",
                  "10 key.right down\n0 time 16000x20\n",
                  {2},
                  "12 key.right down\n0 time 16000x20\n"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(DemoJitter, OffsetsRepeatForASeedAndStayInRange) {
    route::DemoJitter demo(Head + "0 key.right down\n30 key.up down\n34 key.up up\n200 key.right up\n",
                           "demo");
    std::uint64_t a = 5;
    std::uint64_t b = 5;
    std::vector<std::int64_t> seen;
    for (int i = 0; i < 50; ++i) {
        auto first = demo.RandomOffsets(a, 3);
        EXPECT_EQ(first, demo.RandomOffsets(b, 3));
        seen.insert(seen.end(), first.begin(), first.end());
    }
    EXPECT_EQ(*std::min_element(seen.begin(), seen.end()), -3);
    EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 3);
}

TEST(DemoJitter, AMalformedDemoNamesItsFile) {
    try {
        route::DemoJitter demo(Head + "5 key.up sideways\n", "broken.input");
        FAIL() << "accepted";
    } catch (const engine::InputScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("broken.input"), std::string::npos) << e.what();
    }
}

// The route fixture: a pit to jump at about x 8, a mushroom to jump over after it. Running from frame 0,
// the first jump clears the pit from frame 45 on (a later start of the run needs a later jump); a second
// jump at frame 150 clears the mushroom with frames to spare.
route::LevelSetup Fixture() {
    return {"RouteFixture", std::filesystem::path(ROUTE_FIXTURES) / "RouteFixture.tmj", 1, 1};
}

struct DemoCase {
    const char* name;
    int jump;
    int secondJump;
    double leastFraction;
    double mostFraction;
    std::vector<std::int64_t> criticalFrames; // inputs that lose when moved alone
};

void PrintTo(const DemoCase& c, std::ostream* os) {
    *os << c.name;
}

class Forgiveness : public ::testing::TestWithParam<DemoCase> {};

TEST_P(Forgiveness, MeasuresTheWinFractionAndTheCriticalInputs) {
    const DemoCase& c = GetParam();
    route::Playthrough level(Fixture());
    const std::string demo = Head + "level " + level.LevelHash() + "\n0 key.right down\n" +
                             std::to_string(c.jump) + " key.up down\n" + std::to_string(c.jump + 4) +
                             " key.up up\n" + std::to_string(c.secondJump) + " key.up down\n" +
                             std::to_string(c.secondJump + 4) + " key.up up\n";
    route::ForgivenessOptions options;
    options.copies = 20;
    options.jobs = 2;
    route::StageReport r = route::Forgiveness::Measure(Fixture(), demo, "fixture", options);
    EXPECT_GE(r.demoWonFrame, 0);
    EXPECT_EQ(r.inputs, 3u);
    EXPECT_GE(r.WinFraction(), c.leastFraction);
    EXPECT_LE(r.WinFraction(), c.mostFraction);
    EXPECT_EQ(r.losses.size(), static_cast<std::size_t>(r.copies - r.wins));
    for (const route::Loss& l : r.losses) {
        EXPECT_NE(l.kind, "stuck") << "a copy that misses the jump falls";
        EXPECT_NEAR(l.x, 12, 3) << "in the pit";
    }
    std::vector<std::int64_t> critical;
    for (const route::CriticalInput& ci : r.critical) {
        critical.push_back(ci.frame);
    }
    EXPECT_EQ(critical, c.criticalFrames);

    // The same seed plays the same copies; the report survives its trip between processes.
    route::StageReport again =
        route::StageReport::Decode(route::Forgiveness::Measure(Fixture(), demo, "fixture", options).Encode());
    EXPECT_EQ(again.wins, r.wins);
    EXPECT_EQ(again.critical.size(), r.critical.size());
    ASSERT_EQ(again.losses.size(), r.losses.size());
    for (std::size_t i = 0; i < r.losses.size(); ++i) {
        EXPECT_EQ(again.losses[i].frame, r.losses[i].frame);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixture, Forgiveness,
                         ::testing::Values(DemoCase{"WithSlack", 56, 150, 1.0, 1.0, {}},
                                           // Jumps on the first frame that clears the pit: any earlier loses,
                                           // and so does a later start of the run.
                                           DemoCase{"OnlyFromItsExactFrame", 45, 150, 0.2, 0.8, {0, 45}}),
                         [](const auto& param) { return std::string(param.param.name); });

route::StageReport Stage(int number, double fraction) {
    route::StageReport r;
    r.scene = number < 0 ? "LevelBoss" + std::to_string(-number) : "Level" + std::to_string(number);
    r.number = number;
    r.copies = 100;
    r.wins = static_cast<int>(fraction * 100 + 0.5);
    return r;
}

struct FloorCase {
    const char* name;
    std::vector<std::pair<int, double>> stages; // level number, win fraction
    std::vector<std::string> failuresContaining;
};

void PrintTo(const FloorCase& c, std::ostream* os) {
    *os << c.name;
}

class Floors : public ::testing::TestWithParam<FloorCase> {};

TEST_P(Floors, FailOnlyWhereTheyAreNotMet) {
    const FloorCase& c = GetParam();
    std::vector<route::StageReport> stages;
    for (auto [number, fraction] : c.stages) {
        stages.push_back(Stage(number, fraction));
    }
    auto failures = route::ForgivenessFloors::Check(stages, route::ForgivenessFloors::Shipped());
    ASSERT_EQ(failures.size(), c.failuresContaining.size()) << ::testing::PrintToString(failures);
    for (std::size_t i = 0; i < failures.size(); ++i) {
        EXPECT_NE(failures[i].find(c.failuresContaining[i]), std::string::npos) << failures[i];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Floors,
    ::testing::Values(
        FloorCase{"AFallingCurveHolds", {{1, 1.0}, {2, 0.9}, {3, 0.85}, {4, 0.8}, {-1, 0.5}}, {}},
        FloorCase{"AWorldsMedianBelowItsFloor", {{16, 0.7}, {17, 0.5}, {18, 0.5}}, {"world 2: the median"}},
        FloorCase{"OneStageTooHard", {{31, 0.9}, {32, 0.8}, {33, 0.15}}, {"Level33 wins 0.15"}},
        FloorCase{"ABossBelowItsFloor", {{-2, 0.4}}, {"LevelBoss2 wins 0.40 of its copies, below the boss"}},
        // Within the tolerance a curve may wobble; past it the later half must not be easier.
        FloorCase{"ASmallWobbleHolds", {{1, 0.9}, {2, 0.85}, {3, 0.88}, {4, 0.9}}, {}},
        FloorCase{"ARisingCurve", {{1, 0.8}, {2, 0.8}, {3, 0.9}, {4, 1.0}}, {"world 1: its later levels"}}),
    [](const auto& param) { return std::string(param.param.name); });

struct WindowCase {
    const char* name;
    std::vector<bool> wins; // shifts -3..+3
    int middle;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.name;
}

class PolishWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(PolishWindow, IsTheMiddleOfTheWinningRunAroundTheWrittenFrame) {
    EXPECT_EQ(route::DemoPolish::MiddleOfWindow(GetParam().wins, 3), GetParam().middle);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PolishWindow,
    ::testing::Values(WindowCase{"OnItsLeftEdge", {false, false, false, true, true, true, true}, 1},
                      WindowCase{"OnItsRightEdge", {true, true, true, true, false, false, false}, -1},
                      WindowCase{"Centred", {false, true, true, true, true, true, false}, 0},
                      WindowCase{"OneFrameWide", {true, true, false, true, false, true, true}, 0},
                      // Wins beyond a loss are another window: a press cannot jump over the loss.
                      WindowCase{
                          "ALaterWindowIsNotJoined", {false, false, false, true, false, true, true}, 0},
                      WindowCase{"WinsEverywhere", {true, true, true, true, true, true, true}, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(DemoPolish, MovesAPressOffTheEdgeOfItsWindowAndNeverScoresWorse) {
    const route::LevelSetup setup = Fixture();
    route::WorkerPool workers(setup, 2);
    route::Playthrough level(setup);
    // The first jump on the first frame that clears the pit: a person's early press falls.
    const std::string demo =
        Head + "level " + level.LevelHash() +
        "\n0 key.right down\n45 key.up down\n49 key.up up\n150 key.up down\n154 key.up up\n";
    route::PolishOptions options;
    options.copies = 10;
    const route::PolishResult r = route::DemoPolish::Polish(setup, demo, "fixture", options, workers);
    EXPECT_GE(r.winsAfter, r.winsBefore);
    EXPECT_LT(r.winsBefore, r.scoringCopies);
    EXPECT_GT(r.winsAfter, r.winsBefore) << "a later jump leaves room either way";
    route::DemoJitter polished(r.text, "polished");
    ASSERT_EQ(polished.Units().size(), 3u);
    EXPECT_GT(polished.Units()[1].frame, 45);
    EXPECT_EQ(r.text.rfind(Head + "level " + level.LevelHash() + "\n", 0), 0u) << "the header stays";

    const std::string losing = Head + "level " + level.LevelHash() + "\n0 key.right down\n";
    EXPECT_THROW(route::DemoPolish::Polish(setup, losing, "fixture", options, workers), std::runtime_error);
}

TEST(ToolArgs, ALevelsNumberComesFromItsNameAndABossIsNegative) {
    EXPECT_EQ(route::ToolArgs::LevelNumberOf("Level7"), 7);
    EXPECT_EQ(route::ToolArgs::LevelNumberOf("LevelBoss3"), -3);
    EXPECT_EQ(route::ToolArgs::LevelNumberOf("levelboss2"), -2);
    EXPECT_EQ(route::ToolArgs::LevelNumberOf("RouteFixture"), std::nullopt);
    EXPECT_EQ(route::ToolArgs::LevelNumberOf("Level99999999999"), std::nullopt) << "too large for an int";
    int n = 0;
    EXPECT_TRUE(route::ToolArgs::ParseNumber("12", n));
    EXPECT_EQ(n, 12);
    EXPECT_FALSE(route::ToolArgs::ParseNumber("12x", n));
}

} // namespace
