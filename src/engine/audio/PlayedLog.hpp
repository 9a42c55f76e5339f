#pragma once

#include "engine/audio/PlayedEntry.hpp"

#include <cstddef>
#include <string_view>
#include <vector>

namespace engine {

// What the audio sources did, in order, for tests to check. Kept only when asked for: a game run
// has no reader for it, and a long session would hold tens of thousands of entries.
class PlayedLog {
public:
    void Keep(bool on) { keep = on; }
    void Add(PlayedEntry entry);
    const std::vector<PlayedEntry>& Entries() const { return entries; }
    bool Empty() const { return entries.empty(); }
    void Clear() { entries.clear(); }

    // Across all sources; an empty `clip` matches every clip.
    std::size_t Count(std::string_view clip, AudioEvent event) const;
    // The first matching entry at or after `fromFrame`, or null.
    const PlayedEntry* Find(std::string_view clip, AudioEvent event, std::int64_t fromFrame = 0) const;
    const PlayedEntry* Last() const { return entries.empty() ? nullptr : &entries.back(); }
    // Entries of one source, in order.
    std::vector<PlayedEntry> Of(std::string_view source) const;

private:
    bool keep = false;
    std::vector<PlayedEntry> entries;
};

} // namespace engine
