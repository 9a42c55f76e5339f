#include "engine/audio/PlayedLog.hpp"

namespace engine {

namespace {
constexpr std::size_t MaxKeptEntries = 1 << 16; // entries; older ones are dropped
}

void PlayedLog::Add(PlayedEntry entry) {
    if (!keep) {
        return;
    }
    if (entries.size() >= MaxKeptEntries) {
        entries.erase(entries.begin(), entries.begin() + MaxKeptEntries / 2);
    }
    entries.push_back(std::move(entry));
}

std::size_t PlayedLog::Count(std::string_view clip, AudioEvent event) const {
    std::size_t n = 0;
    for (const auto& e : entries) {
        if (e.event == event && (clip.empty() || e.clip == clip)) {
            ++n;
        }
    }
    return n;
}

const PlayedEntry* PlayedLog::Find(std::string_view clip, AudioEvent event, std::int64_t fromFrame) const {
    for (const auto& e : entries) {
        if (e.event == event && e.frame >= fromFrame && (clip.empty() || e.clip == clip)) {
            return &e;
        }
    }
    return nullptr;
}

std::vector<PlayedEntry> PlayedLog::Of(std::string_view source) const {
    std::vector<PlayedEntry> out;
    for (const auto& e : entries) {
        if (e.source == source) {
            out.push_back(e);
        }
    }
    return out;
}

} // namespace engine
