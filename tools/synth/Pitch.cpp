/*
 * Turns note names and MIDI numbers into frequencies. FromName works out a MIDI number and leaves
 * the tuning to FromMidi; text that is not exactly a note gives an empty result, which lets
 * callers try other meanings.
 */
#include "Pitch.hpp"

#include <cctype>
#include <cmath>

namespace synth {

namespace {

constexpr double concertA = 440.0; // Hz, MIDI note 69
constexpr int concertAMidi = 69;

} // namespace

double Pitch::FromMidi(double midiNumber) {
    return concertA * std::pow(2.0, (midiNumber - concertAMidi) / 12.0);
}

std::optional<double> Pitch::FromName(std::string_view name) {
    static constexpr int letterSemitones[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (name.size() < 2) {
        return std::nullopt;
    }
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') {
        return std::nullopt;
    }
    int semitone = letterSemitones[letter - 'A'];
    std::size_t pos = 1;
    if (name[pos] == '#') {
        ++semitone;
        ++pos;
    } else if (name[pos] == 'b') {
        // May leave the octave: Cb4 becomes -1 + 60 = 59, the same key as B3.
        --semitone;
        ++pos;
    }
    if (pos >= name.size()) {
        return std::nullopt;
    }
    bool negative = false;
    if (name[pos] == '-') {
        negative = true;
        ++pos;
    }
    // Exactly one digit must remain, so "C10" is refused.
    if (pos + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[pos]))) {
        return std::nullopt;
    }
    int octave = (name[pos] - '0') * (negative ? -1 : 1);
    // C4 is (4 + 1) * 12 = 60, and A4 is 60 + 9 = 69.
    return FromMidi((octave + 1) * 12 + semitone);
}

} // namespace synth
