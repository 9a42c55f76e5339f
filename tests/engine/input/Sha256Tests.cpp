/*
 * Checks Sha256 against fixed digests, against itself when a message arrives in pieces, and on a
 * file. HexOf is pinned to the digests first and then serves as the reference for Update with
 * FinishHex and for HexOfFile.
 */
#include "TempFolder.hpp"
#include "engine/input/Sha256.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace engine {
namespace {

TEST(Sha256, StandardVectors) {
    struct Vector {
        std::string message;
        const char* digest;
    };
    // Padding needs one marker byte and eight length bytes, so the 56-byte third message spills
    // into a second 64-byte block. The million bytes fill exactly 15625 blocks, which leaves the
    // padding a block of its own.
    const Vector vectors[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmno"
         "pqrst"
         "nopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Vector& v : vectors) {
        EXPECT_EQ(Sha256::HexOf(v.message), v.digest) << "length " << v.message.size();
    }
}

TEST(Sha256, PiecewiseUpdatesMatchOneShotAcrossBlockAndPaddingBoundaries) {
    // 55 bytes is the longest message whose padding still fits its block (55 + 1 + 8 = 64); 119 is
    // the same case one block later.
    for (std::size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 200u}) {
        std::string message;
        for (std::size_t i = 0; i < length; ++i) {
            message += static_cast<char>('a' + i % 26);
        }
        Sha256 sha;
        // Seven does not divide 64, so in the longer messages the piece starting at byte 63
        // straddles a block edge.
        for (std::size_t at = 0; at < length; at += 7) {
            sha.Update(std::string_view(message).substr(at, 7));
        }
        EXPECT_EQ(sha.FinishHex(), Sha256::HexOf(message)) << "length " << length;
    }
}

TEST(Sha256, HashesAFileAndNamesOneThatIsMissingOrADirectory) {
    TempFolder folder("sha256");
    const auto path = folder / "test.bin";
    std::string content(200000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) {
        content[i] = static_cast<char>(i * 31);
    }
    // The temporary stream closes at the end of this statement, so the content is written out
    // before it is hashed.
    std::ofstream(path, std::ios::binary) << content;
    EXPECT_EQ(Sha256::HexOfFile(path), Sha256::HexOf(content));
    std::filesystem::remove(path);

    try {
        Sha256::HexOfFile(path);
        FAIL() << "a missing file must be an error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos);
    }
    try {
        Sha256::HexOfFile(folder.Path());
        FAIL() << "a directory has no contents to hash";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("is a directory"), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace engine
