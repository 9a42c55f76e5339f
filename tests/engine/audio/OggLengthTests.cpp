/*
 * Checks the reader that finds the length of an Ogg Vorbis file, first on a generated tone and
 * then on damaged, foreign and missing files. A failure must give a message that tells the kinds
 * of fault apart.
 */
#include "AudioTestKit.hpp"

#include "engine/audio/OggLength.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace engine {
namespace {

TEST(OggLength, ReadsTheLengthFromTheHeadersAndNamesTheFileOfABadOne) {
    AudioTestKit kit;
    kit.WriteOggTone("tone.ogg", 1.5);
    std::string error;
    auto seconds = OggLength::Read((kit.folder / "tone.ogg").string(), error);
    ASSERT_TRUE(seconds) << error;
    // The tone has 1.5 * 22050 = 33075 samples, a whole number, so the tolerance can be tight.
    EXPECT_NEAR(*seconds, 1.5, 1e-4);

    std::ifstream in(kit.folder / "tone.ogg", std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Two cases are cut from the good file. The first half keeps its headers but loses the end of
    // the stream. The first 28 bytes followed by filler still pass as Ogg but not as Vorbis.
    const struct {
        const char* file;
        std::string content;
        const char* says;
    } bad[] = {
        {"half.ogg", bytes.substr(0, bytes.size() / 2), "no end of stream"},
        {"text.ogg", "not a sound at all, just words", "not an Ogg file"},
        {"empty.ogg", "", "not an Ogg file"},
        {"other.ogg", bytes.substr(0, 28) + std::string(60, 'x'), "not an Ogg Vorbis stream"},
    };
    for (const auto& c : bad) {
        kit.WriteText(c.file, c.content);
        std::string why;
        const std::string path = (kit.folder / c.file).string();
        EXPECT_FALSE(OggLength::Read(path, why)) << c.file;
        EXPECT_NE(why.find(path), std::string::npos) << why;
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
    std::string missing;
    EXPECT_FALSE(OggLength::Read((kit.folder / "none.ogg").string(), missing));
    EXPECT_NE(missing.find("cannot open"), std::string::npos);
}

} // namespace
} // namespace engine
