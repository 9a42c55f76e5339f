/*
 * Checks that an atlas, a JSON description with a PNG beside it, loads into sprites, fonts and
 * RGBA pixels, and that a bad one is refused with the file and the field at fault. Each test
 * writes its files into its own temporary folder and loads them from there. The table of broken
 * descriptions skips the pixels, while a separate test covers a missing image and one of the wrong
 * size. The last test loads the game's own atlas, if it has been built, and resolves animator
 * clips against it.
 */
#include "RenderTestKit.hpp"

#include "TestNames.hpp"
#include "engine/render/AnimatorController.hpp"
#include "engine/render/AssetError.hpp"
#include "engine/render/Atlas.hpp"

#include <gtest/gtest.h>
#include <ostream>

using engine::AssetError;
using engine::Atlas;

TEST(Atlas, LoadsSpritesFontsAndPixels) {
    TempDir dir;
    std::string json = dir.Write("atlas.json", kTestAtlasJson);
    // The image has to lie beside the JSON under the name its "image" field gives, as Load reads
    // both.
    WriteTestAtlasPng(dir.path / "atlas.png");

    Atlas atlas = Atlas::Load(json);
    EXPECT_EQ(atlas.Width(), 64);
    EXPECT_EQ(atlas.PixelsPerUnit(), 16);
    const engine::AtlasSprite* hero = atlas.FindSprite("hero/idle/0");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->rect.w, 16);
    EXPECT_EQ(hero->pivotY, 16);
    EXPECT_EQ(atlas.FindSprite("hero/idle/9"), nullptr);

    const engine::AtlasFont* font = atlas.FindFont("small");
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->Find('B'), nullptr);
    EXPECT_EQ(font->Find('B')->rect.x, 6);

    // Four bytes per pixel in the order red, green, blue, alpha. ASSERT guards the indexing below.
    ASSERT_EQ(atlas.Rgba().size(), 64u * 32u * 4u);
    // The hero's first pixel is opaque red.
    EXPECT_EQ(atlas.Rgba()[0], 255);
    EXPECT_EQ(atlas.Rgba()[1], 0);
    EXPECT_EQ(atlas.Rgba()[3], 255);
}

// The text is a std::string here because many cases are joined from kHead and a tail. An empty
// field means the error concerns the whole text.
struct BadAtlas {
    const char* what;
    std::string json;
    const char* field;
};

void PrintTo(const BadAtlas& c, std::ostream* os) {
    *os << c.what;
}

class AtlasErrors : public ::testing::TestWithParam<BadAtlas> {};

// Loads each broken text from disk and checks that the error carries the path it was given and the
// exact field, and that the readable message repeats both.
TEST_P(AtlasErrors, NameTheFileAndTheField) {
    TempDir dir;
    std::string path = dir.Write("broken.json", GetParam().json);
    try {
        // No PNG is written for these cases; with the pixels skipped, the error has to come from
        // the description.
        Atlas::Load(path, Atlas::Pixels::Skip);
        FAIL() << "no error for " << GetParam().what;
    } catch (const AssetError& e) {
        EXPECT_EQ(e.File(), path);
        EXPECT_EQ(e.Field(), GetParam().field);
        EXPECT_NE(std::string(e.what()).find("broken.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(GetParam().field), std::string::npos) << e.what();
    }
}

// The valid top-level fields without the outer braces, so a case can add its own and contain just
// the one fault it is about.
const std::string kHead = R"("image": "atlas.png", "width": 64, "height": 32, "pixelsPerUnit": 16)";

// A fault in one value is reported at that value, such as sprites.a.x, but a rectangle that does
// not fit is reported at the sprite: x 60 plus w 8 ends at 68, past the width of 64.
INSTANTIATE_TEST_SUITE_P(
    Cases, AtlasErrors,
    ::testing::Values(
        BadAtlas{"no json", "{ nope", ""},
        BadAtlas{"missing width", R"({"image": "a.png", "height": 4, "pixelsPerUnit": 16, "sprites": {}})",
                 "width"},
        BadAtlas{"image outside",
                 R"({"image": "../../etc/a.png", "width": 4, "height": 4, "pixelsPerUnit": 16,
                 "sprites": {}})",
                 "image"},
        BadAtlas{"sprite field wrong type",
                 "{" + kHead +
                     R"(, "sprites": {"a": {"x": "0", "y": 0, "w": 1, "h": 1, "pivotX": 0, "pivotY": 0}}})",
                 "sprites.a.x"},
        BadAtlas{"sprite without pivot",
                 "{" + kHead + R"(, "sprites": {"a": {"x": 0, "y": 0, "w": 1, "h": 1, "pivotX": 0}}})",
                 "sprites.a.pivotY"},
        BadAtlas{"sprite outside the image",
                 "{" + kHead +
                     R"(, "sprites": {"a": {"x": 60, "y": 0, "w": 8, "h": 1, "pivotX": 0, "pivotY": 0}}})",
                 "sprites.a"},
        BadAtlas{"glyph key of two letters",
                 "{" + kHead + R"(, "sprites": {}, "fonts": {"f": {"lineHeight": 8, "baseline": 7, "glyphs":
                 {"AB": {"x": 0, "y": 0, "w": 1, "h": 1, "advance": 1, "offsetY": 0}}}}})",
                 "fonts.f.glyphs.AB"},
        BadAtlas{"font without glyphs", "{" + kHead + R"(, "sprites": {}, "fonts": {"f": {"lineHeight": 8,
                 "baseline": 7}}})",
                 "fonts.f.glyphs"}),
    NameFromWhat());

// Two stages on one description: first no PNG exists and the error names "image", then a 32x16 one
// is written where the JSON promises 64x32, and the error names "width" and the promised size.
TEST(Atlas, MissingOrMismatchedImageNamesTheImage) {
    TempDir dir;
    std::string json = dir.Write("atlas.json", kTestAtlasJson);
    try {
        Atlas::Load(json);
        FAIL() << "no error without the png";
    } catch (const AssetError& e) {
        EXPECT_EQ(e.Field(), "image");
        EXPECT_NE(std::string(e.what()).find("atlas.png"), std::string::npos) << e.what();
    }

    std::string error;
    ASSERT_TRUE(engine::RgbaImage(32, 16).SavePng((dir.path / "atlas.png").string(), error)) << error;
    try {
        Atlas::Load(json);
        FAIL() << "no error for a png of another size";
    } catch (const AssetError& e) {
        EXPECT_EQ(e.Field(), "width");
        EXPECT_NE(std::string(e.what()).find("64x32"), std::string::npos) << e.what();
    }
}

TEST(Atlas, MissingFileIsAnError) {
    EXPECT_THROW(Atlas::Load("/nonexistent/atlas.json"), AssetError);
}

TEST(Atlas, TheGamesBuiltAtlasLoadsAndItsClipsResolve) {
    std::string built = std::string(FERNHOP_BINARY_DIR) + "/assets/atlas.json";
    // The art is a build product, so its absence skips the test instead of failing it.
    if (!std::filesystem::exists(built)) {
        GTEST_SKIP() << "the art has not been built in this tree";
    }
    Atlas atlas = Atlas::Load(built);
    // The cast comes first so that the whole product is computed in size_t.
    EXPECT_EQ(atlas.Rgba().size(), static_cast<std::size_t>(atlas.Width()) * atlas.Height() * 4);
    auto json = R"({"states": [{"name": "run", "clip": "hero/run"}, {"name": "idle", "clip": "hero/idle"}]})";
    engine::AnimatorController fromFile = engine::AnimatorController::Parse(json, "hero.json");
    // ResolveClips returns the clips it could not resolve, so empty means that both were found;
    // the frame lists are filled in only by this call.
    EXPECT_TRUE(fromFile.ResolveClips(atlas).empty());
    EXPECT_GE(fromFile.States()[0].frames.size(), 2u);
    EXPECT_EQ(fromFile.States()[0].frames[0], "hero/run/0");
    ASSERT_NE(atlas.FindFont("small"), nullptr);
    EXPECT_NE(atlas.FindFont("small")->Find('0'), nullptr);
}
