#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// SHA-256 (FIPS 180-4), so a demo can tell whether it was recorded against this version of its level
// file. Our own few lines rather than a crypto library: that library's loading and start-up cost a
// short headless run more than hashing its level does.
class Sha256 {
public:
    // Lower-case hex of the digest.
    static std::string HexOf(std::string_view data);
    // Throws std::runtime_error naming the file when it cannot be read.
    static std::string HexOfFile(const std::filesystem::path& path);

    Sha256();

    void Update(std::string_view data);
    // Ends the message; the object starts over afterwards.
    std::string FinishHex();

private:
    void Reset();
    void Block(const unsigned char* block);

    std::array<std::uint32_t, 8> state{};
    std::array<unsigned char, 64> pending{};
    std::size_t pendingBytes = 0;
    std::uint64_t totalBytes = 0;
};

} // namespace engine
