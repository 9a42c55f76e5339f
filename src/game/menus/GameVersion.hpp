#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class ProgressStore;
}

namespace game {

// A version such as "1.2.10": any number of dot-separated parts of digits, each below 2^31,
// compared part by part with missing parts counting as 0 ("1.3" is "1.3.0").
//
// Kept in the progress store under one key as the packed number major·10^6 + minor·10^3 + patch
// when it has at most three parts, minor and patch below 1000 and the number below 2^31 − 1, which
// is what that key has always held. Any other version stores 2^31 − 1 under the key, above every
// packed one, and its parts under "<key>.parts" (how many) and "<key>.1", "<key>.2", …, so it
// still compares exactly; 2^31 − 1 without those keys reads as the version it packs, 2147.483.647.
class GameVersion {
public:
    static constexpr int MaxParts = 16;         // a 32-character name holds no more
    static constexpr int MaxPart = 2147483647;  // each part at most 2^31 − 1
    static constexpr int Overflow = 2147483647; // the key's value for a version that does not pack

    GameVersion() = default;

    static std::optional<GameVersion> Parse(std::string_view text);
    static GameVersion FromPacked(int packed);

    // The packed number, when the version has one (see above).
    std::optional<int> Packed() const;
    const std::vector<int>& Parts() const { return parts; }
    std::string Text() const;

    void Store(engine::ProgressStore& store, const std::string& key) const;
    // Nothing when the key is missing or holds no version (a negative number, broken parts).
    static std::optional<GameVersion> Load(const engine::ProgressStore& store, const std::string& key);

    std::strong_ordering operator<=>(const GameVersion& other) const;
    bool operator==(const GameVersion& other) const { return (*this <=> other) == 0; }

private:
    explicit GameVersion(std::vector<int> from);

    std::vector<int> parts; // trailing zeros dropped, so equal versions hold equal parts
};

} // namespace game
