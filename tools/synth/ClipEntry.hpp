#pragma once

#include <string>

namespace synth {

// One line of clips.json: where the game finds a clip of its table.
struct ClipEntry {
    int index = 0;
    std::string name;
    std::string file;
    std::string operation;
    bool music = false;
    double seconds = 0.0;
};

} // namespace synth
