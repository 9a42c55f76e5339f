#pragma once

#include "ClipEntry.hpp"

#include <string>
#include <vector>

namespace synth {

// The list of built clips by index, as JSON, for the game's audio controller.
class ClipCatalog {
public:
    static std::string ToJson(std::vector<ClipEntry> entries, int sampleRate);
    static void Write(const std::string& path, const std::vector<ClipEntry>& entries, int sampleRate);
};

} // namespace synth
