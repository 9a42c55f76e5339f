#pragma once

#include "Patch.hpp"

#include <string>

namespace synth {

// A sound effect clip: one patch played once at its own pitch.
struct EffectDef {
    std::string name;
    int index = -1;
    std::string operation;
    double gainDb = 0.0; // relative to the common effect loudness
    Patch patch;
    std::string file;
    int line = 0;
};

} // namespace synth
