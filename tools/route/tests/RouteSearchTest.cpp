#include "RouteSearch.hpp"
#include "Playthrough.hpp"
#include "WorkerPool.hpp"

#include "engine/input/Sha256.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A short level: a pit the hero must jump, a star above it only a double jump reaches, and a mushroom
// walking before the level-end post.
route::LevelSetup Fixture() {
    return {"RouteFixture", std::filesystem::path(ROUTE_FIXTURES) / "RouteFixture.tmj", 1, 1};
}

route::SearchOptions Quick() {
    route::SearchOptions options;
    options.beamWidth = 3;
    options.maxFrames = 60 * 15;
    options.jobs = 2;
    return options;
}

std::string Header(route::Playthrough& level) {
    return "fernhop-input 1\nseed 1\nlevel " + level.LevelHash() + "\n";
}

route::Outcome Replay(const std::string& text) {
    route::Playthrough fresh(Fixture());
    route::Playthrough::Run run;
    run.frames = 60 * 20;
    run.stopAtHurt = false;
    return fresh.Play(text, run);
}

TEST(RouteSearch, FindsAnUnhurtWinWithTheStarThatAFreshReplayRepeatsAndARepairKeeps) {
    route::Playthrough level(Fixture());
    route::SearchOptions options = Quick();
    options.needStars = 1;
    route::RouteSearch search(level, options);
    route::SearchResult found = search.Search();

    ASSERT_TRUE(found.won);
    EXPECT_EQ(found.inputText.rfind(Header(level), 0), 0u) << found.inputText;
    EXPECT_EQ(level.LevelHash(), engine::Sha256::HexOfFile(Fixture().file));
    route::Outcome replayed = Replay(found.inputText);
    EXPECT_TRUE(replayed.Won());
    EXPECT_FALSE(replayed.Hurt()) << "hurt at frame " << replayed.hurtFrame;
    EXPECT_EQ(replayed.last.stars, 1);
    // Nothing to mend in a route that wins: a repair would keep all of it.
    EXPECT_GE(search.RepairPoint(found.inputText, 0).frame, found.outcome.wonFrame - 1);
}

TEST(RouteSearch, PassesItsWaypointsInOrderBeforeWinning) {
    route::Playthrough level(Fixture());
    route::SearchOptions options = Quick();
    options.via = {{1.5f, 2}}; // behind the start: the route must turn back first
    route::RouteSearch search(level, options);
    route::SearchResult found = search.Search();

    ASSERT_TRUE(found.won);
    EXPECT_EQ(found.outcome.waypointsPassed, 1);
    EXPECT_NE(found.inputText.find("key.left down"), std::string::npos) << found.inputText;
}

TEST(RouteSearch, RepairKeepsTheEntriesBeforeTheFailureAndWinsFromThere) {
    route::Playthrough level(Fixture());
    route::RouteSearch search(level, Quick());
    // Runs into the pit: the old route of a level that gained a pit.
    const std::string old = Header(level) + "0 key.right down   # run\n30 key.up down\n34 key.up up\n";
    ASSERT_TRUE(Replay(old).Hurt());

    route::Prefix prefix = search.RepairPoint(old, 20);
    EXPECT_GT(prefix.frame, 34);
    EXPECT_LT(prefix.frame, Replay(old).hurtFrame);
    EXPECT_EQ(prefix.lines,
              (std::vector<std::string>{"0 key.right down   # run", "30 key.up down", "34 key.up up"}));
    EXPECT_TRUE(prefix.right);
    EXPECT_FALSE(prefix.up);

    route::SearchResult found = search.Search(prefix);
    ASSERT_TRUE(found.won);
    EXPECT_NE(found.inputText.find("0 key.right down   # run\n30 key.up down\n34 key.up up\n"),
              std::string::npos);
    EXPECT_TRUE(Replay(found.inputText).Won());
}

TEST(RouteSearch, RepairStartsBeforeTheOldInputRunsPastAWaypointItMisses) {
    route::Playthrough level(Fixture());
    route::SearchOptions options = Quick();
    options.via = {{12.5f, 6.5f}}; // the star over the pit
    route::RouteSearch search(level, options);
    // Clears the pit with one jump, under the star, and wins without it.
    const std::string old = Header(level) + "0 key.right down\n48 key.up down\n52 key.up up\n"
                                            "150 key.up down\n154 key.up up\n";
    route::Playthrough::Run run;
    run.frames = 60 * 20;
    run.keepSamples = true;
    run.via = options.via;
    route::Outcome played = level.Play(old, run);
    ASSERT_EQ(played.waypointsPassed, 0);
    std::int64_t pastTheStar = 0;
    while (played.samples[static_cast<std::size_t>(pastTheStar)].x <= 13.5f) {
        ++pastTheStar;
    }
    const std::int64_t passedAt = played.samples[static_cast<std::size_t>(pastTheStar)].frame;
    ASSERT_TRUE(!played.Hurt() || played.hurtFrame > passedAt)
        << "the old input must get past the star unhurt";
    EXPECT_LE(search.RepairPoint(old, 0).frame, passedAt);
}

// A plan that jumps the pit on the first frame that clears it loses its early copies; one with frames to
// spare keeps them all, so the search can tell the two apart.
TEST(RouteSearch, SurvivalTellsAPlanOnItsLastFrameFromOneWithSlack) {
    route::Playthrough level(Fixture());
    route::SearchOptions options = Quick();
    options.chunkFrames = 15;
    options.jitterCopies = 4;
    route::RouteSearch search(level, options);
    const route::Move run{1, false};
    const route::Move jump{1, true};
    const std::vector<route::Move> onTheEdge = {run, run, run, jump, run, run, run, run}; // jumps at 45
    const std::vector<route::Move> withSlack = {run, run, run, run, jump, run, run, run}; // jumps at 60
    route::Playthrough::Run play;
    play.frames = 130; // past the pit, short of the mushroom
    std::int64_t runs = 0;
    const std::vector<double> survival = search.Survival({}, {onTheEdge, withSlack}, play, runs);
    ASSERT_EQ(survival.size(), 2u);
    EXPECT_LE(survival[0], 0.75);
    EXPECT_EQ(survival[1], 1.0);
    EXPECT_EQ(runs, 8);
    for (const auto& moves : {onTheEdge, withSlack}) {
        EXPECT_FALSE(level.Play(search.InputText({}, moves), play).Hurt()) << "each wins as written";
    }
}

// In a boss arena the search may shoot, and is scored by the hits the boss has taken: a short search of
// the third arena has the hero pick up the packs by the door and land shots on the approaching yeti,
// where a score by progress to the right would run him into the far wall.
TEST(RouteSearch, InABossArenaItShootsTheBoss) {
    route::Playthrough level({"LevelBoss3", {}, -3, 7});
    route::SearchOptions options = Quick();
    options.fire = true;
    options.maxFrames = 60 * 2;
    route::RouteSearch search(level, options);
    route::Sample best;
    search.onProgress = [&](const route::SearchProgress& p) { best = p.best; };
    search.Search();
    EXPECT_LT(best.bossBlood, 10);
    EXPECT_GT(best.bossBlood, 0);
}

TEST(WorkerPool, WorkerProcessesPlayAsThisProcessDoes) {
    route::Playthrough level(Fixture());
    const std::string header = Header(level);
    const std::vector<std::string> inputs = {
        header + "0 key.right down\n",                               // into the pit
        header + "0 key.right down\n48 key.up down\n52 key.up up\n", // over it, into the mushroom
        header + "0 key.left down\n20 key.left up\n",                // stands still
    };
    route::Playthrough::Run run;
    run.frames = 400;
    run.via = {{1.5f, 2}};
    route::WorkerPool alone(Fixture(), 1);
    route::WorkerPool forked(Fixture(), 2);
    ASSERT_EQ(forked.Jobs(), 2);
    auto expected = alone.PlayAll(inputs, run);
    auto got = forked.PlayAll(inputs, run);
    ASSERT_EQ(got.size(), inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(inputs[i]);
        EXPECT_EQ(got[i].hurtFrame, expected[i].hurtFrame);
        EXPECT_EQ(got[i].wonFrame, expected[i].wonFrame);
        EXPECT_EQ(got[i].waypointsPassed, expected[i].waypointsPassed);
        EXPECT_EQ(got[i].last.frame, expected[i].last.frame);
        EXPECT_FLOAT_EQ(got[i].last.x, expected[i].last.x);
        EXPECT_FLOAT_EQ(got[i].last.y, expected[i].last.y);
    }
    EXPECT_TRUE(expected[0].Hurt());
    EXPECT_EQ(expected[2].waypointsPassed, 1);
}

} // namespace
