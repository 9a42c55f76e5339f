#include "Oscillator.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

namespace {

constexpr double minDuty = 0.01; // fraction of a cycle
constexpr double maxDuty = 0.99; // fraction of a cycle

// Smooths the step of a naive waveform over one sample on each side of the jump, which removes most of the
// aliasing that would otherwise make high notes sound harsh.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        double x = t / dt;
        return x + x - x * x - 1.0;
    }
    if (t > 1.0 - dt) {
        double x = (t - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

} // namespace

Oscillator::Oscillator(Waveform waveformKind, double dutyCycle, std::uint32_t seed)
    : waveform(waveformKind), duty(std::clamp(dutyCycle, minDuty, maxDuty)),
      noiseState(seed == 0 ? 1u : seed) {
    // Start where the wave crosses zero so a note with a short attack begins without a jump.
    if (waveform == Waveform::triangle) {
        phase = 0.25;
    } else if (waveform == Waveform::saw) {
        phase = 0.5;
    } else if (waveform == Waveform::noise) {
        noiseValue = NextNoise(1.0);
        phase = 0.0;
    }
}

double Oscillator::NextNoise(double increment) {
    phase += increment;
    // Sample-and-hold noise: a new random level each cycle, so the "frequency" sets how bright the hiss is.
    while (phase >= 1.0) {
        phase -= 1.0;
        noiseState ^= noiseState << 13;
        noiseState ^= noiseState >> 17;
        noiseState ^= noiseState << 5;
        noiseValue = static_cast<double>(noiseState) / 2147483647.5 - 1.0;
    }
    return noiseValue;
}

double Oscillator::Next(double frequencyHz, double sampleRate) {
    double dt = std::clamp(frequencyHz / sampleRate, 0.0, 0.5);
    if (waveform == Waveform::noise) {
        return NextNoise(std::max(dt, 1e-9));
    }
    double t = phase;
    double value = 0.0;
    switch (waveform) {
    case Waveform::sine:
        value = std::sin(2.0 * std::numbers::pi * t);
        break;
    case Waveform::triangle:
        value = t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t;
        break;
    case Waveform::saw:
        value = 2.0 * t - 1.0 - PolyBlep(t, dt);
        break;
    case Waveform::square: {
        value = t < duty ? 1.0 : -1.0;
        value += PolyBlep(t, dt);
        double falling = t - duty;
        if (falling < 0.0) {
            falling += 1.0;
        }
        value -= PolyBlep(falling, dt);
        // A pulse narrower than half a cycle carries a constant offset; removing it keeps notes from thumping
        // as they start and stop.
        value -= 2.0 * duty - 1.0;
        break;
    }
    case Waveform::noise:
        break;
    }
    phase += dt;
    if (phase >= 1.0) {
        phase -= 1.0;
    }
    return value;
}

} // namespace synth
