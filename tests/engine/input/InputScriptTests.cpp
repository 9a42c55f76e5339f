#include "TempFolder.hpp"
#include "engine/input/InputScript.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>

namespace engine {
namespace {

using ::testing::HasSubstr;

const std::string hash(64, 'a');

TEST(InputScript, ReadsHeaderEntriesCommentsAndBlankLines) {
    // Mixes a CRLF line, leading spaces, a tab as separator, trailing comments and a last line
    // without a newline, all of which must be accepted. The seed is the largest unsigned 64-bit
    // value.
    InputScript script = InputScript::Parse("fernhop-input 1\r\n"
                                            "# recorded on a phone\n"
                                            "seed 18446744073709551615\n"
                                            "level " +
                                                std::string(64, 'C') +
                                                "\n"
                                                "\n"
                                                "0 touch.right down   # run\n"
                                                "  12 key.up down\n"
                                                "12\tkey.up up\n"
                                                "90 press Next Level Button  # trailing comment\n"
                                                "90 touch.right up",
                                            "demo.input");
    EXPECT_EQ(script.seed(), 18446744073709551615ull);
    EXPECT_TRUE(script.HasSeed());
    // The hash was written with capital C digits and comes back in lower case.
    EXPECT_EQ(script.levelHash(), std::string(64, 'c'));
    EXPECT_EQ(script.lastFrame(), 90);
    ASSERT_EQ(script.Entries().size(), 5u);
    EXPECT_EQ(script.Entries()[0].control, Control::TouchRight);
    EXPECT_TRUE(script.Entries()[0].down);
    // Lines count from 1 and include comments and blank lines: header 1, comment 2, seed 3, level
    // 4, blank 5, first entry 6.
    EXPECT_EQ(script.Entries()[0].line, 6);
    // A button name may contain spaces; it ends before the comment, without the spaces in front of
    // the '#'.
    EXPECT_EQ(script.Entries()[3].button, "Next Level Button");
}

TEST(InputScript, StoreLinesStateTheValuesARunStartsFrom) {
    InputScript script = InputScript::Parse("fernhop-input 1\nseed 1\n"
                                            "store Bullet 3   # the map's three\n"
                                            "store Settings.left_handed -2147483648\n"
                                            "store Coin 2147483647\n"
                                            "0 key.right down\n",
                                            "demo.input");
    ASSERT_EQ(script.StoreValues().size(), 3u);
    EXPECT_EQ(script.StoreValues()[0].key, "Bullet");
    EXPECT_EQ(script.StoreValues()[0].value, 3);
    EXPECT_EQ(script.StoreValues()[0].line, 3);
    EXPECT_EQ(script.StoreValues()[1].value, INT32_MIN);
    EXPECT_EQ(script.StoreValues()[2].value, INT32_MAX);
    EXPECT_EQ(script.Entries().size(), 1u);
}

TEST(InputScript, HeaderOnlyFileHasNoSeedHashOrEntries) {
    InputScript script = InputScript::Parse("fernhop-input 1\n", "empty.input");
    EXPECT_FALSE(script.HasSeed());
    EXPECT_FALSE(script.levelHash());
    // With no entries the last frame is -1, so the script already counts as finished at frame 0.
    EXPECT_EQ(script.lastFrame(), -1);
    EXPECT_TRUE(script.Finished(0));
}

TEST(InputScript, ApplyFeedsExactlyThatFramesEntriesInOrder) {
    InputScript script = InputScript::Parse("fernhop-input 1\n"
                                            "3 key.up down\n"
                                            "3 key.up up\n"
                                            "3 press Pause Button\n"
                                            "5 key.left down\n",
                                            "t");
    Input input;
    for (std::int64_t frame = 0; frame <= 5; ++frame) {
        script.Apply(frame, input);
        input.BeginFrame();
        SCOPED_TRACE(frame);
        EXPECT_EQ(input.WentDown(Control::KeyUp), frame == 3);
        EXPECT_EQ(input.WentUp(Control::KeyUp), frame == 3);
        // The 'up' is applied after the 'down' of the same frame, so the key is never seen held
        // although frame 3 shows both edges. Applied in the other order it would stay held.
        EXPECT_FALSE(input.Held(Control::KeyUp));
        EXPECT_EQ(input.ButtonPresses().size(), frame == 3 ? 1u : 0u);
        EXPECT_EQ(input.Held(Control::KeyLeft), frame == 5);
        // Finished turns true on the frame of the last entry, 5, and not one frame later.
        EXPECT_EQ(script.Finished(frame), frame >= 5);
    }
}

// Time lines come after the entries of the frames they time; the fixed step fills what they skip.
TEST(InputScript, ReadsFrameTimesBesideTheEntries) {
    InputScript script = InputScript::Parse("fernhop-input 1\n"
                                            "0 key.right down\n"
                                            "3 key.up down\n"
                                            "0 time 20000 16000x3  # four frames\n"
                                            "4 time 16000 0x2\n"
                                            "10 time 100000\n",
                                            "window.input");
    EXPECT_EQ(script.Entries().size(), 2u);
    EXPECT_EQ(script.lastFrame(), 10);
    const std::vector<std::optional<double>> expected = {0.02, 0.016, 0.016,        0.016,        0.016, 0.0,
                                                         0.0,  {},    std::nullopt, std::nullopt, 0.1,   {}};
    for (std::size_t frame = 0; frame < expected.size(); ++frame) {
        EXPECT_EQ(script.FrameTime(static_cast<std::int64_t>(frame)), expected[frame]) << "frame " << frame;
    }
    EXPECT_EQ(script.FrameTimes().size(), 4u) << "the runs of 16000 across two lines join";
}

TEST(InputScript, LoadReadsAFileAndNamesAMissingOne) {
    TempFolder folder("input-script");
    const auto path = folder / "test.input";
    std::ofstream(path) << "fernhop-input 1\nseed 7\n4 touch.fire down\n";
    InputScript script = InputScript::Load(path);
    EXPECT_EQ(script.seed(), 7u);
    EXPECT_EQ(script.lastFrame(), 4);
    std::filesystem::remove(path);

    try {
        InputScript::Load(path);
        FAIL() << "a missing file must be an error";
    } catch (const InputScriptError& error) {
        EXPECT_THAT(error.what(), HasSubstr(path.string()));
        EXPECT_THAT(error.what(), HasSubstr("cannot open"));
    }
    try {
        InputScript::Load(folder.Path());
        FAIL() << "a directory must be an error";
    } catch (const InputScriptError& error) {
        EXPECT_THAT(error.what(), HasSubstr("is a directory"));
    }
    // An endless device once grew the replay's memory without bound before any line was parsed.
    try {
        InputScript::Load("/dev/zero");
        FAIL() << "an endless file must be an error";
    } catch (const InputScriptError& error) {
        EXPECT_THAT(error.what(), HasSubstr("/dev/zero"));
        EXPECT_THAT(error.what(), HasSubstr("larger than"));
    }
}

// One malformed script. The line is the 1-based line the error must report, problem is a fragment
// of its message, and what labels the row and becomes the test name.
struct BadScript {
    const char* what;
    std::string text;
    int line;
    const char* problem;
};

// GoogleTest finds this by argument-dependent lookup and prints the label instead of the raw bytes
// of the struct.
void PrintTo(const BadScript& c, std::ostream* os) {
    *os << c.what;
}

class InputScriptErrors : public ::testing::TestWithParam<BadScript> {};

TEST_P(InputScriptErrors, NameTheFileTheLineAndTheProblem) {
    const BadScript& bad = GetParam();
    try {
        InputScript::Parse(bad.text, "levels/level3.input");
        FAIL() << "accepted: " << bad.text;
    } catch (const InputScriptError& error) {
        EXPECT_EQ(error.FileName(), "levels/level3.input");
        EXPECT_EQ(error.Line(), bad.line);
        EXPECT_THAT(error.what(), HasSubstr("levels/level3.input:" + std::to_string(bad.line) + ": "));
        EXPECT_THAT(error.what(), HasSubstr(bad.problem));
    }
}

const std::string ok = "fernhop-input 1\n";

INSTANTIATE_TEST_SUITE_P(
    Table, InputScriptErrors,
    ::testing::Values(
        BadScript{"empty file", "", 1, "first line"},
        BadScript{"wrong version", "fernhop-input 2\n", 1, "first line"},
        BadScript{"comment before header", "# hi\nfernhop-input 1\n", 1, "first line"},
        BadScript{"seed not a number", ok + "seed twelve\n", 2, "seed"},
        BadScript{"negative seed", ok + "seed -1\n", 2, "unsigned 64-bit"},
        BadScript{"seed too big", ok + "seed 18446744073709551616\n", 2, "unsigned 64-bit"},
        BadScript{"seed twice", ok + "seed 1\nseed 2\n", 3, "second 'seed'"},
        BadScript{"seed without value", ok + "seed\n", 2, "needs a value"},
        BadScript{"short hash", ok + "level abc123\n", 2, "64 hex digits"},
        BadScript{"hash not hex", ok + "level " + std::string(64, 'g') + "\n", 2, "64 hex digits"},
        BadScript{"header after entries", ok + "0 key.up down\nseed 3\n", 3, "before the first entry"},
        BadScript{"unknown control", ok + "\n4 key.tab down\n", 3, "unknown control 'key.tab'"},
        BadScript{"store after entries", ok + "0 key.up down\nstore Bullet 3\n", 3, "before the first entry"},
        BadScript{"store without value", ok + "store Bullet\n", 2, "a key and a value"},
        BadScript{"store with extra words", ok + "store Bullet 3 4\n", 2, "a key and a value"},
        BadScript{"store key with odd characters", ok + "store Bul-let 3\n", 2, "store key 'Bul-let'"},
        BadScript{"store key too long", ok + "store " + std::string(65, 'k') + " 3\n", 2, "store key"},
        BadScript{"store value not a number", ok + "store Bullet three\n", 2, "signed 32-bit"},
        BadScript{"store value past 32 bits", ok + "store Bullet 2147483648\n", 2, "signed 32-bit"},
        BadScript{"store value below 32 bits", ok + "store Bullet -2147483649\n", 2, "signed 32-bit"},
        BadScript{"store value a lone minus", ok + "store Bullet -\n", 2, "signed 32-bit"},
        BadScript{"store key twice", ok + "store Bullet 3\nstore Bullet 4\n", 3,
                  "second 'store' line for 'Bullet'"},
        BadScript{"bad frame", ok + "x1 key.up down\n", 2, "frame number"},
        BadScript{"negative frame", ok + "-1 key.up down\n", 2, "frame number"},
        BadScript{"decreasing frame", ok + "10 key.up down\n9 key.up up\n", 3, "backwards"},
        BadScript{"missing action", ok + "5 touch.jump\n", 2, "'down' or 'up'"},
        BadScript{"wrong action", ok + "5 touch.jump pressed\n", 2, "'down' or 'up'"},
        BadScript{"frame alone", ok + "5   # nothing\n", 2, "no control or 'press'"},
        BadScript{"press without name", ok + "5 press   # oops\n", 2, "name of a scene object"},
        BadScript{"extra words", ok + "5 key.up down now\n", 2, "unexpected 'now'"},
        BadScript{"frame near the largest 64 bit number", ok + "9223372036854775800 key.up down\n", 2,
                  "past the last frame"},
        BadScript{"frame past 64 bits", ok + "9223372036854775808 key.up down\n", 2, "frame number"},
        BadScript{"frame time without durations", ok + "0 time\n", 2, "needs the frames' durations"},
        BadScript{"frame time longer than the longest frame", ok + "0 time 16667 100001\n", 2,
                  "'100001' is not microseconds from 0 to 100000"},
        BadScript{"frame time not a number", ok + "0 time 16.7\n", 2, "not microseconds"},
        BadScript{"frame time run of none", ok + "0 time 16667x0\n", 2, "'16667' x '0' is not microseconds"},
        BadScript{"frame time run unreadable", ok + "0 time 16667x\n", 2, "not microseconds"},
        BadScript{"frame times overlap", ok + "0 time 16667x5\n4 time 20000\n", 3, "go back over frame 4"},
        BadScript{"frame times run past the last frame", ok + "1000000000 time 16667x2\n", 2,
                  "run past the last frame"},
        BadScript{"long bad line is quoted short", ok + std::string(100000, 'x') + "\n", 2,
                  "'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...' (100000 characters)"}),
    [](const ::testing::TestParamInfo<BadScript>& param) {
        std::string name = param.param.what;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                c = '_';
            }
        }
        return name;
    });

} // namespace
} // namespace engine
