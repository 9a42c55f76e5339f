/*
 * Computes a note's level from straight segments: HeldLevel covers attack, decay and sustain, and
 * Level adds the release and the silence around the note.
 */
#include "Envelope.hpp"

#include <algorithm>

namespace synth {

namespace {

constexpr double minAttack = 0.002;  // seconds; shorter edges click
constexpr double minRelease = 0.004; // seconds; shorter edges click

} // namespace

Envelope::Envelope(double attackSeconds, double decaySeconds, double sustainLevel, double releaseSeconds)
    : attack(std::max(attackSeconds, minAttack)), decay(std::max(decaySeconds, 0.0)),
      sustain(std::clamp(sustainLevel, 0.0, 1.0)), release(std::max(releaseSeconds, minRelease)) {}

double Envelope::HeldLevel(double t) const {
    if (t < attack) {
        return t / attack;
    }
    t -= attack;
    // A decay of zero skips this branch, which also avoids dividing by it.
    if (t < decay) {
        return 1.0 - (1.0 - sustain) * (t / decay);
    }
    return sustain;
}

double Envelope::Level(double t, double gateSeconds) const {
    if (t < 0.0 || t >= End(gateSeconds)) {
        return 0.0;
    }
    if (t < gateSeconds) {
        return HeldLevel(t);
    }
    // A note let go early releases from where it stood: with an attack of 0.1 s and a gate of 0.05
    // s the fall starts at 0.5.
    double fromLevel = HeldLevel(gateSeconds);
    return fromLevel * (1.0 - (t - gateSeconds) / release);
}

} // namespace synth
