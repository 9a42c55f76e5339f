#pragma once

#include <string>

namespace engine {

// A sound by name; the audio system finds its file and loads it the first time it plays.
struct AudioClip {
    std::string name;
    bool Empty() const { return name.empty(); }
    bool operator==(const AudioClip&) const = default;
};

} // namespace engine
