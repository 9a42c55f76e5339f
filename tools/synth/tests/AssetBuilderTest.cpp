#include "AssetBuilder.hpp"
#include "ParseError.hpp"
#include "SourceParser.hpp"
#include "TestNames.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace synth {
namespace {

namespace fs = std::filesystem;

std::string Effect(const std::string& name, int index, const std::string& body = "  freq 440\n") {
    return "effect " + name + "\n  index " + std::to_string(index) + "\n" + body + "end\n";
}

class AssetBuilderTest : public testing::Test {
protected:
    // The folder carries the test's name, so tests of this fixture do not share files. It is
    // cleared first because an interrupted run may have left one behind.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("synth_test_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir / "src");
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Source(const std::string& name, const std::string& text) {
        fs::path path = dir / "src" / name;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned.
        std::ofstream(path) << text;
        return path.string();
    }

    fs::path dir;
};

TEST_F(AssetBuilderTest, WritesEveryClipAndTheCatalogue) {
    std::string effects = Source("a.sfx", Effect("beep", 1, "  operation ButtonClick\n  freq 880\n") +
                                              Effect("boom", 0, "  wave noise\n  freq 3000\n  volume 4\n"));
    std::string song = Source("b.song", "song tune\n  index 2\n  instrument lead\n    wave triangle\n  end\n"
                                        "  voice melody lead\n  pattern a\n    melody C5:8 E5:8\n  end\n"
                                        "  order a\nend\n");
    std::ostringstream report;
    AssetBuilder builder({{song, effects}, (dir / "out").string(), 22050, 3}, report);
    std::vector<ClipEntry> entries = builder.Build();
    ASSERT_EQ(entries.size(), 3u);
    // Effects are Ogg files decoded whole (.oga), songs are streamed (.ogg); nothing is left as WAV.
    EXPECT_FALSE(fs::exists(dir / "out" / "beep.wav"));
    for (const char* file : {"beep.oga", "boom.oga", "tune.ogg", "clips.json"}) {
        EXPECT_TRUE(fs::exists(dir / "out" / file)) << file;
    }
    std::ifstream in(dir / "out" / "clips.json");
    std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(json.find("\"sampleRate\": 22050"), std::string::npos);
    EXPECT_NE(json.find("{\"index\": 0, \"name\": \"boom\", \"file\": \"boom.oga\""), std::string::npos)
        << json;
    EXPECT_NE(
        json.find(
            "\"name\": \"beep\", \"file\": \"beep.oga\", \"operation\": \"ButtonClick\", \"music\": false"),
        std::string::npos)
        << json;
    EXPECT_NE(json.find("\"name\": \"tune\", \"file\": \"tune.ogg\", \"operation\": \"\", \"music\": true, "
                        "\"seconds\": 2.000"),
              std::string::npos)
        << json;
    // Index order in the catalogue, whatever the order of the sources.
    EXPECT_LT(json.find("\"boom\""), json.find("\"beep\""));
    EXPECT_NE(report.str().find("peak"), std::string::npos);
    EXPECT_NE(report.str().find("loop seam"), std::string::npos);
    EXPECT_EQ(report.str().find("peak  0.00"), std::string::npos);
}

TEST_F(AssetBuilderTest, AFailedBuildLeavesNoCatalogue) {
    fs::create_directories(dir / "out");
    // A catalogue from an earlier build must go as well, or it would describe clips that the
    // failed build did not produce.
    std::ofstream(dir / "out" / "clips.json") << "{}";
    // The word "loud" stands where a number belongs, so parsing fails.
    std::string bad = Source("bad.sfx", "effect beep\n  index 0\n  freq 440\n  volume loud\nend\n");
    std::ostringstream report;
    AssetBuilder builder({{bad}, (dir / "out").string(), 44100, 1}, report);
    EXPECT_THROW(builder.Build(), ParseError);
    EXPECT_FALSE(fs::exists(dir / "out" / "clips.json"));
}

// One faulty clip table: what names the case, line is where the error must point, and message need
// only be part of the error text.
struct TableCase {
    const char* what;
    std::string text;
    int line;
    const char* message;
};

// GoogleTest finds this overload by argument lookup and prints the case name in place of the raw
// bytes.
void PrintTo(const TableCase& c, std::ostream* out) {
    *out << c.what;
}

class ClipTableErrors : public testing::TestWithParam<TableCase> {};

TEST_P(ClipTableErrors, NameTheFileAndLine) {
    ClipLibrary library;
    // Parsing stays outside the try block because these texts are valid one by one; only the table
    // check may throw the expected error.
    SourceParser::ParseText(GetParam().text, "table.sfx", library);
    try {
        AssetBuilder::CheckTable(library, 2);
        FAIL() << "no error";
    } catch (const ParseError& error) {
        EXPECT_EQ(error.File(), "table.sfx");
        EXPECT_EQ(error.Line(), GetParam().line) << error.what();
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClipTableErrors,
    testing::Values(TableCase{"index twice", Effect("a", 0) + Effect("b", 0), 5,
                              "index 0 of effect 'b' is already used by 'a' (table.sfx:1)"},
                    TableCase{"name twice", Effect("a", 0) + Effect("a", 1), 5,
                              "clip name 'a' is already used at table.sfx:1"},
                    TableCase{"index missing", Effect("a", 0) + Effect("b", 5), 0, "no clip has index 1"}),
    NameFromWhat());

} // namespace
} // namespace synth
