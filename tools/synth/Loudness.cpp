/*
 * Measures how loud a signal is and scales it to a wanted level. Normalise ties the parts
 * together: it takes the loudest window and the peak, turns both decibel limits into plain factors
 * and applies the smaller gain. Nothing is kept between calls.
 */
#include "Loudness.hpp"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

constexpr double windowSeconds = 0.05; // seconds; short enough for clicks, long enough to average a tone
constexpr double silenceDb = -120.0;   // reported for an all-zero signal

} // namespace

double Loudness::Peak(const std::vector<double>& samples) {
    double peak = 0.0;
    for (double value : samples) {
        peak = std::max(peak, std::abs(value));
    }
    return peak;
}

double Loudness::LoudestWindowRms(const std::vector<double>& samples, int sampleRate) {
    if (samples.empty()) {
        return 0.0;
    }
    // At 48000 Hz the window is 2400 samples. At least one sample is kept so the division below
    // has a divisor, and a shorter signal is averaged over its own length.
    std::size_t window = std::max<std::size_t>(1, static_cast<std::size_t>(windowSeconds * sampleRate));
    window = std::min(window, samples.size());
    double sum = 0.0;
    for (std::size_t i = 0; i < window; ++i) {
        sum += samples[i] * samples[i];
    }
    double loudest = sum;
    for (std::size_t i = window; i < samples.size(); ++i) {
        // Slides by adding the newest square and dropping the oldest: with window 2, samples 1, 2,
        // 3 give 5, then 5 + 9 - 1 = 13.
        sum += samples[i] * samples[i] - samples[i - window] * samples[i - window];
        loudest = std::max(loudest, sum);
    }
    return std::sqrt(std::max(loudest, 0.0) / static_cast<double>(window));
}

double Loudness::ToDb(double level) {
    return level > 0.0 ? 20.0 * std::log10(level) : silenceDb;
}

double Loudness::FromDb(double db) {
    return std::pow(10.0, db / 20.0);
}

double Loudness::Normalise(std::vector<double>& samples, int sampleRate, double targetDb,
                           double peakCeilingDb) {
    double rms = LoudestWindowRms(samples, sampleRate);
    double peak = Peak(samples);
    // Silence has no level to scale from, and dividing by it would fail.
    if (rms <= 0.0 || peak <= 0.0) {
        return 1.0;
    }
    double gain = std::min(FromDb(targetDb) / rms, FromDb(peakCeilingDb) / peak);
    for (double& value : samples) {
        value *= gain;
    }
    return gain;
}

double Loudness::LargestStep(const std::vector<double>& samples) {
    double largest = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        double following = samples[(i + 1) % samples.size()];
        largest = std::max(largest, std::abs(following - samples[i]));
    }
    return largest;
}

} // namespace synth
