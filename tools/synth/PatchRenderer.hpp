#pragma once

#include "Patch.hpp"

#include <cstdint>
#include <vector>

namespace synth {

// Turns a patch into samples. Layers with a fixed 'freq' sound for their own 'length'; layers without one
// follow the note's pitch and are held for the note's gate.
class PatchRenderer {
public:
    explicit PatchRenderer(int sampleRate);

    // A patch on its own (an effect, a drum hit).
    std::vector<double> Render(const Patch& patch, std::uint32_t seed) const;
    // A patch played as a note of noteHz held for gateSeconds.
    std::vector<double> RenderNote(const Patch& patch, double noteHz, double gateSeconds,
                                   std::uint32_t seed) const;

private:
    void RenderLayer(const LayerSettings& layer, double noteHz, double gateSeconds, std::uint32_t seed,
                     std::vector<double>& out) const;

    int sampleRate;
};

} // namespace synth
