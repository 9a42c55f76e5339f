#include "AudioTestKit.hpp"

#include "ClipCatalog.hpp" // the sound builder's writer
#include "TestNames.hpp"
#include "engine/audio/ClipCatalog.hpp"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
namespace {

TEST(ClipCatalogTest, NamesFindTheirFilesAndIndices) {
    AudioTestKit kit;
    kit.WriteTone("sfx_jump_v2.wav", 0.25);
    kit.WriteText("clips.json", R"({"sampleRate": 22050, "clips": [
        {"index": 2, "name": "jump", "file": "sfx_jump_v2.wav", "operation": "PlayerJump", "music": false, "seconds": 0.25},
        {"index": 13, "name": "map", "file": "map.wav", "music": true}
    ]})");
    // The system was created before clips.json was written, so the directory is set again to have
    // it read.
    kit.audio->SetClipDirectory(kit.folder.string());

    const ClipCatalog& catalog = kit.audio->Catalog();
    ASSERT_NE(catalog.At(13), nullptr);
    EXPECT_EQ(catalog.At(13)->name, "map");
    EXPECT_TRUE(catalog.At(13)->music);
    // Indices may have gaps: 2 and 13 are listed, and 3 gives null instead of a neighbour. The
    // file for 13 is never written, so an entry can be looked up without its sound being present.
    EXPECT_EQ(catalog.At(3), nullptr);
    // The name leads to a file with a different name. The tolerance covers the tone's whole number
    // of samples: 5512 / 22050 is 0.24998 s.
    EXPECT_NEAR(kit.audio->ClipLength("jump"), 0.25, 1e-3);
    kit.Source("Sound").PlayOneShot(catalog.At(2)->name);
    EXPECT_EQ(kit.Played().Count("jump", AudioEvent::OneShot), 1u);
}

struct BadCatalog {
    const char* text;
    const char* error; // part of the message after the file name
};

void PrintTo(const BadCatalog& c, std::ostream* os) {
    *os << c.error;
}

class ClipCatalogErrorTest : public ::testing::TestWithParam<BadCatalog> {};

TEST_P(ClipCatalogErrorTest, BadFileNamesTheFileAndTheField) {
    ClipCatalog catalog;
    std::string error;
    EXPECT_FALSE(catalog.Parse(GetParam().text, "clips.json", error));
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the file name.
    EXPECT_EQ(error.rfind("clips.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// The cases go from the whole file down to single fields. Types are not converted: the string "1"
// is refused as an index and the number 1 as a flag. The position in the message is that of the
// array, so a fault in the second entry is reported as clips[1].
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipCatalogErrorTest,
    ::testing::Values(BadCatalog{"{\"clips\": [", "not valid JSON"}, BadCatalog{"{}", "'clips'"},
                      BadCatalog{R"({"clips": [7]})", "clips[0] is not an object"},
                      BadCatalog{R"({"clips": [{"index": 0, "file": "a.wav"}]})", "clips[0].name"},
                      BadCatalog{R"({"clips": [{"index": 0, "name": "a", "file": "a.wav"},
                                               {"index": "1", "name": "b", "file": "b.wav"}]})",
                                 "clips[1].index"},
                      BadCatalog{R"({"clips": [{"index": 0, "name": "a", "file": "a.wav", "music": 1}]})",
                                 "clips[0].music"}),
    [](const testing::TestParamInfo<BadCatalog>& p) { return CaseName(p.param.error); });

// What the sound builder writes is what the engine reads: every field of every entry, in index order,
// names that JSON must escape included.
TEST(ClipCatalogTest, TheBuildersCatalogueReadsBackEntryForEntry) {
    std::vector<synth::ClipEntry> written = {
        {7, "music \"main\"", "dir\\main.ogg", "Music", true, 61.25},
        {0, "jump", "jump.wav", "PlayerJump", false, 0.25},
        {3, "tab\there", "t.wav", "", false, 0.0004},
    };
    ClipCatalog catalog;
    std::string error;
    ASSERT_TRUE(catalog.Parse(synth::ClipCatalog::ToJson(written, 22050), "clips.json", error)) << error;

    ASSERT_EQ(catalog.Entries().size(), 3u);
    const int order[] = {1, 2, 0}; // the builder lists by rising index
    for (std::size_t i = 0; i < 3; ++i) {
        const synth::ClipEntry& want = written[order[i]];
        const ClipCatalog::Entry& got = catalog.Entries()[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(got.index, want.index);
        EXPECT_EQ(got.name, want.name);
        EXPECT_EQ(got.file, want.file);
        EXPECT_EQ(got.music, want.music);
        EXPECT_NEAR(got.seconds, want.seconds, 0.0005); // written to the millisecond
    }
}

TEST(ClipCatalogTest, BadCatalogueIsLoggedAndClipsStillLoadByName) {
    AudioTestKit kit;
    kit.WriteTone("jump.wav", 0.25);
    // The text is valid JSON with the wrong type in it, so the field is what gets reported. The
    // clip is then still found through its own file name.
    kit.WriteText("clips.json", "{\"clips\": 3}");
    kit.audio->SetClipDirectory(kit.folder.string());
    EXPECT_TRUE(kit.context.log.Contains("clips.json: field 'clips'"));
    EXPECT_TRUE(kit.audio->HasClip("jump"));
}

TEST(ClipCatalogTest, CatalogueFileOutsideTheFolderIsRefused) {
    AudioTestKit kit;
    // File names inside the catalogue are held to the clip folder just like names passed to a
    // source. The log line gives the clip's name, not the path.
    kit.WriteText("clips.json", R"({"clips": [{"index": 0, "name": "x", "file": "../../etc/passwd"}]})");
    kit.audio->SetClipDirectory(kit.folder.string());
    EXPECT_FALSE(kit.audio->HasClip("x"));
    EXPECT_TRUE(kit.context.log.Contains("'x' does not name a file"));
}

} // namespace
} // namespace engine

namespace engine {
namespace {

// The sounds the build synthesizes: each one in the catalogue loads, at the length it claims.
class BuiltClipsTest : public ::testing::TestWithParam<AudioSystem::Backend> {};

TEST_P(BuiltClipsTest, EveryCataloguedClipLoadsAtItsLength) {
    std::filesystem::path built = std::filesystem::path(FERNHOP_BINARY_DIR) / "assets" / "audio";
    // The sounds come from a separate build step, so a tree without them skips the test and does
    // not fail it.
    if (!std::filesystem::exists(built / "clips.json")) {
        GTEST_SKIP() << "sounds not built yet";
    }
    AudioTestKit kit(GetParam());
    kit.audio->SetClipDirectory(built.string());
    const auto& entries = kit.audio->Catalog().Entries();
    // Without this an empty catalogue would pass, as the loop below would check nothing.
    ASSERT_FALSE(entries.empty());
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.name);
        EXPECT_NEAR(kit.audio->ClipLength(entry.name), entry.seconds, 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, BuiltClipsTest,
                         ::testing::Values(AudioSystem::Backend::Null, AudioSystem::Backend::Mixer),
                         [](const testing::TestParamInfo<AudioSystem::Backend>& p) {
                             return std::string(p.param == AudioSystem::Backend::Null ? "Null" : "Mixer");
                         });

} // namespace
} // namespace engine
