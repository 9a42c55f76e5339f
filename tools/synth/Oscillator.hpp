#pragma once

#include "Waveform.hpp"

#include <cstdint>

namespace synth {

// One band-limited-ish oscillator. The phase runs in cycles [0, 1); the frequency may change every sample
// so slides and vibrato stay continuous.
class Oscillator {
public:
    Oscillator(Waveform waveform, double duty, std::uint32_t seed);

    // Advances by one sample at frequencyHz and returns a value roughly in [-1, 1].
    double Next(double frequencyHz, double sampleRate);

private:
    double NextNoise(double increment);

    Waveform waveform;
    double duty;
    double phase = 0.0;
    std::uint32_t noiseState;
    double noiseValue = 0.0;
};

} // namespace synth
