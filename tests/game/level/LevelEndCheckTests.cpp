#include "game/HeadlessGame.hpp"

#include "engine/core/PlacementCheck.hpp"
#include "engine/scenes/TiledImporter.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// A small map drawn row by row from the top ('#' a solid grass tile, 'P' the level-end post's foot
// on the tile below it), checked as the level check checks a shipped level.
struct EndCase {
    const char* name;
    std::vector<std::string> rows;
    const char* problem;     // the start of the one problem expected after "object 'Target': ", or none
    float triggerHeight = 0; // world units; 0 keeps the shipped template's trigger
};

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class LevelEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(LevelEnd, ThePostCatchesEveryHeroAndTheMapsRightEndIsClosed) {
    const EndCase& c = GetParam();
    HeadlessGame game("level-end-check", 3);
    const int width = static_cast<int>(c.rows[0].size());
    const int height = static_cast<int>(c.rows.size());
    json data = json::array();
    json post;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const char cell = c.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            data.push_back(cell == '#' ? 2 : 0);
            if (cell == 'P') {
                post = {{"id", 1},       {"name", "Target"}, {"class", "Target"},
                        {"point", true}, {"x", x * 16 + 8},  {"y", (y + 1) * 16}};
            }
        }
    }
    const auto tileset = engine::EngineOptions::SourceAssets() / "levels" / "tilesets" / "grass.tsj";
    const json map = {{"type", "map"},
                      {"orientation", "orthogonal"},
                      {"width", width},
                      {"height", height},
                      {"tilewidth", 16},
                      {"tileheight", 16},
                      {"tilesets", {{{"firstgid", 1}, {"source", tileset.string()}}}},
                      {"layers",
                       {{{"type", "tilelayer"}, {"name", "Terrain"}, {"data", data}},
                        {{"type", "objectgroup"}, {"name", "Objects"}, {"objects", {post}}}}}};
    const auto file = game.dataDir / "Level9.tmj";
    std::ofstream(file) << map.dump();

    engine::Scene& scene = game.engine->NewScene("Level9");
    std::vector<std::string> problems =
        game.engine->Loader().Build(scene, engine::TiledImporter::Import(file), "Level9.tmj");
    ASSERT_TRUE(problems.empty()) << problems.front();
    if (c.triggerHeight > 0) {
        auto* box = scene.Find("Target")->GetComponent<engine::BoxCollider>();
        box->size.y = c.triggerHeight;
        box->offset.y = c.triggerHeight / 2;
    }
    engine::PlacementCheck("Level9.tmj", problems).Run(scene);
    if (c.problem) {
        ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems[1]);
        EXPECT_EQ(problems[0].rfind(std::string("Level9.tmj: object 'Target': ") + c.problem, 0), 0u)
            << problems[0];
    } else {
        EXPECT_TRUE(problems.empty()) << problems.front();
    }
}

// Eight rows high: the ground's top is at y 3 and the map's top row is y 7.
INSTANTIATE_TEST_SUITE_P(
    Maps, LevelEnd,
    ::testing::Values(
        EndCase{"AWallFromTheGroundToTheTopCloses",
                {"..........#", "..........#", "..........#", "..........#", "......P...#", "###########",
                 "###########", "###########"},
                nullptr},
        EndCase{"AWallBeyondAPitCloses",
                {".........#.", ".........#.", ".........#.", ".........#.", "...P.....#.", "#####..####",
                 "#####..####", "#####..####"},
                nullptr},
        EndCase{"GroundRunningOffTheEndIsOpen",
                {"...........", "...........", "...........", "...........", "......P....", "###########",
                 "###########", "###########"},
                "the map's right end is open: no column of tiles right of the level end (x 7 to 10) is solid "
                "from the post's foot (y 3) up to the map's top row (y 7), so a hero who passes the post can "
                "run or fall off the end; the highest wall there, at x 7, is open from y 3: fill its Tiled "
                "rows 0 to 4"},
        EndCase{"AWallShortOfTheTopCanBeClimbed",
                {"...........", "..........#", "..........#", "..........#", "......P...#", "###########",
                 "###########", "###########"},
                "the map's right end is open: no column of tiles right of the level end (x 7 to 10) is solid "
                "from the post's foot (y 3) up to the map's top row (y 7), so a hero who passes the post can "
                "run or fall off the end; the highest wall there, at x 10, is open from y 7: fill its Tiled "
                "rows 0 to 0"},
        EndCase{"AWallWithAGapAtHeadHeightIsOpen",
                {"..........#", "..........#", "..........#", "...........", "......P...#", "###########",
                 "###########", "###########"},
                "the map's right end is open"},
        EndCase{"APostOnALedgeOverAHollowCanBePassedBeneath",
                {"..........#", "..........#", "..........#", "..........#", "......P...#", "#####.#####",
                 "#####.....#", "###########"},
                "a hero can pass beneath the level end: the terrain at x 6, y 1 is open, below the trigger's "
                "foot at y 3"},
        EndCase{"AShortTriggerCanBeJumpedOver",
                {"..........#", "..........#", "..........#", "..........#", "......P...#", "###########",
                 "###########", "###########"},
                "the level end can be jumped over: its trigger reaches y 7, and a hero can get to y 18",
                4}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
