#pragma once

#include "Waveform.hpp"

namespace synth {

enum class SlideCurve { exponential, linear };

// One oscillator with its envelope, pitch movement and filter. A sound is one or more layers summed.
struct LayerSettings {
    Waveform waveform = Waveform::square;
    double duty = 0.5;
    // Fixed pitch in Hz; 0 means the layer follows the note that plays it.
    double startHz = 0.0;
    double endHz = 0.0;
    double transpose = 0.0;    // semitones, for layers that follow a note
    double bend = 0.0;         // semitones moved over slideSeconds, for layers that follow a note
    double slideSeconds = 0.0; // 0 means over the whole held part of the sound
    SlideCurve curve = SlideCurve::exponential;
    double vibratoHz = 0.0;
    double vibratoSemitones = 0.0;
    double vibratoDelay = 0.0; // seconds
    double attack = 0.005;
    double decay = 0.05;
    double sustain = 0.7;
    double release = 0.05;
    double length = 0.2;       // held seconds when the layer plays on its own
    double lowPassStart = 0.0; // Hz; 0 means no filter
    double lowPassEnd = 0.0;
    double volume = 1.0;
    double delay = 0.0; // seconds before the layer starts
    int line = 0;
};

} // namespace synth
