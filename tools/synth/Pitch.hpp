#pragma once

#include <optional>
#include <string_view>

namespace synth {

// Note names in scientific pitch notation (A4 = 440 Hz): a letter, an optional # or b, an octave.
class Pitch {
public:
    static std::optional<double> FromName(std::string_view name);
    static double FromMidi(double midiNumber);
};

} // namespace synth
