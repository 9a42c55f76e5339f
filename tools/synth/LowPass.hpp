#pragma once

namespace synth {

// Two one-pole low-pass stages in a row (12 dB per octave), cheap enough to retune every sample.
class LowPass {
public:
    double Process(double input, double cutoffHz, double sampleRate);

private:
    double stage1 = 0.0;
    double stage2 = 0.0;
};

} // namespace synth
