#pragma once

#include "LayerSettings.hpp"

#include <string>
#include <vector>

namespace synth {

// A sound made of layers: a whole effect, or an instrument that the music plays notes with.
struct Patch {
    std::string name;
    std::vector<LayerSettings> layers;
    double gate = 1.0; // fraction of a note's length that is held before the release
    double send = 0.0; // share of the sound that goes to the echo
    int line = 0;
};

} // namespace synth
