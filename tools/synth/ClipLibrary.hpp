/*
 * Gathers the parsed effects and songs for checking and rendering.
 */
#pragma once

#include "EffectDef.hpp"
#include "SongDef.hpp"

#include <vector>

namespace synth {

struct ClipLibrary {
    std::vector<EffectDef> effects;
    std::vector<SongDef> songs;
};

} // namespace synth
