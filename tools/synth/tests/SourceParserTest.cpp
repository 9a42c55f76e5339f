/*
 * Feeds short effect and song texts to SourceParser and checks either the definitions that land in
 * a ClipLibrary or the error that is thrown. The error table pairs a faulty text with the line and
 * message fragment a writer should be shown, and one parameterised test runs it. Song cases extend
 * a shared head, so their line numbers continue from its length. The later tests read back
 * complete texts, and the last one checks the note names that frequencies and melodies are written
 * in.
 */
#include "SourceParser.hpp"
#include "ClipLibrary.hpp"
#include "ParseError.hpp"
#include "Pitch.hpp"
#include "TestNames.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace synth {
namespace {

// Each call starts with an empty library, so no names or indexes carry over between cases. A
// ParseError passes through to the caller, and the error test expects the file name given here.
ClipLibrary Parse(const std::string& text) {
    ClipLibrary library;
    SourceParser::ParseText(text, "test.song", library);
    return library;
}

// A song head every song case below builds on: 4 steps a bar so patterns stay short.
const std::string songHead = "song tune\n"            // 1
                             "  index 0\n"            // 2
                             "  steps 2\n"            // 3
                             "  beats 2\n"            // 4
                             "  instrument lead\n"    // 5
                             "    wave square 0.25\n" // 6
                             "  end\n"                // 7
                             "  instrument kick\n"    // 8
                             "    wave sine\n"        // 9
                             "    freq 150 50\n"      // 10
                             "  end\n"                // 11
                             "  voice melody lead\n"; // 12

// `line` counts from 1 in the whole text, including songHead where it is used. That head has 12
// lines, so the first line a case adds is 13. `message` is a fragment of the error text, which
// leaves the rest of the wording free to change.
struct ErrorCase {
    const char* what;
    std::string text;
    int line;
    const char* message;
};

// GoogleTest finds this by its argument type and prints the short description for a failing case
// in place of the struct's raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* out) {
    *out << c.what;
}

class SourceParserErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(SourceParserErrors, NameTheFileAndLine) {
    const ErrorCase& c = GetParam();
    try {
        Parse(c.text);
        // Reached only if parsing succeeded. FAIL records the failure and returns, so the handler
        // below is not involved.
        FAIL() << "no error for: " << c.what;
    } catch (const ParseError& error) {
        EXPECT_EQ(error.File(), "test.song");
        EXPECT_EQ(error.Line(), c.line) << error.what();
        std::string text = error.what();
        // The colon and space after the number make the match exact: a search for "test.song:1: "
        // does not match "test.song:14: ". Line() is checked separately above, so the accessor and
        // the text must agree.
        EXPECT_NE(text.find("test.song:" + std::to_string(c.line) + ": "), std::string::npos) << text;
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SourceParserErrors,
    testing::Values(
        ErrorCase{"stray word", "# sounds\n\nbeep\n", 3, "expected 'effect NAME'"},
        ErrorCase{"unsafe name", "effect ../jump\n  index 2\nend\n", 1, "may only use a-z"},
        ErrorCase{"missing end", "effect jump\n  index 2\n  freq 300\n", 1, "has no 'end'"},
        ErrorCase{"unknown word", "effect jump\n  index 2\n  frq 300\nend\n", 3, "unknown word 'frq'"},
        ErrorCase{"bad number", "effect jump\n  index 2\n  freq 300\n  length 0.1s\nend\n", 4,
                  "not a number"},
        ErrorCase{"out of range", "effect jump\n  index 2\n  freq 300\n  sustain 2\nend\n", 4,
                  "outside 0 to 1"},
        ErrorCase{"too many values", "effect jump\n  index 2\n  freq 300 400 500\nend\n", 3, "takes 1 to 2"},
        ErrorCase{"unknown wave", "effect jump\n  index 2\n  wave pulse\nend\n", 3, "unknown wave 'pulse'"},
        ErrorCase{"duty on a sine", "effect jump\n  index 2\n  wave sine 0.5\nend\n", 3, "only a square"},
        ErrorCase{"no index", "effect jump\n  freq 300\nend\n", 1, "has no 'index'"},
        ErrorCase{"layer without pitch", "effect jump\n  index 2\n  freq 300\n  layer\n  wave noise\nend\n",
                  4, "has no 'freq'"},
        ErrorCase{"unknown voice", songHead + "  pattern a\n    bass C3 - - -\n  end\n", 14, "not a voice"},
        ErrorCase{"bad token", songHead + "  pattern a\n    melody C4 X9 - -\n  end\n", 14,
                  "'X9' is neither"},
        ErrorCase{"bad hold count", songHead + "  pattern a\n    melody C4:0 - - -\n  end\n", 14,
                  "bad step count"},
        ErrorCase{"note-less hit", songHead + "  pattern a\n    melody lead - - -\n  end\n", 14,
                  "needs a note to play"},
        ErrorCase{"not whole bars", songHead + "  pattern a\n    melody C4 - -\n  end\n  order a\nend\n", 13,
                  "not a whole number of bars of 4"},
        ErrorCase{
            "uneven voices",
            songHead +
                "  voice drums kick\n  pattern a\n    melody C4 - - -\n    drums kick . . . kick\n  end\n",
            14, "has 4 steps but voice 'drums' has 5"},
        ErrorCase{"unknown instrument", songHead + "  voice bass tuba\n", 13, "no instrument 'tuba'"},
        ErrorCase{"unknown pattern", songHead + "  pattern a\n    melody C4 - - -\n  end\n  order a b\nend\n",
                  16, "no pattern 'b'"},
        ErrorCase{"voice twice at once",
                  songHead + "  pattern a\n    melody C4:4\n  end\n  pattern b\n    melody E4:4\n  end\n  "
                             "order a+b\nend\n",
                  19, "voice 'melody' is in two patterns"},
        ErrorCase{"no order", songHead + "  pattern a\n    melody C4:4\n  end\nend\n", 16, "has no 'order'"},
        ErrorCase{"tempo after patterns", songHead + "  pattern a\n    melody C4:4\n  end\n  tempo 90\n", 16,
                  "before the first pattern"}),
    NameFromWhat());

TEST(SourceParser, ReadsAnEffectWithLayers) {
    // '#' has two roles here: it starts a comment at the start of a line or after a space, but
    // inside C#4 it is a sharp. Cutting the line at the first '#' would break the second layer's
    // pitch.
    ClipLibrary library = Parse("# a comment\n"
                                "effect coin\n"
                                "  index 7\n"
                                "  operation CoinCollected\n"
                                "  gain -2\n"
                                "  wave square 0.25   # first layer, made by its first word\n"
                                "  freq B5\n"
                                "  layer\n"
                                "  wave noise\n"
                                "  freq 300 C#4\n"
                                "  adsr 0.01 0.02 0.5 0.03\n"
                                "  delay 0.06\n"
                                "end\n");
    ASSERT_EQ(library.effects.size(), 1u);
    const EffectDef& coin = library.effects[0];
    EXPECT_EQ(coin.name, "coin");
    EXPECT_EQ(coin.index, 7);
    EXPECT_EQ(coin.operation, "CoinCollected");
    EXPECT_EQ(coin.line, 2);
    EXPECT_DOUBLE_EQ(coin.gainDb, -2.0);
    // The first layer has no 'layer' word of its own, so the single 'layer' line gives two layers.
    ASSERT_EQ(coin.patch.layers.size(), 2u);
    EXPECT_EQ(coin.patch.layers[0].waveform, Waveform::square);
    EXPECT_DOUBLE_EQ(coin.patch.layers[0].duty, 0.25);
    // B5 is 14 semitones above A4: 440 * 2^(14/12) is about 987.77.
    EXPECT_NEAR(coin.patch.layers[0].startHz, 987.77, 0.01);
    EXPECT_EQ(coin.patch.layers[1].waveform, Waveform::noise);
    EXPECT_DOUBLE_EQ(coin.patch.layers[1].startHz, 300.0);
    // The second value of 'freq' is where the pitch ends, and a plain number and a note name can
    // be mixed on one line. C#4 is 8 semitones below A4, about 277.18 Hz.
    EXPECT_NEAR(coin.patch.layers[1].endHz, 277.18, 0.01);
    EXPECT_DOUBLE_EQ(coin.patch.layers[1].sustain, 0.5);
    EXPECT_DOUBLE_EQ(coin.patch.layers[1].delay, 0.06);
}

TEST(SourceParser, ReadsPatternsHoldsAndCombinedOrder) {
    // The two melody lines join into one line of eight steps, two bars, matching the eight steps
    // of the drums.
    ClipLibrary library = Parse(songHead + "  voice drums kick\n"
                                           "  pattern tune\n"
                                           "    melody C4:3 | .\n"
                                           "    melody E4 - .:2\n"
                                           "  end\n"
                                           "  pattern beat\n"
                                           "    drums kick . kick . | kick . . .\n"
                                           "  end\n"
                                           "  order tune+beat\n"
                                           "  order tune\n"
                                           "end\n");
    ASSERT_EQ(library.songs.size(), 1u);
    const SongDef& song = library.songs[0];
    // 2 steps a beat times 2 beats, both from songHead.
    EXPECT_EQ(song.StepsPerBar(), 4);
    const auto& melody = song.patterns.at("tune").lines.at("melody");
    using Kind = StepToken::Kind;
    std::vector<Kind> kinds;
    for (const StepToken& token : melody) {
        kinds.push_back(token.kind);
    }
    // C4:3 becomes a note and two holds, and the '.' after the bar line a rest. E4 and '-' give a
    // note and a hold, and .:2 two rests. The bar line adds no token.
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::note, Kind::hold, Kind::hold, Kind::rest, Kind::note,
                                        Kind::hold, Kind::rest, Kind::rest}));
    // The voice is called drums, but the token names the instrument kick, so the step carries that
    // name.
    EXPECT_EQ(song.patterns.at("beat").lines.at("drums")[0].instrument, "kick");
    // Each 'order' line appends an entry. Patterns joined with '+' share one entry and sound
    // together, in the order written.
    ASSERT_EQ(song.order.size(), 2u);
    EXPECT_EQ(song.order[0].patterns, (std::vector<std::string>{"tune", "beat"}));
}

TEST(Pitch, FollowsEqualTemperamentFromA440) {
    EXPECT_DOUBLE_EQ(*Pitch::FromName("A4"), 440.0);
    // C4 is 9 semitones below A4: 440 * 2^(-9/12) is about 261.626.
    EXPECT_NEAR(*Pitch::FromName("C4"), 261.626, 0.001);
    EXPECT_NEAR(*Pitch::FromName("C#4"), *Pitch::FromName("Db4"), 1e-9);
    EXPECT_NEAR(*Pitch::FromName("A5"), 880.0, 1e-9);
    // The octave number changes between B and C, so B3 and C4 must be a single semitone apart.
    EXPECT_NEAR(*Pitch::FromName("B3") * std::pow(2.0, 1.0 / 12.0), *Pitch::FromName("C4"), 1e-9);
    // A name that is not a pitch gives an empty result, not an exception. The four cases are a
    // letter outside A to G, a missing octave, an extra digit and an ordinary word such as an
    // instrument's name.
    EXPECT_FALSE(Pitch::FromName("H4"));
    EXPECT_FALSE(Pitch::FromName("C"));
    EXPECT_FALSE(Pitch::FromName("C44"));
    EXPECT_FALSE(Pitch::FromName("kick"));
}

} // namespace
} // namespace synth
