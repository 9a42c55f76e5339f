#include "TilesetSheet.hpp"
#include "ArtParser.hpp"
#include "ArtResolver.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace atlas {
namespace {

// Three 2x2 tiles (one animated), a fragment that is not tile-sized and a sprite of another group.
constexpr const char* art = R"(palette base
. 00000000
A ff0000
B 00ff00
C 0000ff
end
sprite tiles/moss/top
palette base
frame
AA
AA
end
end
sprite tiles/moss/fragment
palette base
frame
A
end
end
sprite tiles/moss/question
palette base
frame
BB
BB
end
frame
AA
AA
end
end
sprite tiles/moss/fill
palette base
frame
CC
C.
end
end
sprite hero/idle
palette base
frame
AA
AA
end
end
)";

// Runs the real parser and resolver, so the sprites have the order and the frame names that Build
// meets in use.
ResolvedArt Art() {
    ArtDocument document;
    ArtParser parser(document);
    parser.Parse(art, "tiles.txt");
    return ArtResolver(document).Resolve();
}

// Two columns are fewer than the three matching tiles, which forces a second row in the picture.
TilesetSheet::Options Moss() {
    TilesetSheet::Options options;
    options.name = "moss";
    options.prefix = "tiles/moss/";
    options.tileSize = 2;
    options.columns = 2;
    return options;
}

// Lists the sprite names by tile and checks on the way that ids run from 0 without gaps. It takes
// the last property because "solid", where present, is put before "sprite".
std::vector<std::string> Sprites(const nlohmann::ordered_json& tileset) {
    std::vector<std::string> names;
    for (const auto& tile : tileset["tiles"]) {
        EXPECT_EQ(tile["id"].get<std::size_t>(), names.size());
        names.push_back(tile["properties"].back()["value"].get<std::string>());
    }
    return names;
}

TEST(TilesetSheet, GridOfFirstFramesInNameOrderWithSpriteProperties) {
    auto options = Moss();
    options.decoration = {"top"};
    const auto out = TilesetSheet::Build(Art(), options, nullptr);

    // Differs from the source order, where top comes first. The question block appears once
    // despite its two frames.
    EXPECT_EQ(Sprites(out.tileset),
              (std::vector<std::string>{"tiles/moss/fill/0", "tiles/moss/question/0", "tiles/moss/top/0"}));
    EXPECT_EQ(out.skipped, (std::vector<std::string>{"tiles/moss/fragment/0"}));
    EXPECT_EQ(out.tileset["tilecount"], 3);
    EXPECT_EQ(out.tileset["columns"], 2);
    EXPECT_EQ(out.tileset["image"], "moss.png");
    EXPECT_EQ(out.tileset["type"], "tileset");
    ASSERT_EQ(out.image.Width(), 4);
    ASSERT_EQ(out.image.Height(), 4);
    EXPECT_EQ(out.tileset["imagewidth"], 4);
    // Tile 1 fills x 2 to 3 and y 0 to 1, so this is its lower right pixel. Green shows that the
    // first frame was drawn, the second being red.
    EXPECT_EQ(out.image.Get(3, 1), (Rgba{0, 255, 0, 255})) << "the question block's first frame, tile 1";
    EXPECT_EQ(out.image.Get(0, 2), (Rgba{255, 0, 0, 255})) << "tile 2 starts the second row";
    // The clear pixel at the lower right of the fill sprite, which is tile 0.
    EXPECT_EQ(out.image.Get(1, 1).a, 0) << "see-through pixels stay see-through";
    EXPECT_EQ(out.image.Get(3, 3).a, 0) << "the unused cell is empty";

    const auto& top = out.tileset["tiles"][2]["properties"];
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0]["name"], "solid");
    EXPECT_EQ(top[0]["value"], false);
    EXPECT_EQ(out.tileset["tiles"][0]["properties"].size(), 1u) << "solid is the default";
}

TEST(TilesetSheet, PreviousTileIdsStayAndNewSpritesFollow) {
    // Tile 1 is listed before tile 0 on purpose: the ids must count, not the places in the array.
    nlohmann::json previous = {
        {"tiles",
         {{{"id", 1},
           {"properties", {{{"name", "sprite"}, {"type", "string"}, {"value", "tiles/moss/top/0"}}}}},
          {{"id", 0},
           {"properties", {{{"name", "sprite"}, {"type", "string"}, {"value", "tiles/moss/fill/0"}}}}}}}};
    const auto out = TilesetSheet::Build(Art(), Moss(), previous);
    EXPECT_EQ(Sprites(out.tileset),
              (std::vector<std::string>{"tiles/moss/fill/0", "tiles/moss/top/0", "tiles/moss/question/0"}));
    // Pixel (2, 0) is the upper left of the second cell, and red is the colour of top.
    EXPECT_EQ(out.image.Get(2, 0), (Rgba{255, 0, 0, 255})) << "the top tile stays tile 1";
}

TEST(TilesetSheet, TheTilesetsOwnPropertiesStayAndTheSpritesTheyNameAreNoTiles) {
    const nlohmann::json pit = {
        {"name", "pitSprite"}, {"type", "string"}, {"value", "tiles/moss/question/0"}};
    nlohmann::json previous = {
        {"properties", {pit}},
        {"tiles",
         {{{"id", 0},
           {"properties", {{{"name", "sprite"}, {"type", "string"}, {"value", "tiles/moss/fill/0"}}}}}}}};
    const auto out = TilesetSheet::Build(Art(), Moss(), previous);
    EXPECT_EQ(Sprites(out.tileset), (std::vector<std::string>{"tiles/moss/fill/0", "tiles/moss/top/0"}));
    ASSERT_TRUE(out.tileset.contains("properties"));
    EXPECT_EQ(out.tileset["properties"].dump(),
              nlohmann::ordered_json::array({nlohmann::ordered_json::parse(pit.dump())}).dump());
}

// The options and previous tileset of one refused build, with a piece of the message it must give.
struct BadTileset {
    const char* name;
    std::string prefix;
    std::set<std::string> decoration;
    nlohmann::json previous;
    const char* expected;
};

void PrintTo(const BadTileset& c, std::ostream* os) {
    *os << c.name;
}

class BadTilesets : public ::testing::TestWithParam<BadTileset> {};

// Only std::runtime_error is caught, the type Build promises; another exception would fail the
// test.
TEST_P(BadTilesets, AreRefusedWithTheReason) {
    auto options = Moss();
    options.prefix = GetParam().prefix;
    options.decoration = GetParam().decoration;
    try {
        TilesetSheet::Build(Art(), options, GetParam().previous);
        FAIL() << "accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().expected), std::string::npos) << error.what();
    }
}

// A braced list of pairs that each begin with a string becomes a JSON object; the further brace
// level around it makes an array with that one object.
nlohmann::json OneTile(int id, const std::string& sprite) {
    return {{"tiles", {{{"id", id}, {"properties", {{{"name", "sprite"}, {"value", sprite}}}}}}}};
}

// Each case reaches a different throw in Build. In the last one the only old tile has id 2 while
// none is placed yet, so tile 0 is reported missing.
INSTANTIATE_TEST_SUITE_P(
    TilesetSheet, BadTilesets,
    ::testing::Values(
        BadTileset{"NoSpriteMatches", "tiles/lava/", {}, nullptr, "tiles/lava/"},
        BadTileset{"UnknownDecoration", "tiles/moss/", {"grass"}, nullptr, "decoration 'grass'"},
        BadTileset{"UsedSpriteGone", "tiles/moss/", {}, OneTile(0, "tiles/moss/left/0"), "tiles/moss/left/0"},
        BadTileset{"GapInPreviousIds", "tiles/moss/", {}, OneTile(2, "tiles/moss/top/0"), "no tile 0"}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace atlas
