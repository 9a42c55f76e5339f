/*
 * Feeds small art sources, held as text, through the parser and the resolver and checks the
 * finished pictures, pivots and font measures, or the error that comes out. Most sources are
 * parsed after a shared palette file into the same document, so the tests also cover names that
 * cross from one file to another. Error cases sit in a table that one parameterised test runs
 * through, comparing file, line and part of the message.
 */
#include "ArtParser.hpp"
#include "ArtError.hpp"
#include "ArtResolver.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace atlas {
namespace {

// K has six digits and comes out opaque, while the eight-digit colours carry their own alpha,
// which makes '.' clear.
constexpr const char* paletteText = R"(palette base
. 00000000
K 102030
R ff0000ff
end
)";

// Parses the files in the given order into one document, then resolves it once. An ArtError from
// either step passes through to the caller, which the error tests rely on.
ResolvedArt ParseAndResolve(const std::vector<std::pair<std::string, std::string>>& files) {
    ArtDocument document;
    ArtParser parser(document);
    for (const auto& [name, text] : files) {
        parser.Parse(text, name);
    }
    return ArtResolver(document).Resolve();
}

TEST(ArtParser, GoodFileGivesFramesPivotsAndColours) {
    // The pivot line stands before the sprite and so becomes the file's default; the gem names its
    // own pivot and overrides it.
    const std::string hero = R"(# the hero
pivot bottom
sprite hero/idle
palette base
frame
.KK.
.RR.
end
frame
KRRK
.RR. *2
end
end

sprite items/gem
palette base
pivot center
outline 102030
frame
R
end
end
)";
    const auto art = ParseAndResolve({{"palette.txt", paletteText}, {"hero.txt", hero}});
    ASSERT_EQ(art.sprites.size(), 3u);
    // The hero's two frames come first, so the gem is at index 2.
    const auto& gem = art.sprites[2];
    EXPECT_EQ(gem.name, "items/gem/0");
    // One pixel with an outline on each side: 1 + 2 = 3 each way, which puts the centre pivot at
    // 1.5.
    EXPECT_EQ(gem.image.Width(), 3);
    EXPECT_EQ(gem.image.Height(), 3);
    // The pixel directly above the gem's single R, so it has the outline colour; the corner tested
    // next touches R only diagonally.
    EXPECT_EQ(gem.image.Get(1, 0), (Rgba{0x10, 0x20, 0x30, 255}));
    EXPECT_EQ(gem.image.Get(0, 0).a, 0) << "outline corners stay clear (4-neighbourhood)";
    EXPECT_DOUBLE_EQ(gem.pivotX, 1.5);
    EXPECT_DOUBLE_EQ(gem.pivotY, 1.5);

    const auto& idle0 = art.sprites[0];
    const auto& idle1 = art.sprites[1];
    EXPECT_EQ(idle0.name, "hero/idle/0");
    EXPECT_EQ(idle1.name, "hero/idle/1");
    EXPECT_EQ(idle1.image.Height(), 3) << "a row marked *2 counts twice";
    EXPECT_DOUBLE_EQ(idle0.pivotX, 2.0);
    // The frame is 4 wide and 2 high, so bottom-centre is (2, 2), on the lower edge rather than in
    // the last row.
    EXPECT_DOUBLE_EQ(idle0.pivotY, 2.0) << "file default pivot is bottom-centre";
    EXPECT_EQ(idle0.image.Get(1, 1), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(idle0.image.Get(0, 0).a, 0);
}

// The snow palette replaces only R and takes the rest from base. After the recolor, the left pixel
// must be white while the K beside it equals the one in the grass sprite.
TEST(ArtParser, RecolorAndPaletteInheritanceSwapColoursOnly) {
    const std::string tiles = R"(palette snow from base
R ffffff
end
sprite tiles/grass/top
palette base
frame
RK
end
end
recolor tiles/grass tiles/snow palette snow
)";
    const auto art = ParseAndResolve({{"palette.txt", paletteText}, {"tiles.txt", tiles}});
    ASSERT_EQ(art.sprites.size(), 2u);
    EXPECT_EQ(art.sprites[1].name, "tiles/snow/top/0");
    EXPECT_EQ(art.sprites[1].image.Get(0, 0), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(art.sprites[1].image.Get(1, 0), art.sprites[0].image.Get(1, 0)) << "inherited colour kept";
}

// Follows one glyph through trimming, then through a second font derived from the first, where
// bold and outline change its measures.
TEST(ArtParser, FontGlyphsAreTrimmedWithOffsetsAndAdvances) {
    const std::string font = R"(font small
palette base
height 4
baseline 3
lineHeight 5
glyph i
.
R
R
.
end
glyph space advance 3
...
...
...
...
end
end
font title from small
bold
outline 102030
end
)";
    const auto art = ParseAndResolve({{"palette.txt", paletteText}, {"font.txt", font}});
    ASSERT_EQ(art.fonts.size(), 2u);
    const auto& small = art.fonts[0];
    EXPECT_EQ(small.lineHeight, 5);
    EXPECT_EQ(small.baseline, 3);
    // The clear rows above and below the two R rows are cut away; offsetY 1 records the one
    // removed from the top.
    EXPECT_EQ(small.glyphs[0].image.Height(), 2);
    EXPECT_EQ(small.glyphs[0].offsetY, 1);
    EXPECT_EQ(small.glyphs[0].advance, 2);
    // A glyph with no visible pixel keeps no picture, but the advance given in its source still
    // makes a gap.
    EXPECT_TRUE(small.glyphs[1].image.Empty());
    EXPECT_EQ(small.glyphs[1].advance, 3);

    const auto& title = art.fonts[1];
    // The outline adds a row above and one below: line height 5 + 2 = 7, and the baseline moves
    // down by the upper one, 3 + 1 = 4.
    EXPECT_EQ(title.lineHeight, 7);
    EXPECT_EQ(title.baseline, 4);
    EXPECT_EQ(title.glyphs[0].image.Width(), 4) << "bold adds a column, the outline one on each side";
    EXPECT_EQ(title.glyphs[0].image.Height(), 4);
    // Still 1: the glyph's own pixels move down a row with the baseline, and the outline row takes
    // the place they had.
    EXPECT_EQ(title.glyphs[0].offsetY, 1);
    EXPECT_EQ(title.glyphs[0].advance, 4);
}

// One faulty source and the error it must give. Lines count from 1, and message need only be a
// part of the full text.
struct BadSource {
    const char* what;
    const char* file;
    const char* text;
    int line;
    const char* message;
};

// GoogleTest finds this by argument lookup, so it has to be in the namespace of BadSource. It
// makes failures show the case's label instead of the raw bytes.
void PrintTo(const BadSource& c, std::ostream* os) {
    *os << c.what;
}

class ArtParserErrors : public testing::TestWithParam<BadSource> {};

// Reaching FAIL means the source was accepted. The wording is checked as well as File() and
// Line(), because a build prints only the text.
TEST_P(ArtParserErrors, NameFileAndLine) {
    const BadSource& bad = GetParam();
    try {
        ParseAndResolve({{"palette.txt", paletteText}, {bad.file, bad.text}});
        FAIL() << "no error for " << bad.what;
    } catch (const ArtError& error) {
        EXPECT_EQ(error.File(), bad.file);
        EXPECT_EQ(error.Line(), bad.line) << error.what();
        const std::string text = error.what();
        EXPECT_TRUE(text.starts_with(std::string(bad.file) + ":" + std::to_string(bad.line) + ": ")) << text;
        EXPECT_NE(text.find(bad.message), std::string::npos) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArtParserErrors,
    testing::Values(
        BadSource{"unknown character", "a.txt", "sprite a/b\npalette base\nframe\nKK\nKZ\nend\nend\n", 5,
                  "character 'Z' (column 2) is not in palette 'base'"},
        BadSource{"ragged rows", "b.txt", "sprite a/b\npalette base\nframe\nKKK\nKK\nend\nend\n", 5,
                  "row is 2 pixels wide"},
        BadSource{"ragged glyph rows", "g.txt", "font f\npalette base\nheight 2\nglyph a\nKK\nK\nend\nend\n",
                  6, "row is 1 pixels wide"},
        BadSource{"no palette", "c.txt", "\nsprite a/b\nframe\nK\nend\nend\n", 2, "names no palette"},
        BadSource{"unknown palette", "d.txt", "sprite a/b\npalette nope\nframe\nK\nend\nend\n", 2,
                  "unknown palette 'nope'"},
        BadSource{
            "duplicate sprite", "e.txt",
            "sprite a/b\npalette base\nframe\nK\nend\nend\nsprite a/b\npalette base\nframe\nK\nend\nend\n", 7,
            "duplicate sprite 'a/b' (first at e.txt:1)"},
        BadSource{
            "duplicate via recolor", "f.txt",
            "sprite a/b\npalette base\nframe\nK\nend\nend\nsprite c/b\npalette base\nframe\nK\nend\nend\n"
            "recolor a c palette base\n",
            13, "already exists"},
        BadSource{"bad colour", "h.txt", "palette p\nX 12345g\nend\n", 2, "not hexadecimal"},
        BadSource{"missing end", "i.txt", "x\n", 1, "unknown directive 'x'"},
        BadSource{"unclosed sprite", "j.txt", "\n\nsprite a/b\npalette base\nframe\nK\nend\n", 3,
                  "has no 'end'"},
        BadSource{"glyph height", "k.txt", "font f\npalette base\nheight 2\nglyph a\nK\nend\nend\n", 6,
                  "has 1 rows, font 'f' is 2 high"},
        BadSource{"sprite name without group", "l.txt", "sprite hero\nend\n", 1, "bad sprite name"}),
    [](const testing::TestParamInfo<BadSource>& param) {
        // Test names may hold only letters, digits and underscores, so the spaces in the labels
        // are replaced.
        std::string name = param.param.what;
        for (char& c : name) {
            if (c == ' ') {
                c = '_';
            }
        }
        return name;
    });

TEST(ArtParser, FormFeedsAndVerticalTabsAreBlanks) {
    for (const char* blank : {"\f", "\v", " \f\v\t"}) {
        // Puts the blank on lines of its own, after a sprite name and inside a frame; the line
        // inside the frame must not count as a pixel row.
        const std::string text = std::string(blank) + "\nsprite a/b" + blank + "\npalette base\n" + blank +
                                 "\nframe\nKK\n" + blank + "\nend\nend\n";
        ResolvedArt art = ParseAndResolve({{"palette.txt", paletteText}, {"blank.txt", text}});
        ASSERT_EQ(art.sprites.size(), 1u);
        EXPECT_EQ(art.sprites[0].image.Width(), 2);
    }
    try {
        ParseAndResolve(
            {{"palette.txt", paletteText}, {"row.txt", "sprite a/b\npalette base\nframe\nK\fK\nend\nend\n"}});
        FAIL() << "a blank inside a pixel row is an error";
    } catch (const ArtError& error) {
        EXPECT_EQ(error.Line(), 4);
    }
}

// Both files go into one document, which is how the second Parse knows where the first sprite was
// defined. The error must come while parsing, as nothing is resolved here.
TEST(ArtParser, DuplicateSpriteAcrossFilesNamesBoth) {
    ArtDocument document;
    ArtParser parser(document);
    parser.Parse("sprite a/b\npalette base\nframe\nK\nend\nend\n", "one.txt");
    try {
        parser.Parse("\nsprite a/b\npalette base\nframe\nK\nend\nend\n", "two.txt");
        FAIL();
    } catch (const ArtError& error) {
        EXPECT_EQ(std::string(error.what()), "two.txt:2: duplicate sprite 'a/b' (first at one.txt:1)");
    }
}

} // namespace
} // namespace atlas
