/*
 * Smooths samples through two chained one-pole stages whose levels persist between calls, so
 * separate signals need separate objects to avoid mixing.
 */
#include "LowPass.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

double LowPass::Process(double input, double cutoffHz, double sampleRate) {
    double cutoff = std::clamp(cutoffHz, 10.0, sampleRate * 0.49);
    double coefficient = 1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / sampleRate);
    stage1 += coefficient * (input - stage1);
    stage2 += coefficient * (stage1 - stage2);
    return stage2;
}

} // namespace synth
