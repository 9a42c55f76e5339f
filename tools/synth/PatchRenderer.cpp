/*
 * Builds a sound by adding up its layers in one buffer. Each layer runs through the same chain for
 * every sample: pitch slide, vibrato, oscillator, optional filter, then envelope and volume.
 * Render is the case without a note, passing zero for pitch and gate, so layers use their own
 * length.
 */
#include "PatchRenderer.hpp"

#include "Envelope.hpp"
#include "LowPass.hpp"
#include "Oscillator.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

namespace {

constexpr double vibratoFadeIn = 0.08; // seconds for the vibrato to reach full depth

double Interpolate(double from, double to, double fraction, SlideCurve curve) {
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (curve == SlideCurve::exponential && from > 0.0 && to > 0.0) {
        return from * std::pow(to / from, fraction);
    }
    return from + (to - from) * fraction;
}

} // namespace

PatchRenderer::PatchRenderer(int rate) : sampleRate(rate) {}

std::vector<double> PatchRenderer::Render(const Patch& patch, std::uint32_t seed) const {
    return RenderNote(patch, 0.0, 0.0, seed);
}

std::vector<double> PatchRenderer::RenderNote(const Patch& patch, double noteHz, double gateSeconds,
                                              std::uint32_t seed) const {
    std::vector<double> out;
    // Unsigned arithmetic wraps, so the seed chain is repeatable and moves on for each layer.
    std::uint32_t layerSeed = seed * 2654435761u + 12345u;
    for (const LayerSettings& layer : patch.layers) {
        RenderLayer(layer, noteHz, gateSeconds, layerSeed, out);
        layerSeed = layerSeed * 1664525u + 1013904223u;
    }
    return out;
}

void PatchRenderer::RenderLayer(const LayerSettings& layer, double noteHz, double gateSeconds, std::uint32_t seed,
                                std::vector<double>& out) const {
    bool fixedPitch = layer.startHz > 0.0;
    double gate = fixedPitch || gateSeconds <= 0.0 ? layer.length : gateSeconds;
    double startHz = fixedPitch ? layer.startHz : noteHz * std::pow(2.0, layer.transpose / 12.0);
    double endHz = fixedPitch ? layer.endHz : startHz * std::pow(2.0, layer.bend / 12.0);
    // Once the slide is over, Interpolate clamps the fraction and the pitch rests at endHz through
    // the release.
    double slideTime = layer.slideSeconds > 0.0 ? layer.slideSeconds : gate;

    Envelope envelope(layer.attack, layer.decay, layer.sustain, layer.release);
    double total = envelope.End(gate);
    auto offset = static_cast<std::size_t>(std::llround(layer.delay * sampleRate));
    auto count = static_cast<std::size_t>(std::ceil(total * sampleRate));
    // Only ever grows the buffer, since earlier layers may already reach further than this one.
    if (out.size() < offset + count) {
        out.resize(offset + count, 0.0);
    }

    Oscillator oscillator(layer.waveform, layer.duty, seed);
    LowPass filter;
    double rate = sampleRate;
    for (std::size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / rate;
        double hz = Interpolate(startHz, endHz, t / slideTime, layer.curve);
        if (layer.vibratoSemitones > 0.0 && t > layer.vibratoDelay) {
            // Counting from the end of the delay starts the sine at zero, so the pitch does not
            // jump when vibrato sets in.
            double since = t - layer.vibratoDelay;
            double depth = layer.vibratoSemitones * std::min(1.0, since / vibratoFadeIn);
            hz *= std::pow(2.0, depth * std::sin(2.0 * std::numbers::pi * layer.vibratoHz * since) / 12.0);
        }
        double value = oscillator.Next(hz, rate);
        if (layer.lowPassStart > 0.0) {
            // The filter sweep spans the whole sound including the release, unlike the pitch
            // slide.
            double cutoff =
                Interpolate(layer.lowPassStart, layer.lowPassEnd, t / total, SlideCurve::exponential);
            value = filter.Process(value, cutoff, rate);
        }
        out[offset + i] += value * envelope.Level(t, gate) * layer.volume;
    }
}

} // namespace synth
