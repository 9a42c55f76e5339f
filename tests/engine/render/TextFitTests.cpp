#include "engine/render/Atlas.hpp"
#include "engine/render/TextLayout.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

// Capitals, digits, '.' and '?', each 10 font pixels wide; at scale 1 a box of 70 holds 7.
AtlasFont TenPixelFont() {
    AtlasFont font;
    font.lineHeight = 10;
    for (char32_t c : std::u32string(U"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.?")) {
        font.glyphs[c] = AtlasGlyph{{0, 0, 8, 8}, 10, 0};
    }
    return font;
}

struct FitCase {
    const char* name;
    std::string text;
    float width; // screen pixels
    int lines;
    std::string fitted;
};

class TextFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(TextFit, KeepsTextInsideTheBox) {
    EXPECT_EQ(TextLayout::Fit(TenPixelFont(), GetParam().text, 1, GetParam().width, GetParam().lines),
              GetParam().fitted);
}

// An update offer's title and text come from the web: an 80-character title ran off both edges of
// its panel, 40 lines covered the buttons, and DEL or direction marks drew as "?".
INSTANTIATE_TEST_SUITE_P(
    TextLayout, TextFit,
    ::testing::Values(FitCase{"FitsAsItIs", "HELLO", 70, 1, "HELLO"},
                      FitCase{"WrapsBetweenWords", "AAA BBB CCC", 75, 3, "AAA BBB\nCCC"},
                      FitCase{"BreaksAWordWiderThanTheBox", "AAAAAAAAAAAA", 50, 3, "AAAAA\nAAAAA\nAA"},
                      FitCase{"EndsTheLastLineWithDotsWhenTextIsLeft", "AAA BBB CCC DDD EEE", 70, 2,
                              "AAA BBB\nCCC..."},
                      FitCase{"CapsExplicitLines", "A\nB\nC\nD", 70, 2, "A\nB..."},
                      FitCase{"DropsWhatTheFontCannotDraw",
                              "A\x7f"
                              "B\u200e"
                              "C\u202e"
                              "D\x01"
                              "E",
                              70, 1, "ABCDE"},
                      FitCase{"DrawsSmallLettersAsTheirCapitals", "abc", 70, 1, "abc"},
                      FitCase{"NothingInNoRoom", "ABC", 0, 1, ""}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
