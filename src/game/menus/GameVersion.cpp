#include "game/menus/GameVersion.hpp"

#include "engine/store/ProgressStore.hpp"

#include <charconv>

namespace game {

namespace {

constexpr std::size_t LongestText = 32; // characters of a version text
constexpr std::size_t LongestPart = 10; // digits of one part
constexpr int PackBase = 1000;          // minor and patch below this pack into one number
constexpr int PackedParts = 3;          // major.minor.patch

} // namespace

GameVersion::GameVersion(std::vector<int> from) : parts(std::move(from)) {
    while (!parts.empty() && parts.back() == 0) {
        parts.pop_back();
    }
}

std::optional<GameVersion> GameVersion::Parse(std::string_view text) {
    if (text.empty() || text.size() > LongestText) {
        return std::nullopt;
    }
    std::vector<int> read;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        const std::string_view part =
            text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (part.empty() || part.size() > LongestPart || static_cast<int>(read.size()) >= MaxParts) {
            return std::nullopt;
        }
        for (char c : part) {
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
        }
        std::uint64_t value = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (ec != std::errc{} || end != part.data() + part.size() ||
            value > static_cast<std::uint64_t>(MaxPart)) {
            return std::nullopt;
        }
        read.push_back(static_cast<int>(value));
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    return GameVersion(std::move(read));
}

GameVersion GameVersion::FromPacked(int packed) {
    if (packed < 0) {
        packed = 0;
    }
    return GameVersion({packed / (PackBase * PackBase), packed / PackBase % PackBase, packed % PackBase});
}

std::optional<int> GameVersion::Packed() const {
    if (static_cast<int>(parts.size()) > PackedParts) {
        return std::nullopt;
    }
    std::int64_t packed = 0;
    for (int i = 0; i < PackedParts; ++i) {
        const std::int64_t part = i < static_cast<int>(parts.size()) ? parts[static_cast<std::size_t>(i)] : 0;
        if (i > 0 && part >= PackBase) {
            return std::nullopt;
        }
        packed = packed * PackBase + part;
        if (packed >= Overflow) {
            return std::nullopt;
        }
    }
    return static_cast<int>(packed);
}

std::string GameVersion::Text() const {
    if (parts.empty()) {
        return "0";
    }
    std::string out;
    for (int p : parts) {
        out += (out.empty() ? "" : ".") + std::to_string(p);
    }
    return out;
}

void GameVersion::Store(engine::ProgressStore& store, const std::string& key) const {
    if (auto packed = Packed()) {
        store.SetInt(key, *packed);
        return;
    }
    store.SetInt(key + ".parts", static_cast<int>(parts.size()));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        store.SetInt(key + "." + std::to_string(i + 1), parts[i]);
    }
    store.SetInt(key, Overflow);
}

std::optional<GameVersion> GameVersion::Load(const engine::ProgressStore& store, const std::string& key) {
    if (!store.HasKey(key)) {
        return std::nullopt;
    }
    const int value = store.GetInt(key, 0);
    if (value < 0) {
        return std::nullopt;
    }
    if (value != Overflow || !store.HasKey(key + ".parts")) {
        return FromPacked(value);
    }
    const int count = store.GetInt(key + ".parts", 0);
    if (count < 1 || count > MaxParts) {
        return std::nullopt;
    }
    std::vector<int> read;
    for (int i = 1; i <= count; ++i) {
        const int part = store.GetInt(key + "." + std::to_string(i), -1);
        if (part < 0) {
            return std::nullopt;
        }
        read.push_back(part);
    }
    return GameVersion(std::move(read));
}

std::strong_ordering GameVersion::operator<=>(const GameVersion& other) const {
    // Trailing zeros are gone, so a shorter list that matches so far is the smaller version.
    const std::size_t common = std::min(parts.size(), other.parts.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (auto order = parts[i] <=> other.parts[i]; order != 0) {
            return order;
        }
    }
    return parts.size() <=> other.parts.size();
}

} // namespace game
