#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// SHA-256, so a demo can tell whether it was recorded against this version of its level file.
class Sha256 {
public:
    // Lower-case hex of the digest.
    static std::string HexOf(std::string_view data);
    // Throws std::runtime_error naming the file when it cannot be read.
    static std::string HexOfFile(const std::filesystem::path& path);

    Sha256() { Reset(); }

    void Update(std::string_view data);
    // Ends the message; the object starts over afterwards.
    std::string FinishHex();

private:
    void Compress(const std::uint8_t* block);
    void Reset();

    std::array<std::uint32_t, 8> state{};
    std::array<std::uint8_t, 64> buffer{};
    std::size_t buffered = 0;
    std::uint64_t totalBytes = 0;
};

} // namespace engine
